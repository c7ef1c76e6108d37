#include "main/startup.h"
#include "main/approot.h"

#include "core/appconfig.h"
#include "core/errortext.h"
#include "core/logging.h"
#include "core/oneshot.h"
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "core/startupgate.h"
#include "data/backend/supabaseclient.h"
#include "data/storage/appstorage.h"
#include "data/storage/articlereadtracker.h"
#include "features/auth/oauthdeeplinkservice.h"
#include "features/listening/audiooutputwatch.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/mediakeys.h"
#include "features/listening/mprisbridge.h"
#include "features/listening/playbackbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"
#include "main/messagerouter.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <atomic>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QtMessageHandler s_previousHandler = nullptr;

MessageRouter &router()
{
    static MessageRouter instance;
    return instance;
}

// Qt's own printing (so the console looks as always) unless the router writes the message
// itself, once per cause.
void rootMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (router().route(type, context, message) && s_previousHandler)
        s_previousHandler(type, context, message);
}

// The first frame is when the program can be seen; its wall-clock time lets the start-up
// benchmark measure from process start. TIDELARK_SCREENSHOT=<file.png>[@<ms>] saves the
// window that long after the first frame (at the first frame without a delay) and quits;
// TIDELARK_SCREENSHOT_PAGE=shell opens the main screen instead of the splash for it, =splash
// keeps the splash from routing on. The result completes at the first frame, or after
// kFrameWait when none comes (a window that never draws must not stall start-up).
constexpr std::chrono::milliseconds kFrameWait{3000};

OneShot<> watchFirstFrame(QQmlApplicationEngine &engine)
{
    OneShot<> firstFrame;
    const auto roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window) {
        firstFrame.complete();
        return firstFrame;
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString shot = env.value(u"TIDELARK_SCREENSHOT"_s);
    const QString page = env.value(u"TIDELARK_SCREENSHOT_PAGE"_s);
    if (!shot.isEmpty() && page == u"shell") {
        // Once the backend client is set up, as when the splash routes there; the splash is
        // held meanwhile, so its fail-safe cannot route elsewhere first.
        QMetaObject::invokeMethod(window, "holdSplash");
        StartUpGate &gate = AppRoot::current().get<StartUpGate>();
        if (gate.isOpen())
            QMetaObject::invokeMethod(window, "showMainScreen");
        else
            QObject::connect(
                &gate, &StartUpGate::opened, window, [window] { QMetaObject::invokeMethod(window, "showMainScreen"); },
                Qt::SingleShotConnection);
    } else if (!shot.isEmpty() && page == u"splash")
        QMetaObject::invokeMethod(window, "holdSplash");
    auto connection = std::make_shared<QMetaObject::Connection>();
    // The moment of the swap, taken on the render thread: the queued call below can wait
    // behind the next frame's sync, which is not when the first one reached the screen.
    auto swappedAt = std::make_shared<std::atomic<qint64>>(0);
    auto stamp = std::make_shared<QMetaObject::Connection>(QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [swappedAt] {
            qint64 unset = 0;
            swappedAt->compare_exchange_strong(unset, QDateTime::currentMSecsSinceEpoch());
        },
        Qt::DirectConnection));
    // Queued: a second frame can be swapped before the first call runs, so a flag, not only
    // the disconnect, keeps the line to one.
    auto shown = std::make_shared<bool>(false);
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, connection, stamp, swappedAt, shown, shot, firstFrame] {
            QObject::disconnect(*connection);
            QObject::disconnect(*stamp);
            if (std::exchange(*shown, true))
                return;
            const qint64 at = swappedAt->load();
            logLine(u"✅ First frame shown at "_s + QString::number(at ? at : QDateTime::currentMSecsSinceEpoch()));
            firstFrame.complete();
            if (shot.isEmpty())
                return;
            const QString file = shot.section(u'@', 0, 0);
            const int delayMs = shot.contains(u'@') ? shot.section(u'@', 1).toInt() : 0;
            QTimer::singleShot(delayMs, window, [window, file] {
                const bool saved = window->grabWindow().save(file);
                logLine((saved ? u"✅ Screenshot saved: "_s : u"❌ Screenshot failed: "_s) + file);
                QCoreApplication::exit(saved ? 0 : 1);
            });
        },
        Qt::QueuedConnection);
    AppRoot::current().scheduler().singleShot(kFrameWait, window, [firstFrame] { firstFrame.complete(); });
    return firstFrame;
}

