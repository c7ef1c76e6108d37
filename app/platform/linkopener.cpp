#include "linkopener.h"

#include <QDesktopServices>

LinkOpener &LinkOpener::instance()
{
    static DesktopLinkOpener opener;
    return opener;
}

bool DesktopLinkOpener::openExternal(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
