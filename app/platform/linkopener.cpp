#include "linkopener.h"

#include <QDesktopServices>

namespace {
LinkOpener *g_platformOpener = nullptr;
}

LinkOpener &LinkOpener::instance()
{
    static DesktopLinkOpener opener;
    return g_platformOpener ? *g_platformOpener : opener;
}

void LinkOpener::setInstance(LinkOpener *opener)
{
    g_platformOpener = opener;
}

bool DesktopLinkOpener::openExternal(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
