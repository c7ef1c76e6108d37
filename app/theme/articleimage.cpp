/*
 * Checks by parsing alone whether a picture URL can be requested.
 */
#include "theme/articleimage.h"

#include <QUrl>

using namespace Qt::StringLiterals;

bool ArticleImage::isLoadable(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QUrl parsed(trimmed, QUrl::TolerantMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    // A relative path has an empty scheme and fails here.
    return scheme == u"http"_s || scheme == u"https"_s;
}
