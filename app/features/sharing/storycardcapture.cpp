#include "storycardcapture.h"

#include "core/logging.h"
#include "core/scheduler.h"
#include "features/sharing/storycard.h"
#include "l10n/applocalizations.h"
#include "main/approot.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMetaProperty>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickGraphicsDevice>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <unistd.h>

#if TIDELARK_HAVE_LIBPNG
#include <png.h>
#endif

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
// (A signal of its own: a wait on a private signal such as objectNameChanged binds a null
// QPrivateSignal reference when delivered queued.)
class SwapWatch : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void swapped();
};

QCoro::Task<> frameSwap(QQuickWindow *window, std::chrono::milliseconds timeout)
{
    SwapWatch receiver;
    QObject::connect(window, &QQuickWindow::frameSwapped, &receiver, &SwapWatch::swapped);
    co_await qCoro(&receiver, &SwapWatch::swapped, timeout);
}

// Passes on the change signal of the entry's "settled" property, which only QML declares.
class SettledWatch : public QObject
{
    Q_OBJECT
public:
    explicit SettledWatch(QObject *entry)
    {
        const QMetaObject *meta = entry->metaObject();
        const QMetaProperty settled = meta->property(meta->indexOfProperty("settled"));
        if (settled.hasNotifySignal())
            connect(entry, settled.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("fire()")));
    }

public Q_SLOTS:
    void fire() { Q_EMIT fired(); }

Q_SIGNALS:
    void fired();
};

// Until the entry's pictures have loaded or failed, at most pictureTimeout: a card grabbed
// before its cover arrived would go out without it.
QCoro::Task<> picturesSettled(QPointer<QQuickItem> entry)
{
    if (!entry)
        co_return;
    SettledWatch watch(entry);
    const auto deadline = std::chrono::steady_clock::now() + StoryCardCapture::pictureTimeout;
    while (entry && !entry->property("settled").toBool()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        co_await qCoro(&watch, &SettledWatch::fired, left);
    }
}

// The card's own off-screen scene, made once per window and kept: a capture draws only the
// card, straight at the picture's size, instead of waiting for frames of the whole window
// (which in software OpenGL cost far more than the card itself). Scene-graph back ends other
// than OpenGL and the software one are not set up (isUsable() is false).
class CardScene : public QObject
{
public:
    static CardScene *forWindow(QQuickWindow *window, QQmlEngine *engine, QQmlContext *context)
    {
        const QString name = u"storyCardScene"_s;
        for (QObject *child : window->children()) {
            if (child->objectName() == name)
                return static_cast<CardScene *>(child);
        }
        auto *scene = new CardScene(window);
        scene->setObjectName(name);
        scene->m_usable = scene->setUp(window, engine, context);
        if (!scene->m_usable)
            logTagged(u"[ShareHub] "_s, u"Story cards are drawn beside the window: no off-screen scene"_s);
        return scene;
    }

    ~CardScene() override
    {
        const bool current = m_context && m_surface && m_context->makeCurrent(m_surface.get());
        delete m_entry.data();
        // The render control first: it frees the scene graph's resources.
        m_control.reset();
        m_window.reset();
        if (current) {
            QOpenGLFunctions *gl = m_context->functions();
            if (m_framebuffer)
                gl->glDeleteFramebuffers(1, &m_framebuffer);
            if (m_texture)
                gl->glDeleteTextures(1, &m_texture);
            m_context->doneCurrent();
        }
    }

    [[nodiscard]] bool isUsable() const { return m_usable && m_entry; }
    [[nodiscard]] QQuickItem *entry() const { return m_entry; }

    /// Lays out, draws frames and reads the picture back; a null image when that failed.
    QImage render(int frames)
    {
        if (m_context && !m_context->makeCurrent(m_surface.get()))
            return {};
        for (int frame = 0; frame < frames; ++frame) {
            m_control->polishItems();
            m_control->beginFrame();
            m_control->sync();
            m_control->render();
            m_control->endFrame();
        }
        if (!m_context)
            return m_target.copy();
        QOpenGLFunctions *gl = m_context->functions();
        QImage image(pixelSize(), QImage::Format_RGBA8888_Premultiplied);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        gl->glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_context->defaultFramebufferObject());
        // OpenGL's rows run bottom-up.
        return image.mirrored();
    }

