// Narration speed with the real Qt Multimedia players and a narration streamed from the local
// backend: at 2x the story's position runs about twice as fast as the clock, while the jingle
// before it plays at its own length. Runs in real time.
#include "backendnarration.h"
#include "realplayback.h"

#include "data/models/article.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Position samples of one player against the wall clock.
struct Pace
{
    QElapsedTimer clock;
    qint64 firstPosition = -1;
    qint64 firstWall = 0;
    qint64 lastPosition = 0;
    qint64 lastWall = 0;

    void sample(qint64 position)
    {
        if (position <= 0)
            return;
        if (!clock.isValid())
            clock.start();
        if (firstPosition < 0) {
            firstPosition = position;
            firstWall = clock.elapsed();
        }
        lastPosition = position;
        lastWall = clock.elapsed();
    }
    [[nodiscard]] qint64 wall() const { return lastWall - firstWall; }
    [[nodiscard]] double ratio() const
    {
        return wall() > 0 ? double(lastPosition - firstPosition) / double(wall()) : 0;
    }
};

} // namespace

class TestNarrationSpeedIntegration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void narrationPlaysFasterAndTheJingleDoesNot()
    {
        const BackendNarration narration = BackendNarration::fetch();
        QVERIFY2(narration.error.isEmpty(), qPrintable(narration.error));

        auto voice = std::make_unique<QtAudioPlayer>(u"tidelark-voice"_s, QtAudioPlayer::Pitch::Kept);
        QVERIFY2(voice->keepsPitch(), "the narration player has no tempo stage");
        RealPlayback real(std::move(voice), 5);
        RadioBedService &bed = real.bed;
        PlaybackBloc &bloc = real.bloc;
        bloc.setSpeed(2.0);

        Pace jingle;
        Pace story;
        connect(&bed.introPlayer(), &AudioPlayer::positionChanged, this,
                [&](std::chrono::milliseconds p) { jingle.sample(p.count()); });
        // The rate takes once the narration's length is known (an MP3 learns it just after it
        // starts), so the pace is taken from then on.
        bool started = false;
        connect(&bloc.narrationPlayer(), &AudioPlayer::positionChanged, this, [&](std::chrono::milliseconds p) {
            started = started || p.count() > 0;
            if (bloc.state().duration > 0ms)
                story.sample(p.count());
        });

        QJsonObject row;
        row.insert(u"id"_s, narration.id);
        row.insert(u"title"_s, narration.title);
        row.insert(u"audio_url_en"_s, narration.url);
        const FeedItem item = FeedItem::fromArticle(Article::fromMap(row), u"en"_s);
        bloc.add(PlayArticleTts{narration.title, narration.title, u"Demo • Tidelark"_s, QString(), u"en"_s, item});

        // The jingle plays first and the narration starts at its punch-in.
        QTRY_VERIFY_WITH_TIMEOUT(started, 30000);

        // 2.5 s of the (about 10 s) narration at 2x.
        QTRY_VERIFY_WITH_TIMEOUT(story.wall() >= 2500 || bloc.state().status != PlaybackStatus::Playing, 15000);
        QCOMPARE(bloc.state().status, PlaybackStatus::Playing);
        qInfo("jingle: %.2f ms per ms over %lld ms; narration at 2x: %.2f over %lld ms", jingle.ratio(), jingle.wall(),
              story.ratio(), story.wall());
        QVERIFY2(std::abs(story.ratio() - 2.0) < 0.3,
                 qPrintable(u"narration pace %1 (%2 ms of story in %3 ms)"_s.arg(story.ratio())
                                .arg(story.lastPosition - story.firstPosition)
                                .arg(story.wall())));
        QCOMPARE(bloc.state().feedItem->id(), narration.id);
        // The jingle (about 2 s, its tail under the narration's start) played at its own pace.
        QVERIFY2(jingle.wall() >= 1500, qPrintable(u"jingle sampled over %1 ms"_s.arg(jingle.wall())));
        QVERIFY2(std::abs(jingle.ratio() - 1.0) < 0.15, qPrintable(u"jingle pace %1"_s.arg(jingle.ratio())));

        // Slowed down while it plays: the narration follows at once.
        bloc.setSpeed(1.0);
        Pace after;
        connect(&bloc.narrationPlayer(), &AudioPlayer::positionChanged, this,
                [&](std::chrono::milliseconds p) { after.sample(p.count()); });
        QTRY_VERIFY_WITH_TIMEOUT(after.wall() >= 1500 || bloc.state().status != PlaybackStatus::Playing, 10000);
        qInfo("narration back at 1x: %.2f over %lld ms", after.ratio(), after.wall());
        QVERIFY2(std::abs(after.ratio() - 1.0) < 0.15, qPrintable(u"pace after slowing %1"_s.arg(after.ratio())));

        bloc.add(StopPlayback{});
        QTRY_COMPARE_WITH_TIMEOUT(bloc.state().status, PlaybackStatus::Stopped, 10000);
    }
};

QTEST_MAIN(TestNarrationSpeedIntegration)
#include "tst_narrationspeed_integration.moc"
