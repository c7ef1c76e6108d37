#include "main/startup.h"

#include "core/errortext.h"
#include "core/appconfig.h"
#include "core/logging.h"
#include "core/preferencestore.h"
#include "data/backend/supabaseclient.h"
#include "data/storage/appstorage.h"
#include "data/storage/articlereadtracker.h"
#include "features/auth/oauthdeeplinkservice.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/mediakeys.h"
#include "features/listening/mprisbridge.h"
#include "features/listening/playbackbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"
#include "main/messagerouter.h"
#include "features/listening/audiooutputwatch.h"

#include <QQmlApplicationEngine>
#include <QDateTime>
#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QTimer>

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
// keeps the splash from routing on.
void watchFirstFrame(QQmlApplicationEngine &engine)
{
    const auto roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window)
        return;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString shot = env.value(u"TIDELARK_SCREENSHOT"_s);
    const QString page = env.value(u"TIDELARK_SCREENSHOT_PAGE"_s);
    if (!shot.isEmpty() && page == u"shell")
        QMetaObject::invokeMethod(window, "showMainScreen");
    else if (!shot.isEmpty() && page == u"splash")
        QMetaObject::invokeMethod(window, "holdSplash");
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Queued: a second frame can be swapped before the first call runs, so a flag, not only
    // the disconnect, keeps the line to one.
    auto shown = std::make_shared<bool>(false);
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, connection, shown, shot] {
        QObject::disconnect(*connection);
        if (std::exchange(*shown, true))
            return;
        logLine(u"✅ First frame shown at "_s + QString::number(QDateTime::currentMSecsSinceEpoch()));
        if (shot.isEmpty())
            return;
        const QString file = shot.section(u'@', 0, 0);
        const int delayMs = shot.contains(u'@') ? shot.section(u'@', 1).toInt() : 0;
        QTimer::singleShot(delayMs, window, [window, file] {
            const bool saved = window->grabWindow().save(file);
            logLine((saved ? u"✅ Screenshot saved: "_s : u"❌ Screenshot failed: "_s) + file);
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }, Qt::QueuedConnection);
}

// The desktop's media controls: the keyboard's media keys while the window has the focus,
// and MPRIS on the session bus for the panel, the lock screen and headsets.
void startSystemMediaControls(QQmlApplicationEngine &engine)
{
    PlaybackBloc &playback = PlaybackBloc::instance();
    QCoreApplication::instance()->installEventFilter(new MediaKeys(playback, &engine));
    auto *bridge = new MprisBridge(playback, AudioPlayerHandler::instance(), &engine);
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
}

} // namespace

void installErrorHooks()
{
    if (!s_previousHandler)
        s_previousHandler = qInstallMessageHandler(rootMessageHandler);
}

QCoro::Task<> runStartUp(QQmlApplicationEngine &engine)
{
    // Error hooks. The last-resort half (exceptions escaping event delivery) lives in the
    // application object, which the host creates.
    try {
        installErrorHooks();
    } catch (const std::exception &error) {
        logLine(u"❌ Error hooks failed: "_s + failureText(error));
    }

    // Logs whether an output is there; playback runs either way.
    (void)AudioOutputWatch::instance();

    // Backend client, then the callback-link listener (only on a working client).
    bool backendReady = false;
    try {
        logLine(u"[Supabase] Initializing Supabase client..."_s);
        const AppConfig &config = AppConfig::instance();
        ClientOptions options;
        options.url = config.backendUrl();
        options.publishableKey = config.publishableKey();
        if (!options.url.isValid() || options.url.isEmpty())
            throw std::runtime_error("no backend address configured");
        co_await SupabaseClient::instance().initialize(options);
        backendReady = true;
        logLine(u"✅ Supabase connected successfully"_s);
    } catch (const std::exception &error) {
        logLine(u"❌ Supabase initialization failed: "_s + failureText(error));
    }
    if (backendReady) {
        try {
            co_await OAuthDeepLinkService::instance().initialize();
        } catch (const std::exception &error) {
            logLine(u"❌ OAuth deep link listener failed: "_s + failureText(error));
        }
    }

    // Background store work: the next turns of the loop, not awaited.
    QTimer::singleShot(0, &engine, [] {
        try {
            AppStorage::instance().purgeStaleDailyCache();
        } catch (const std::exception &error) {
            logLine(u"❌ AppStorage purge failed: "_s + failureText(error));
        }
    });
    QTimer::singleShot(0, &engine, [] {
        try {
            ArticleReadTracker::instance().ensureLoaded();
        } catch (const std::exception &error) {
            logLine(u"❌ Read markers failed to load: "_s + failureText(error));
        }
    });

    // Saved interface language; an unreadable store gives English like a missing key.
    QLocale locale = localeFromLanguageCode(u"en"_s);
    try {
        locale = LanguageBloc::loadSavedLocale();
    } catch (const std::exception &error) {
        logLine(u"❌ Saved language unreadable, using English: "_s + failureText(error));
    }

    try {
        NotificationService::instance().initialize(languageKeyFromLocale(locale));
        NotificationService::instance().clearBadgeCount();
    } catch (const std::exception &error) {
        logLine(u"❌ Notification service failed: "_s + failureText(error));
    }

    L10n::instance().setLocale(locale);
    L10n::instance().registerEngine(&engine);
    engine.load(QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
    watchFirstFrame(engine);

    try {
        startSystemMediaControls(engine);
    } catch (const std::exception &error) {
        logLine(u"❌ System media controls failed: "_s + failureText(error));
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
