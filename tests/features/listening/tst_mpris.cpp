// The desktop's media controls against the real listening controller: real Qt Multimedia
// players streaming narrations from a server inside this test, published on a private session
// bus (the test runs under dbus-run-session) and driven by a Qt D-Bus client on its own
// connection and by playerctl. Runs in real time.
#include "localaudioserver.h"
#include "testsupport.h"

#include "core/logging.h"
#include "data/models/article.h"
#include "data/storage/articlelistenprogress.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/mediakeys.h"
#include "features/listening/mprisbridge.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"
#include "main/approot.h"
#include "platform/qtaudioplayer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Plays real stories through one controller and checks what a client on the bus sees of them. Each
// test acts on the controller directly, through calls from the client's connection or playerctl,
// or through key events, then waits until both the controller's state and the values read over the
// bus agree. Service and client share one thread, so each wait has to keep the event loop running.
// initTestCase builds and publishes the objects for the whole run; cleanup stops playback and
// empties the signal log between tests, but leaves the Position and Quit counters running.
const QString kService = QString::fromLatin1(MprisBridge::kServiceName);
const QString kPath = QString::fromLatin1(MprisBridge::kObjectPath);
const QString kPlayer = QString::fromLatin1(MprisBridge::kPlayerInterface);
const QString kRoot = u"org.mpris.MediaPlayer2"_s;

// The row's values come back in later checks: id d1 gives the title "Story d1", and the source
// name Wire appears in the artist "Wire • Tidelark".
FeedItem streamedStory(const QString &id, const QString &url)
{
    QJsonObject row;
    row.insert(u"id"_s, id);
    row.insert(u"title"_s, QString(u"Story "_s + id));
    row.insert(u"source_name"_s, u"Wire"_s);
    row.insert(u"audio_url_en"_s, url);
    return FeedItem::fromArticle(Article::fromMap(row), u"en"_s);
}

/// What the client hears from the player: every PropertiesChanged and Seeked signal.
class SignalLog : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;
    int positionAnnouncements = 0; // over the whole run

    // Searches from the newest signal back, passing over those that name other properties. If the
    // property was not announced the result is an invalid QVariant, which equals none of the
    // expected values.
    [[nodiscard]] QVariant lastAnnounced(const QString &property) const
    {
        for (auto it = changes.crbegin(); it != changes.crend(); ++it) {
            if (it->contains(property))
                return it->value(property);
        }
        return {};
    }
    // Counts signals whose map holds the property, whatever value they carry.
    [[nodiscard]] int changesNaming(const QString &property) const
    {
        return int(
            std::count_if(changes.begin(), changes.end(), [&](const QVariantMap &m) { return m.contains(property); }));
    }

public Q_SLOTS:
    // The parameter types must match the SLOT string in initTestCase, since that connection is
    // resolved by name at run time. The unnamed list holds properties announced without a value;
    // these are not logged.
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        // PropertiesChanged is one signal shared by all interfaces at the object path, so changes
        // to the root interface are dropped here.
        if (interface != kPlayer)
            return;
        changes.append(changed);
        if (changed.contains(u"Position"_s))
            ++positionAnnouncements;
    }
    void onSeeked(qlonglong position) { seeks.append(position); }
};

} // namespace

class TestMpris : public QObject
{
    Q_OBJECT

    // The client's own connection: calls go through the bus daemon like any other program's,
    // and are awaited without blocking the loop the player answers on.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"mpris-test-client"_s);

