#pragma once

#include <QDBusConnection>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>

#include <QCoro/QCoroTask>

class SystemClipboard;

/// What is handed to the system's share facility.
struct SharePayload
{
    QString filePath;
    QString mimeType;
    QString text;
    QString subject;
    /// Where the share was asked from, to anchor a popover; empty for none.
    QRectF origin;
};

/// The system's share facility.
class SystemShare
{
public:
    enum class Outcome {
        /// A share service took the file.
        Shared,
        /// No share service: the picture (and the text beside it) is on the clipboard and its
        /// file is shown, ready to be pasted or dragged into a post.
        ImageOnClipboard,
    };
    virtual ~SystemShare() = default;
    /// Throws std::runtime_error when the file cannot be shared at all.
    virtual QCoro::Task<Outcome> share(SharePayload payload) = 0;
};

/// Linux desktops have no share service: the picture goes on the clipboard and the file
/// manager shows the file (org.freedesktop.FileManager1.ShowItems on the session bus, else
/// its folder is opened).
class FreedesktopShare final : public SystemShare
{
public:
    using FolderOpener = std::function<bool(const QUrl &folder)>;
    /// openFolder shows a folder when no file manager answers on the bus (the desktop's
    /// opener when empty).
    FreedesktopShare(SystemClipboard &clipboard, QDBusConnection bus, FolderOpener openFolder = {});
    QCoro::Task<Outcome> share(SharePayload payload) override;

private:
    QCoro::Task<bool> showInFileManager(QString filePath);

    SystemClipboard &m_clipboard;
    QDBusConnection m_bus;
    FolderOpener m_openFolder;
};
