#include "storycardcapture.h"

#include "core/scheduler.h"
#include "features/sharing/storycard.h"
#include "l10n/applocalizations.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString notReady = u"Story card was not ready to capture."_s;
const QString entryUrl = u"qrc:/qt/qml/Tidelark/features/sharing/qml/StoryCardCaptureEntry.qml"_s;

[[noreturn]] void fail(const QString &message)
{
    throw StoryCardCaptureError(message.toStdString());
}

bool makePrivate(const QString &dir)
{
    const QFileInfo info(dir);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::geteuid())
        return false;
    return QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The render thread may swap twice before the first swap's queued call arrives; a wait on the
// window itself would then be resumed a second time after it ended. The swaps go to a receiver
// that dies with the wait instead, and Qt drops what was still queued for it.
QCoro::Task<> frameSwap(QQuickWindow *window, std::chrono::milliseconds timeout)
{
    QObject receiver;
    QObject::connect(window, &QQuickWindow::frameSwapped, &receiver,
                     [&receiver] { receiver.setObjectName(u"swapped"_s); });
    co_await qCoro(&receiver, &QObject::objectNameChanged, timeout);
}

} // namespace

StoryCardCapture::StoryCardCapture(QString folder)
    : m_folder(std::move(folder))
{
}

CardRenderer &StoryCardCapture::instance()
{
    static StoryCardCapture capture;
    return capture;
}

QString StoryCardCapture::privateFolder()
{
    // The runtime folder is the user's own (Qt checks its owner and mode); the cache folder
    // is the fallback where none is set.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString dir = !runtime.isEmpty()
        ? runtime + u"/tidelark"_s
        : QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/share"_s;
    if (!QDir().mkpath(dir) || !makePrivate(dir))
        fail(u"The story card folder cannot be made private."_s);
    return dir;
}

QString StoryCardCapture::writeCardFile(const QString &folder, const QByteArray &bytes)
{
    const QString path = folder + u"/share_card.png"_s;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(u"Story card could not be written: "_s + file.errorString());
    return path;
}

QCoro::Task<QString> StoryCardCapture::render(QQuickItem *host, FeedItem item, QString language)
{
    QPointer<QQuickItem> hostGuard(host);
    // The window's overlay is made by Qt, not by QML: its window knows the engine.
    QQmlEngine *engine = host ? qmlEngine(host) : nullptr;
    if (!engine && host && host->window())
        engine = qmlEngine(host->window());
    if (!engine || !host->window())
        fail(notReady);
    QQmlContext *context = qmlContext(host) ? qmlContext(host) : engine->rootContext();
    const QString folder = m_folder.isEmpty() ? privateFolder() : m_folder;

    const QLocale locale = localeFromLanguageCode(language);
    const StoryCardData card =
        StoryCardData::fromFeedItem(item.forLanguage(languageKeyFromLocale(locale)), lookupAppLocalizations(locale));

    QQmlComponent component(engine, QUrl(entryUrl));
    QObject *object = component.createWithInitialProperties({{u"card"_s, QVariant::fromValue(card)}}, context);
    QPointer<QQuickItem> entry = qobject_cast<QQuickItem *>(object);
    if (!entry) {
        delete object;
        fail(notReady);
    }
    // The entry never stays behind, whatever happens below.
    const auto removeEntry = qScopeGuard([entry] {
        if (entry)
            entry->deleteLater();
    });
    entry->setParentItem(host);
    entry->setZ(-1);

    // Pictures first: a card grabbed before its cover arrived would go out without it.
    QElapsedTimer loading;
    loading.start();
    while (entry && !entry->property("settled").toBool()
           && loading.elapsed() < pictureTimeout.count()) {
        co_await QCoro::sleepFor(15ms);
    }
    for (int frame = 0; frame < 2 && entry && hostGuard && hostGuard->window(); ++frame) {
        QQuickWindow *window = hostGuard->window();
        window->update();
        co_await frameSwap(window, 1000ms);
    }
    co_await Scheduler::instance().delay(settleTime);

    auto *cardItem = entry ? entry->findChild<QQuickItem *>(u"storyCard"_s) : nullptr;
    if (!cardItem || !cardItem->window())
        fail(notReady);
    const QSharedPointer<QQuickItemGrabResult> grab = cardItem->grabToImage(QSize(pixelWidth, pixelHeight));
    if (!grab)
        fail(notReady);
    cardItem->window()->update();
    co_await qCoro(grab.data(), &QQuickItemGrabResult::ready, 5000ms);
    QImage image = grab->image();
    if (!image.isNull() && image.size() != QSize(pixelWidth, pixelHeight))
        image = image.scaled(pixelWidth, pixelHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // zlib's fastest levels: a third of the default's encoding time for a file about a third
    // larger, which matters more while the listener waits for the share sheet.
    writer.setQuality(80);
    if (image.isNull() || !writer.write(image) || png.isEmpty())
        fail(u"Story card encode failed."_s);
    co_return writeCardFile(folder, png);
}
