#pragma once

#include <QStringList>
#include <QUrl>

/// Opens an address in an external application (the system browser, a mail or chat program),
/// never inside the program.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    /// True when an application took the address; false when none could (no application
    /// registered for its scheme, a scheme the program never opens, or the system refused).
    virtual bool openExternal(const QUrl &url) = 0;
};

/// The schemes the program ever hands to the desktop: web pages, mail, text messages and the
/// apps of the five share services. Anything else (file:, a program's own scheme, script) is
/// refused before it reaches the system.
[[nodiscard]] bool isOpenableScheme(const QString &scheme);

/// Whether the desktop has an application for x-scheme-handler/<scheme>, read the way
/// xdg-open finds one: the mimeapps.list files of the config and data folders (defaults and
/// added associations whose .desktop file exists) and the MimeType lines of the installed
/// .desktop files. Folders are searched in the order given.
class SchemeHandlers
{
public:
    SchemeHandlers(QStringList configDirs, QStringList dataDirs);
    /// The folders of the XDG base-directory settings of this process.
    [[nodiscard]] static SchemeHandlers fromEnvironment();
    [[nodiscard]] bool hasHandler(const QString &scheme) const;

private:
    [[nodiscard]] bool desktopFileExists(const QString &id) const;

    QStringList m_configDirs;
    QStringList m_dataDirs;
};

/// The desktop's opener. On Linux it first checks that an application is registered for the
/// scheme, because xdg-open reports success even when nothing can open the address, so a
/// caller would never try its fallback.
class DesktopLinkOpener final : public LinkOpener
{
public:
    bool openExternal(const QUrl &url) override;
};
