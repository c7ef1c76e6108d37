/*
 * Passes both QML calls on to the theme's shared functions.
 */
#include "theme/uihelpers.h"

#include "theme/articleimage.h"
#include "theme/headline.h"

bool UiHelpers::isLoadable(const QString &url)
{
    return ArticleImage::isLoadable(url);
}

QString UiHelpers::formatHeadlineNoWidow(const QString &text)
{
    // Without the leading :: this method would call itself.
    return ::formatHeadlineNoWidow(text);
}
