#pragma once

#include <QUrl>

/// Opens an address in an external application (the system browser), never inside the program.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    /// True when the system accepted the address.
    virtual bool openExternal(const QUrl &url) = 0;
    /// The run's opener: the one set by the host, else the desktop's.
    static LinkOpener &instance();
    /// The host's platform opener for the run (nullptr: the desktop's again).
    static void setInstance(LinkOpener *opener);
};

/// QDesktopServices::openUrl.
class DesktopLinkOpener final : public LinkOpener
{
public:
    bool openExternal(const QUrl &url) override;
};
