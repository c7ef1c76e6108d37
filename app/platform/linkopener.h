#pragma once

#include <QUrl>

/// Opens an address in an external application (the system browser), never inside the program.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    /// True when the system accepted the address.
    virtual bool openExternal(const QUrl &url) = 0;
    /// The run's opener (the desktop's).
    static LinkOpener &instance();
};

/// QDesktopServices::openUrl.
class DesktopLinkOpener final : public LinkOpener
{
public:
    bool openExternal(const QUrl &url) override;
};
