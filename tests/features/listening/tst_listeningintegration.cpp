// Real Qt Multimedia players: packaged jingles and beds from the application's assets, and
// narrations streamed over HTTP from a server inside this test. Runs in real time.
#include "localaudioserver.h"
#include "main/approot.h"
#include "realplayback.h"
#include "testsupport.h"

#include "data/models/article.h"
#include "data/storage/articlelistenprogress.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"
#include "features/profile/languagebloc.h"
#include "platform/qtaudioplayer.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Reads an asset out of the application's Qt resources, so the local server can serve real audio
// without files on disk. A missing asset ends the whole run through qFatal, since later playback
// checks would otherwise fail with a less telling message.
QByteArray packaged(const QString &path)
{
    QFile file(u":/qt/qml/Tidelark/assets/"_s + path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing packaged asset %s", qPrintable(path));
    return file.readAll();
}

FeedItem streamedStory(const QString &id, const QString &url)
{
    QJsonObject row;
    row.insert(u"id"_s, id);
    row.insert(u"title"_s, QString(u"Story "_s + id));
    // Filled only for English, so these stories have narration when the queue is started in "en".
    row.insert(u"audio_url_en"_s, url);
    return FeedItem::fromArticle(Article::fromMap(row), u"en"_s);
}

} // namespace

class TestListeningIntegration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt's standard writable locations are redirected to test folders, so a run does not touch the
    // user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void packagedJinglePlaysThrough()
    {
        QtAudioPlayer player(u"tidelark-intro"_s);
        // The largest position is kept, because a player may report 0 again when it finishes and a
        // poll could then miss that it ever moved.
        qint64 furthest = 0;
        bool completed = false;
        connect(&player, &AudioPlayer::positionChanged, this,
                [&](std::chrono::milliseconds p) { furthest = std::max<qint64>(furthest, p.count()); });
        connect(&player, &AudioPlayer::completed, this, [&] { completed = true; });
        // Runs the event loop until the coroutine returned by play() has finished, so the Playing
        // check below does not race with loading.
        QCoro::waitFor(player.play(AudioSource::asset(u"audio/intros/intro_1.wav"_s), 0.9));
        QCOMPARE(player.state(), PlayerState::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(furthest > 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(completed, 8000);
        QCOMPARE(player.state(), PlayerState::Completed);
    }

    void streamedQueuePlaysBothItemsAndStopSilences()
    {
        // Declared before the playback so that it is destroyed after it; the players can then
        // still reach their addresses while they are being torn down.
        LocalAudioServer server;
        server.add(u"/q1.mp3"_s, packaged(u"audio/intros/intro_6.mp3"_s), "audio/mpeg");
        server.add(u"/q2.mp3"_s, packaged(u"audio/intros/intro_7.mp3"_s), "audio/mpeg");
        RealPlayback real(std::make_unique<QtAudioPlayer>(u"tidelark-voice"_s), 3);
        RadioBedService &bed = real.bed;
        ArticleListenProgress &progress = real.progress;
        PlaybackBloc &bloc = real.bloc;

        bloc.add(PlaySavedQueue{
            {streamedStory(u"q1"_s, server.url(u"/q1.mp3"_s)), streamedStory(u"q2"_s, server.url(u"/q2.mp3"_s))},
            u"en"_s});
        // Position must be above zero too, since the Playing status alone does not show that audio
        // of this item is moving. The feedItem test comes before its use because the state may
        // hold none.
        const auto playingItem = [&](const QString &id) {
            const PlaybackState &s = bloc.state();
            return s.status == PlaybackStatus::Playing && s.feedItem && s.feedItem->id() == id && s.position > 0ms;
        };
        QTRY_VERIFY_WITH_TIMEOUT(playingItem(u"q1"_s), 20000);
        QCOMPARE(bloc.narrationPlayer().state(), PlayerState::Playing);
        // Item 1 completes on its own and the queue moves to item 2.
        QTRY_VERIFY_WITH_TIMEOUT(playingItem(u"q2"_s), 20000);
        // Positions count from 0, so the second item is 1.
        QCOMPARE(bloc.state().queuePosition, std::optional<int>(1));
        // Nobody skipped the first story; it was marked by playing to its end.
        QVERIFY(progress.isListened(u"q1"_s));
        // Two files need at least two requests. The exact number is left open because a media
        // backend may fetch one file in several requests.
        QVERIFY(server.requestCount() >= 2);

        bloc.add(StopPlayback{});
        QTRY_COMPARE_WITH_TIMEOUT(bloc.state().status, PlaybackStatus::Stopped, 10000);
        // Stopped in the controller's state is not enough: the voice, jingle, bed and opener are
        // separate players, and each one could go on sounding by itself.
        for (AudioPlayer *player : {&bloc.narrationPlayer(), &bed.introPlayer(), &bed.bedPlayer(), &bed.openerPlayer()})
            QVERIFY2(player->state() != PlayerState::Playing, qPrintable(player->playerId()));
    }

    // The run's own controllers, as the program wires them: a new interface language reaches
    // the playback controller, which cuts the story that was playing in the old one.
    void interfaceLanguageChangeReachesTheRunsPlayback()
    {
        m_runStore.emplace(); // the run's store, kept while the run's controllers may use it
        LocalAudioServer server;
        server.add(u"/story.wav"_s, silentWav(60), "audio/wav");
        LanguageBloc &language = AppRoot::current().language();
        PlaybackBloc &playback = AppRoot::current().playback();
        // The switch to "es" below means something only if the run still starts in "en"; a test
        // that changed the language earlier would break this one.
        QCOMPARE(language.languageCode(), u"en"_s);

        const FeedItem story = streamedStory(u"s1"_s, server.url(u"/story.wav"_s));
        playback.add(PlayArticleTts{story.id(), story.title(), u"Wire • Tidelark"_s, QString(), u"en"_s, story});
        // The story must really be sounding before the language changes, otherwise a stop would
        // prove nothing about cutting a running narration.
        QTRY_VERIFY_WITH_TIMEOUT(playback.state().status == PlaybackStatus::Playing && playback.state().position > 0ms,
                                 20000);

        language.setLanguage(u"es"_s);
        QTRY_COMPARE_WITH_TIMEOUT(playback.state().status, PlaybackStatus::Stopped, 10000);
        // Checks the player as well as the state, so a controller that only reports the stop does
        // not pass.
        QVERIFY(playback.narrationPlayer().state() != PlayerState::Playing);
    }

private:
    std::optional<TempPreferences> m_runStore;
};

// QTEST_MAIN chooses the application class by the Qt modules that are linked, whereas the guiless
// variant creates a plain QCoreApplication.
QTEST_MAIN(TestListeningIntegration)
#include "tst_listeningintegration.moc"
