/*
 * Shares a picture by copying it to the clipboard and then showing its file, first through a D-Bus
 * call to the file manager and, if that fails, by opening the folder. A file that cannot be read
 * or decoded throws, but failing to show it is only logged, because by then the picture is already
 * on the clipboard.
 */
#include "systemshare.h"

#include "core/logging.h"
#include "platform/systemclipboard.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <QCoro/QCoroSignal>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto logTag = u"[ShareHub] ";

} // namespace

FreedesktopShare::FreedesktopShare(SystemClipboard &clipboard, QDBusConnection bus, FolderOpener openFolder)
    : m_clipboard(clipboard)
    , m_bus(std::move(bus))
    , m_openFolder(std::move(openFolder))
{
    // Calling an empty std::function throws, so a default is filled in once here.
    if (!m_openFolder)
        m_openFolder = [](const QUrl &folder) { return QDesktopServices::openUrl(folder); };
}

QCoro::Task<SystemShare::Outcome> FreedesktopShare::share(SharePayload payload)
{
    QFile file(payload.filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the picture file cannot be read");
    const QByteArray png = file.readAll();
    // No Linux target takes the text either: it goes on the clipboard with the picture.
    if (!m_clipboard.setPng(png, payload.text))
        throw std::runtime_error("the picture file is not a PNG picture");
    // Another program cannot resolve a relative path, so it is made absolute before it becomes a
    // URL.
    const QString path = QFileInfo(payload.filePath).absoluteFilePath();
    if (!co_await showInFileManager(path)) {
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
        if (!m_openFolder(folder))
            logTagged(logTag, u"No file manager shows the picture"_s);
    }
    co_return Outcome::ImageOnClipboard;
}

// The path is taken by value so that it lives in the coroutine's frame across the wait.
QCoro::Task<bool> FreedesktopShare::showInFileManager(QString filePath)
{
    if (!m_bus.isConnected())
        co_return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                       u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    // ShowItems takes a list of URIs and a startup id; the id is left empty.
    call << QStringList{QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)} << QString();
    // Activating a file manager can take a while; the bus answers with an error after 10 s.
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(call, 10000));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    if (watcher->isError()) {
        logTagged(logTag, u"File manager: "_s + watcher->error().name());
        co_return false;
    }
    co_return true;
}