private:
    explicit CardScene(QObject *parent)
        : QObject(parent)
    {
    }

    static QSize pixelSize() { return {StoryCardCapture::pixelWidth, StoryCardCapture::pixelHeight}; }

    bool setUp(QQuickWindow *appWindow, QQmlEngine *engine, QQmlContext *context)
    {
        const QSGRendererInterface *renderer = appWindow->rendererInterface();
        const auto api = renderer ? renderer->graphicsApi() : QQuickWindow::graphicsApi();
        if (api != QSGRendererInterface::Software && api != QSGRendererInterface::OpenGL)
            return false;
        m_control = std::make_unique<QQuickRenderControl>();
        m_window = std::make_unique<QQuickWindow>(m_control.get());
        m_window->setColor(Qt::transparent);
        m_window->resize(StoryCards::width, StoryCards::height);
        QQuickRenderTarget target;
        if (api == QSGRendererInterface::Software) {
            m_target = QImage(pixelSize(), QImage::Format_ARGB32_Premultiplied);
            m_target.fill(Qt::transparent);
            m_target.setDevicePixelRatio(StoryCards::pixelRatio);
            if (!m_control->initialize())
                return false;
            target = QQuickRenderTarget::fromPaintDevice(&m_target);
        } else {
            m_context = std::make_unique<QOpenGLContext>();
            m_surface = std::make_unique<QOffscreenSurface>();
            if (!m_context->create())
                return false;
            m_surface->setFormat(m_context->format());
            m_surface->create();
            if (!m_surface->isValid())
                return false;
            m_window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(m_context.get()));
            if (!m_control->initialize() || !m_context->makeCurrent(m_surface.get()))
                return false;
            QOpenGLFunctions *gl = m_context->functions();
            gl->glGenTextures(1, &m_texture);
            gl->glBindTexture(GL_TEXTURE_2D, m_texture);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelSize().width(), pixelSize().height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, nullptr);
            gl->glBindTexture(GL_TEXTURE_2D, 0);
            gl->glGenFramebuffers(1, &m_framebuffer);
            gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
            gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
            const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            gl->glBindFramebuffer(GL_FRAMEBUFFER, m_context->defaultFramebufferObject());
            if (!complete)
                return false;
            target = QQuickRenderTarget::fromOpenGLTexture(m_texture, pixelSize());
        }
        target.setDevicePixelRatio(StoryCards::pixelRatio);
        m_window->setRenderTarget(target);

        QQmlComponent component(engine, QUrl(entryUrl));
        QObject *object =
            component.createWithInitialProperties({{u"card"_s, QVariant::fromValue(StoryCardData{})}}, context);
        m_entry = qobject_cast<QQuickItem *>(object);
        if (!m_entry) {
            delete object;
            return false;
        }
        m_entry->setParentItem(m_window->contentItem());
        // Nothing of this scene is on screen: the card draws at full opacity.
        m_entry->setOpacity(1);
        return true;
    }

    bool m_usable = false;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QQuickRenderControl> m_control;
    std::unique_ptr<QQuickWindow> m_window;
    QImage m_target;
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    QPointer<QQuickItem> m_entry;
};

#if TIDELARK_HAVE_LIBPNG
// libpng straight: zlib's fastest level with the "sub" filter on every row. Qt's writer lets
// libpng try all five filters on each row, which took most of the encoding time for a file
// hardly smaller.
QByteArray fastPng(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray *>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char *>(data), qsizetype(length));
        },
        nullptr);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
#endif

QByteArray encodePng(const QImage &picture)
{
    QImage image = picture;
    if (!image.isNull() && image.size() != QSize(StoryCardCapture::pixelWidth, StoryCardCapture::pixelHeight))
        image = image.scaled(StoryCardCapture::pixelWidth, StoryCardCapture::pixelHeight, Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
#if TIDELARK_HAVE_LIBPNG
    if (!image.isNull()) {
        QByteArray fast = fastPng(image);
        if (!fast.isEmpty())
            return fast;
    }
#endif
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // zlib's fastest levels: a third of the default's encoding time for a file about a third
    // larger, which matters more while the listener waits for the share sheet.
    writer.setQuality(80);
    if (image.isNull() || !writer.write(image) || png.isEmpty())
        fail(u"Story card encode failed."_s);
    return png;
}

} // namespace

StoryCardCapture::StoryCardCapture(QString folder)
    : m_folder(std::move(folder))
{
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

    QPointer<CardScene> scene = CardScene::forWindow(host->window(), engine, context);
    // The scene holds one card at a time; a capture overlapping another (the sheet allows
    // none) takes the slow way.
    if (!scene->isUsable() || m_sceneBusy)
        co_return writeCardFile(folder, encodePng(co_await renderBesideHost(host, card)));
    m_sceneBusy = true;
    const auto release = qScopeGuard([this] { m_sceneBusy = false; });
    scene->entry()->setProperty("card", QVariant::fromValue(card));
    co_await picturesSettled(scene->entry());
    if (!scene || !scene->isUsable())
        fail(notReady); // the window went meanwhile
    // One frame: the pictures are in, and nothing on the card animates or lays itself out
    // over several frames (a second one gives the same picture).
    co_return writeCardFile(folder, encodePng(scene->render(1)));
}

QCoro::Task<QImage> StoryCardCapture::renderBesideHost(QQuickItem *host, StoryCardData card)
{
    QPointer<QQuickItem> hostGuard(host);
    QQmlEngine *engine = qmlEngine(host) ? qmlEngine(host) : qmlEngine(host->window());
    QQmlContext *context = qmlContext(host) ? qmlContext(host) : engine->rootContext();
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

    co_await picturesSettled(entry);
    for (int frame = 0; frame < 2 && entry && hostGuard && hostGuard->window(); ++frame) {
        QQuickWindow *window = hostGuard->window();
        window->update();
        co_await frameSwap(window, 1000ms);
    }
    co_await AppRoot::current().scheduler().delay(settleTime);

    auto *cardItem = entry ? entry->findChild<QQuickItem *>(u"storyCard"_s) : nullptr;
    if (!cardItem || !cardItem->window())
        fail(notReady);
    const QSharedPointer<QQuickItemGrabResult> grab = cardItem->grabToImage(QSize(pixelWidth, pixelHeight));
    if (!grab)
        fail(notReady);
    cardItem->window()->update();
    co_await qCoro(grab.data(), &QQuickItemGrabResult::ready, 5000ms);
    co_return grab->image();
}

#include "storycardcapture.moc"