    // Sends the call without blocking and runs the event loop until the reply is in. A blocking
    // call would stall, because the bridge answers from this same thread. After 10 seconds without
    // a reply the result is an invalid message, which property() turns into an invalid QVariant.
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = client.asyncCall(message, 10000);
        QElapsedTimer waited;
        waited.start();
        while (!pending.isFinished() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return pending.reply();
    }
    // Get wraps its value in a D-Bus variant, which is unwrapped here. A failed read gives an
    // invalid QVariant, so toString() yields an empty string and toBool() yields false.
    QVariant property(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    QVariantMap metadata()
    {
        const QVariant value = property(kPlayer, u"Metadata"_s);
        // A map nested in a variant arrives as a QDBusArgument still to be demarshalled, hence the
        // cast. A failed read takes the other branch and becomes an empty map.
        return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>())
                                                 : value.toMap();
    }
    QString status() { return property(kPlayer, u"PlaybackStatus"_s).toString(); }
    // Asks for more than the Playing status: the story must be the named one, so the old story
    // still playing after Next does not count, and more than 500 ms must have passed, so the audio
    // has really moved.
    bool playing(const QString &id) const
    {
        const PlaybackState &s = m_bloc->state();
        return s.status == PlaybackStatus::Playing && s.feedItem && s.feedItem->id() == id && s.position > 500ms;
    }
    /// Runs playerctl without blocking the loop the player answers on.
    QString playerctl(const QStringList &arguments)
    {
        QProcess process;
        process.start(u"playerctl"_s, QStringList{u"-p"_s, u"tidelark"_s} + arguments);
        if (!process.waitForStarted(5000))
            return u"<not started>"_s;
        QElapsedTimer waited;
        waited.start();
        // playerctl's own requests are answered by the bridge on this thread, so waiting with
        // waitForFinished() would keep both sides waiting for each other.
        while (process.state() != QProcess::NotRunning && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Ids run from d1 up to the count. The server holds d1 to d3, so a count above 3 would name
    // audio it does not have.
    QList<FeedItem> digest(int count) const
    {
        QList<FeedItem> items;
        for (int i = 1; i <= count; ++i) {
            const QString id = u"d%1"_s.arg(i);
            items.append(streamedStory(id, m_server.url(u"/"_s + id + u".wav"_s)));
        }
        return items;
    }
    // Plays a single story rather than a queue, and returns once it is audibly under way.
    void startStory()
    {
        const FeedItem story = streamedStory(u"d1"_s, m_server.url(u"/d1.wav"_s));
        m_bloc->add(PlayArticleTts{story.id(), story.title(), u"Wire • Tidelark"_s, QString(), u"en"_s, story});
        QTRY_VERIFY_WITH_TIMEOUT(playing(u"d1"_s), 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Turns standard path lookups made from here on to test locations instead of the user's
        // own folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        QVERIFY(client.isConnected());
        // The 60 second length matters to the digest test: it is reported as 60,000,000
        // microseconds, puts a jump to 30 seconds inside the story and one to 90 seconds past its
        // end.
        for (const QString &id : {u"d1"_s, u"d2"_s, u"d3"_s})
            m_server.add(u"/"_s + id + u".wav"_s, silentWav(60), "audio/wav");
        m_bed.emplace(
            std::make_unique<QtAudioPlayer>(u"tidelark-intro"_s), std::make_unique<QtAudioPlayer>(u"tidelark-bgm"_s),
            std::make_unique<QtAudioPlayer>(u"tidelark-opener"_s), AppRoot::current().scheduler(), m_prefs.store(), 3);
        m_progress.emplace(m_prefs.store());
        // The controller is given the bed and the progress store by dereferencing their optionals,
        // so both must be built before it, and the bridge after it.
        m_bloc.emplace(u"en"_s, &m_languages, std::make_unique<QtAudioPlayer>(u"tidelark-voice"_s), *m_bed, m_media,
                       *m_progress, m_prefs.store(), AppRoot::current().scheduler());
        m_bridge.emplace(*m_bloc, m_media);
        // Both handlers are in place before the object is published. Raise clears just the
        // minimized flag and keeps the window's other states.
        m_bridge->setRaiseHandler([this] {
            m_window.setWindowStates(m_window.windowStates() & ~Qt::WindowMinimized);
            m_window.show();
            m_window.raise();
        });
        // Counts the request instead of quitting, which would end the test run.
        m_bridge->setQuitHandler([this] { ++m_quits; });
        // Has to exist before publishOn(), whose log line is checked below.
        LogCapture logs;
        QVERIFY(m_bridge->publishOn(QDBusConnection::sessionBus()));
        QCOMPARE(m_bridge->serviceName(), kService);
        QVERIFY(logs.contains(u"[MPRIS] published as "_s + kService));

        QVERIFY(client.connect(kService, kPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, &m_log,
                               SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(client.connect(kService, kPath, kPlayer, u"Seeked"_s, &m_log, SLOT(onSeeked(qlonglong))));
    }

    // Every function starts with nothing playing and nothing heard.
    void cleanup()
    {
        m_bloc->add(StopPlayback{});
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Stopped, 10000);
        // The bus is waited for as well as the controller, so that changes heard while stopping
        // are in the log before it is cleared and do not count towards the next test.
        QTRY_COMPARE_WITH_TIMEOUT(status(), u"Stopped"_s, 5000);
        m_log.changes.clear();
        m_log.seeks.clear();
    }

    void cleanupTestCase()
    {
        // The optional is still empty if initTestCase stopped before building the controller.
        if (m_bloc)
            m_bloc->add(HardStopPlayback{});
        // The bridge works on the controller, so it goes first.
        m_bridge.reset();
    }

    void theApplicationIsNamedOnTheBus()
    {
        QCOMPARE(property(kRoot, u"Identity"_s).toString(), u"Tidelark"_s);
        QCOMPARE(property(kRoot, u"DesktopEntry"_s).toString(), u"tidelark"_s);
        QCOMPARE(property(kRoot, u"CanRaise"_s).toBool(), true);
        QCOMPARE(property(kRoot, u"CanQuit"_s).toBool(), true);
        QCOMPARE(status(), u"Stopped"_s);
        QVERIFY(metadata().isEmpty());
        QCOMPARE(property(kPlayer, u"CanGoNext"_s).toBool(), false);
    }

    void aDigestIsDrivenThroughMpris()
    {
        m_bloc->add(PlaySavedQueue{digest(3), u"en"_s});
        QTRY_VERIFY_WITH_TIMEOUT(playing(u"d1"_s), 30000);
        // The controller's state and the metadata on the bus need not change at the same moment,
        // so the title is polled even though the story already plays.
        QTRY_COMPARE_WITH_TIMEOUT(metadata().value(u"xesam:title"_s).toString(), u"Story d1"_s, 5000);
        QVariantMap meta = metadata();
        QCOMPARE(meta.value(u"mpris:trackid"_s).value<QDBusObjectPath>(), MprisBridge::trackId(u"d1"_s));
        QCOMPARE(meta.value(u"xesam:artist"_s).toStringList(), QStringList{u"Wire • Tidelark"_s});
        QCOMPARE(meta.value(u"xesam:album"_s).toString(), u"Tidelark Digest"_s);
        // The length is polled too, with a longer limit, because the duration may become known
        // only after playback has begun.
        QTRY_COMPARE_WITH_TIMEOUT(metadata().value(u"mpris:length"_s).toLongLong(), 60'000'000LL, 10000);
        QCOMPARE(status(), u"Playing"_s);
        QCOMPARE(property(kPlayer, u"CanGoNext"_s).toBool(), true);
        QCOMPARE(property(kPlayer, u"CanGoPrevious"_s).toBool(), false);
        QCOMPARE(property(kPlayer, u"CanSeek"_s).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(m_log.changesNaming(u"Metadata"_s) > 0, 5000);

        // PlayPause both ways.
        call(kPlayer, u"PlayPause"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Paused, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_log.lastAnnounced(u"PlaybackStatus"_s), QVariant(u"Paused"_s), 5000);
        QCOMPARE(status(), u"Paused"_s);
        // Looks at the narration player itself, since the controller's status alone would not show
        // that the sound stopped.
        QVERIFY(m_bloc->narrationPlayer().state() != PlayerState::Playing);
        call(kPlayer, u"PlayPause"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Playing, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->narrationPlayer().state(), PlayerState::Playing, 5000);

        // Next: the session now shows the second story.
        call(kPlayer, u"Next"_s);
        QTRY_VERIFY_WITH_TIMEOUT(playing(u"d2"_s), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(metadata().value(u"mpris:trackid"_s).value<QDBusObjectPath>(),
                                  MprisBridge::trackId(u"d2"_s), 5000);
        QCOMPARE(metadata().value(u"xesam:title"_s).toString(), u"Story d2"_s);
        QCOMPARE(property(kPlayer, u"CanGoPrevious"_s).toBool(), true);

        // Seek by an offset, then to a place; each answered by Seeked.
        QTRY_VERIFY_WITH_TIMEOUT(m_bloc->state().duration > 0ms, 10000);
        // The controller counts in milliseconds and MPRIS in microseconds, hence the factors of
        // 1000 below.
        const qint64 before = m_bloc->state().position.count();
        m_log.seeks.clear();
        call(kPlayer, u"Seek"_s, {qlonglong(10'000'000)});
        QTRY_COMPARE_WITH_TIMEOUT(m_log.seeks.size(), 1, 5000);
        // The story plays on between reading the position and the seek, so 2 seconds of slack are
        // allowed. With 1200 ms read before, the announced place must lie between 11,200,000 and
        // 13,200,000 microseconds.
        QVERIFY2(m_log.seeks.first() >= (before + 10000) * 1000 && m_log.seeks.first() <= (before + 12000) * 1000,
                 qPrintable(QString::number(m_log.seeks.first())));
        QTRY_VERIFY_WITH_TIMEOUT(m_bloc->narrationPlayer().state() == PlayerState::Playing
                                     && m_bloc->state().position.count() >= before + 10000,
                                 5000);
        QVERIFY(property(kPlayer, u"Position"_s).toLongLong() >= (before + 10000) * 1000);

        call(kPlayer, u"SetPosition"_s, {QVariant::fromValue(MprisBridge::trackId(u"d2"_s)), qlonglong(30'000'000)});
        QTRY_COMPARE_WITH_TIMEOUT(m_log.seeks.size(), 2, 5000);
        // An exact match is possible here because SetPosition names an absolute place, whereas
        // Seek adds to a moving position.
        QCOMPARE(m_log.seeks.at(1), 30'000'000LL);
        QTRY_VERIFY_WITH_TIMEOUT(m_bloc->state().position >= 30000ms, 5000);
        // Another story's track id, or a place past the end, is ignored.
        call(kPlayer, u"SetPosition"_s, {QVariant::fromValue(MprisBridge::trackId(u"d1"_s)), qlonglong(5'000'000)});
        call(kPlayer, u"SetPosition"_s, {QVariant::fromValue(MprisBridge::trackId(u"d2"_s)), qlonglong(90'000'000)});
        // An ignored call gives no signal to wait for, so a fixed time has to pass. Had the 5
        // second jump been taken, there would be a third Seeked and the position would fall below
        // 30 seconds.
        QTest::qWait(500);
        QCOMPARE(m_log.seeks.size(), 2);
        QVERIFY(m_bloc->state().position >= 30000ms);

        // The last item: nothing further to go to.
        call(kPlayer, u"Next"_s);
        QTRY_VERIFY_WITH_TIMEOUT(playing(u"d3"_s), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(property(kPlayer, u"CanGoNext"_s).toBool(), false, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_log.lastAnnounced(u"CanGoNext"_s), QVariant(false), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_bloc->state().duration > 0ms, 10000);

        // Five seconds of steady play: the position moves, nothing is announced.
        QTest::qWait(500);
        // Cleared only after the duration is known and things have settled, so announcements from
        // the story's start are not counted.
        m_log.changes.clear();
        const qint64 start = m_bloc->state().position.count();
        QTest::qWait(5000);
        // Asks for 3 of the 5 seconds, leaving room for a slow machine or a short stall.
        QVERIFY(m_bloc->state().position.count() >= start + 3000);
        QCOMPARE(m_log.changes.size(), 0);
        QVERIFY(property(kPlayer, u"Position"_s).toLongLong() >= (start + 3000) * 1000);
        // Nor at any time before: the position is read, never announced.
        QCOMPARE(m_log.positionAnnouncements, 0);
    }

    void playerctlPausesAPlayingStory()
    {
        startStory();
        // The macro evaluates its expression again at each try, so playerctl is started afresh
        // until the title matches.
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({u"metadata"_s, u"title"_s}), u"Story d1"_s, 5000);
        QCOMPARE(playerctl({u"status"_s}), u"Playing"_s);
        playerctl({u"play-pause"_s});
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Paused, 5000);
        QCOMPARE(playerctl({u"status"_s}), u"Paused"_s);
        playerctl({u"play"_s});
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Playing, 5000);
    }

    void mediaKeysActAtTheWindow()
    {
        MediaKeys keys(*m_bloc);
        qApp->installEventFilter(&keys);
        QWindow window;
        // Returns whether the key was taken. A new event starts out accepted and QWindow's default
        // handler ignores it, so it stays accepted only if the filter stops it first, as the Key_A
        // check at the end shows.
        const auto press = [](QObject *target, Qt::Key key) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
            return event.isAccepted();
        };
        m_bloc->add(PlaySavedQueue{digest(2), u"en"_s});
        QTRY_VERIFY_WITH_TIMEOUT(playing(u"d1"_s), 30000);
        QVERIFY(press(&window, Qt::Key_MediaNext));
        QTRY_VERIFY_WITH_TIMEOUT(playing(u"d2"_s), 30000);
        QVERIFY(press(&window, Qt::Key_MediaTogglePlayPause));
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Paused, 5000);
        QVERIFY(press(&window, Qt::Key_MediaPlay));
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Playing, 5000);
        // Handed on from the window to an item inside it, the same key does not act twice.
        QObject insideTheWindow;
        // The result is not checked: a plain QObject leaves the event accepted whether or not a
        // filter acted. A second toggle would show as Paused after the wait.
        press(&insideTheWindow, Qt::Key_MediaTogglePlayPause);
        QTest::qWait(300);
        QCOMPARE(m_bloc->state().status, PlaybackStatus::Playing);
        QVERIFY(press(&window, Qt::Key_MediaPause));
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Paused, 5000);
        QVERIFY(press(&window, Qt::Key_MediaPrevious));
        // Checks the story alone and not playing(), because playback was paused before the key was
        // pressed.
        QTRY_VERIFY_WITH_TIMEOUT(m_bloc->state().feedItem && m_bloc->state().feedItem->id() == u"d1"_s, 15000);
        QVERIFY(press(&window, Qt::Key_MediaStop));
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Stopped, 10000);
        QVERIFY(!press(&window, Qt::Key_A));
        qApp->removeEventFilter(&keys);
    }

    void raiseBringsTheWindowBack()
    {
        m_window.showMinimized();
        // Makes sure the window really is minimized, or the check after Raise would prove nothing.
        QVERIFY(m_window.windowStates() & Qt::WindowMinimized);
        call(kRoot, u"Raise"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!(m_window.windowStates() & Qt::WindowMinimized) && m_window.isVisible(), 5000);
        call(kRoot, u"Quit"_s);
        // The counter is not reset between tests, so a Quit call in another test would upset this
        // number.
        QTRY_COMPARE_WITH_TIMEOUT(m_quits, 1, 5000);
    }

    void stopEmptiesTheSession()
    {
        startStory();
        // Metadata must be there first, so that its absence afterwards is the work of Stop.
        QTRY_VERIFY_WITH_TIMEOUT(!metadata().isEmpty(), 5000);
        call(kPlayer, u"Stop"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->state().status, PlaybackStatus::Stopped, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(status(), u"Stopped"_s, 5000);
        QVERIFY(metadata().isEmpty());
        QCOMPARE(property(kPlayer, u"CanGoNext"_s).toBool(), false);
    }

    void noSessionBusIsOneLogLine()
    {
        LogCapture logs;
        MprisBridge bridge(*m_bloc, m_media);
        // A connection name that was never opened gives a disconnected QDBusConnection. The bridge
        // published in initTestCase stays as it is meanwhile.
        QVERIFY(!bridge.publishOn(QDBusConnection(u"no-such-connection"_s)));
        QCOMPARE(logs.matching(u"[MPRIS] "_s), QStringList{u"[MPRIS] no session bus; system media controls are off"_s});
        QVERIFY(bridge.serviceName().isEmpty());
    }

    // Object path elements may hold only ASCII letters, digits and underscores, so the rows try
    // hyphens, an empty id, and accents with a slash and a space.
    void trackIdsAreValidObjectPaths_data()
    {
        QTest::addColumn<QString>("storyId");
        QTest::newRow("uuid") << u"3f2a9c1e-8b7d-4e21-9a0f-1c2d3e4f5a6b"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("unicode and slashes") << u"día/1 ü"_s;
    }
    void trackIdsAreValidObjectPaths()
    {
        QFETCH(QString, storyId);
        const QString path = MprisBridge::trackId(storyId).path();
        // QDBusObjectPath empties a path that is not valid, so getting the same text back shows
        // that it is.
        QVERIFY2(QDBusObjectPath(path).path() == path && !path.isEmpty(), qPrintable(path));
        // Stricter than validity: the bare root path "/" is refused as well.
        QVERIFY(QRegularExpression(u"^(/[A-Za-z0-9_]+)+$"_s).match(path).hasMatch());
        // Different stories need different ids, or SetPosition could not tell them apart. For the
        // empty row this compares the ids of "" and "x".
        QVERIFY(MprisBridge::trackId(storyId + u"x"_s) != MprisBridge::trackId(storyId));
    }

private:
    // Members are destroyed in reverse order, so the bridge goes before the controller, and the
    // controller before the bed, progress store, server and preferences it uses.
    TempPreferences m_prefs;
    LocalAudioServer m_server;
    LanguageStream m_languages;
    AudioPlayerHandler m_media;
    std::optional<RadioBedService> m_bed;
    std::optional<ArticleListenProgress> m_progress;
    std::optional<PlaybackBloc> m_bloc;
    std::optional<MprisBridge> m_bridge;
    QWindow m_window;
    SignalLog m_log;
    int m_quits = 0;
};

QTEST_MAIN(TestMpris)
#include "tst_mpris.moc"