// The desktop's media controls: the keyboard's media keys while the window has the focus,
// and MPRIS on the session bus for the panel, the lock screen and headsets. Set up when the
// media session first has something to show: until then every control does nothing, and the
// bus connection and the player stay unmade for a run that never plays.
void startSystemMediaControls(QQmlApplicationEngine &engine)
{
    AudioPlayerHandler &session = AppRoot::current().get<AudioPlayerHandler>();
    auto started = std::make_shared<QMetaObject::Connection>();
    *started = QObject::connect(&session, &AudioPlayerHandler::changed, &engine, [&engine, &session, started] {
        if (!session.mediaItem())
            return;
        QObject::disconnect(*started);
        try {
            PlaybackBloc &playback = AppRoot::current().playback();
            QCoreApplication::instance()->installEventFilter(new MediaKeys(playback, &engine));
            auto *bridge = new MprisBridge(playback, session, &engine);
            QPointer<QQuickWindow> window;
            const auto roots = engine.rootObjects();
            if (!roots.isEmpty())
                window = qobject_cast<QQuickWindow *>(roots.first());
            bridge->setRaiseHandler([window] {
                if (!window)
                    return;
                if (window->windowStates() & Qt::WindowMinimized)
                    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
                window->show();
                window->raise();
                window->requestActivate();
            });
            bridge->setQuitHandler([window] {
                // As closing the window does.
                if (window)
                    window->close();
                else
                    QCoreApplication::quit();
            });
            bridge->publishOn(QDBusConnection::sessionBus());
        } catch (const std::exception &error) {
            logLine(u"❌ System media controls failed: "_s + failureText(error));
        }
    });
}

} // namespace

void installErrorHooks()
{
    if (!s_previousHandler)
        s_previousHandler = qInstallMessageHandler(rootMessageHandler);
}

void releaseFocus(QQuickWindow &window)
{
    const auto items = window.findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        if (item->hasFocus())
            item->setFocus(false);
    }
}

QCoro::Task<> runStartUp(QQmlApplicationEngine &engine, StartUpOptions options)
{
    // Error hooks. The last-resort half (exceptions escaping event delivery) lives in the
    // application object, which the host creates.
    try {
        installErrorHooks();
    } catch (const std::exception &error) {
        logLine(u"❌ Error hooks failed: "_s + failureText(error));
    }

    // Saved interface language (one local file), so the first frame is in it; an unreadable
    // store gives English like a missing key.
    QLocale locale = localeFromLanguageCode(u"en"_s);
    try {
        locale = LanguageBloc::loadSavedLocale();
    } catch (const std::exception &error) {
        logLine(u"❌ Saved language unreadable, using English: "_s + failureText(error));
    }
    AppRoot::current().get<L10n>().setLocale(locale);
    AppRoot::current().get<L10n>().registerEngine(&engine);

    // The window first: everything below may wait on the keychain or the network, and the
    // splash routes only once the gate opens (its fail-safe bounds the wait).
    StartUpGate &gate = AppRoot::current().get<StartUpGate>();
    gate.hold();
    engine.load(options.window);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &engine, [&engine] {
        const auto roots = engine.rootObjects();
        for (QObject *root : roots) {
            if (auto *window = qobject_cast<QQuickWindow *>(root))
                releaseFocus(*window);
        }
    });
    try {
        startSystemMediaControls(engine);
    } catch (const std::exception &error) {
        logLine(u"❌ System media controls failed: "_s + failureText(error));
    }
    co_await watchFirstFrame(engine);

    // Logs whether an output is there; playback runs either way.
    try {
        (void)AppRoot::current().get<AudioOutputWatch>();
    } catch (const std::exception &error) {
        logLine(u"❌ Audio output watch failed: "_s + failureText(error));
    }

    // Backend client, then the callback-link listener (only on a working client).
    bool backendReady = false;
    try {
        logLine(u"[Supabase] Initializing Supabase client..."_s);
        const AppConfig &config = AppRoot::current().get<AppConfig>();
        ClientOptions client;
        client.url = config.backendUrl();
        client.publishableKey = config.publishableKey();
        client.secretStore = std::move(options.secretStore);
        if (!client.url.isValid() || client.url.isEmpty())
            throw std::runtime_error("no backend address configured");
        co_await AppRoot::current().get<SupabaseClient>().initialize(client);
        backendReady = true;
        logLine(u"✅ Supabase connected successfully"_s);
    } catch (const std::exception &error) {
        logLine(u"❌ Supabase initialization failed: "_s + failureText(error));
    }
    if (backendReady) {
        try {
            co_await AppRoot::current().get<OAuthDeepLinkService>().initialize();
        } catch (const std::exception &error) {
            logLine(u"❌ OAuth deep link listener failed: "_s + failureText(error));
        }
    }
    gate.release();

    // Background store work: the next turns of the loop, not awaited.
    QTimer::singleShot(0, &engine, [] {
        try {
            AppRoot::current().get<AppStorage>().purgeStaleDailyCache();
        } catch (const std::exception &error) {
            logLine(u"❌ AppStorage purge failed: "_s + failureText(error));
        }
    });
    QTimer::singleShot(0, &engine, [] {
        try {
            AppRoot::current().get<ArticleReadTracker>().ensureLoaded();
        } catch (const std::exception &error) {
            logLine(u"❌ Read markers failed to load: "_s + failureText(error));
        }
    });

    try {
        AppRoot::current().get<NotificationService>().initialize(languageKeyFromLocale(locale));
        AppRoot::current().get<NotificationService>().clearBadgeCount();
    } catch (const std::exception &error) {
        logLine(u"❌ Notification service failed: "_s + failureText(error));
    }
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        logLine(u"UNCAUGHT PLATFORM ERROR: "_s + failureText(error));
    } catch (...) {
        logLine(u"UNCAUGHT PLATFORM ERROR: unknown exception"_s);
    }
    return true;
}
