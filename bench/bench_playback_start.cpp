// Start latency of a single story: from sending PlayArticleTts to the first narration position
// above zero, with the narration streamed over local HTTP by real Qt Multimedia players. The
// jingle is replaced by an instant clip so only the engine's own path is measured.
#include "../tests/support/localaudioserver.h"

#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "data/models/article.h"
#include "data/storage/articlelistenprogress.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"
#include "main/approot.h"
#include "platform/qtaudioplayer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// At file scope because the benchmark function returns nothing to main, which reads this after the
// run to choose the exit code.
bool s_failed = false; // a run stalled: the program fails instead of reporting figures

// A jingle that is over as soon as it starts: it reports itself at its end on the next turn.
class InstantClip final : public AudioPlayer
{
public:
    using AudioPlayer::AudioPlayer;
    // Returns before the clip ends: the timer fires once control is back in the event loop, so
    // whoever starts the clip can finish its own step first.
    QCoro::Task<> play(AudioSource, std::optional<double>) override
    {
        m_state = PlayerState::Playing;
        QTimer::singleShot(0, this, [this] {
            // Set before the signals, so a slot that reads state() already sees Completed; the
            // 2000 ms position equals what getDuration() gives.
            m_state = PlayerState::Completed;
            Q_EMIT positionChanged(2000ms);
            Q_EMIT completed();
        });
        co_return;
    }
    // Apart from stop(), these controls change nothing and finish without suspending, so a caller
    // awaiting them goes straight on.
    QCoro::Task<> pause() override { co_return; }
    QCoro::Task<> resume() override { co_return; }
    QCoro::Task<> stop() override
    {
        m_state = PlayerState::Stopped;
        co_return;
    }
    QCoro::Task<> seek(std::chrono::milliseconds) override { co_return; }
    QCoro::Task<> setVolume(double) override { co_return; }
    QCoro::Task<> setPlaybackRate(double) override { co_return; }
    QCoro::Task<> setReleaseMode(ReleaseMode) override { co_return; }
    QCoro::Task<> setAudioContext(AudioContext) override { co_return; }
    QCoro::Task<std::optional<std::chrono::milliseconds>> getCurrentPosition() override { co_return 2000ms; }
    QCoro::Task<std::optional<std::chrono::milliseconds>> getDuration() override { co_return 2000ms; }
    [[nodiscard]] PlayerState state() const override { return m_state; }
    void dispose() override {}

private:
    PlayerState m_state = PlayerState::Stopped;
};

QByteArray packaged(const QString &path)
{
    QFile file(u":/qt/qml/Tidelark/assets/"_s + path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Sends one story per iteration to a single PlaybackBloc and waits in a nested event loop for its
// first position above zero. The players, bed and bloc are built once, outside the loop, so their
// construction is in no sample.
void BM_PlaybackStartLatency(benchmark::State &state)
{
    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(u"tidelark.ini"_s));
    store.setBool(u"bgm_enabled"_s, false); // measure the narration alone
    LocalAudioServer server;
    server.add(u"/story.mp3"_s, packaged(u"audio/intros/intro_8.mp3"_s), "audio/mpeg");
    RadioBedService bed(
        std::make_unique<InstantClip>(u"tidelark-intro"_s), std::make_unique<QtAudioPlayer>(u"tidelark-bgm"_s),
        std::make_unique<QtAudioPlayer>(u"tidelark-opener"_s), AppRoot::current().scheduler(), store, 1);
    AudioPlayerHandler media;
    ArticleListenProgress progress(store);
    LanguageStream languages;
    // Declared last, so it is destroyed first, while the language stream, bed and stores it was
    // handed still exist.
    PlaybackBloc bloc(u"en"_s, &languages, std::make_unique<QtAudioPlayer>(u"tidelark-voice"_s), bed, media, progress,
                      store, AppRoot::current().scheduler());

    int run = 0;
    std::vector<double> samples;
    for (auto _ : state) {
        QJsonObject row;
        const QString id = u"story-%1"_s.arg(run++);
        row.insert(u"id"_s, id);
        row.insert(u"title"_s, id);
        // The id goes into the query, so each run has its own address: /story.mp3?story-0, then
        // /story.mp3?story-1.
        row.insert(u"audio_url_en"_s, QString(server.url(u"/story.mp3"_s) + u"?"_s + id));
        const FeedItem item = FeedItem::fromArticle(Article::fromMap(row), u"en"_s);

        QEventLoop loop;
        QElapsedTimer elapsed;
        bool started = false;
        const auto connection = QObject::connect(&bloc, &BlocBase::stateChanged, &loop, [&] {
            const PlaybackState &s = bloc.state();
            // The id check keeps a late state of the previous story from ending this run, and a
            // position of exactly zero does not count as started.
            if (s.feedItem && s.feedItem->id() == id && s.position > 0ms) {
                started = true;
                loop.quit();
            }
        });
        // The loop is the timer's context, so when a run ends sooner its pending timeout goes with
        // the loop and cannot reach a later run.
        QTimer::singleShot(15s, &loop, &QEventLoop::quit); // a watchdog, not a sample
        elapsed.start();
        bloc.add(PlayArticleTts{id, id, u"Bench • Tidelark"_s, QString(), u"en"_s, item});
        loop.exec();
        QObject::disconnect(connection);
        if (!started) {
            s_failed = true;
            state.SkipWithError("no narration position within 15 s");
            break;
        }
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        samples.push_back(double(elapsed.nsecsElapsed()) / 1e6);

        state.PauseTiming();
        bloc.add(StopPlayback{});
        // Events keep running for 300 ms so that the stop can be worked through before the next
        // story; the sample was taken above, so this wait is not in it.
        QEventLoop settle;
        QTimer::singleShot(300ms, &settle, &QEventLoop::quit);
        settle.exec();
        state.ResumeTiming();
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        const size_t n = samples.size();
        // An even count averages the two middle values: ten samples give the mean of samples[4]
        // and samples[5], nine give samples[4].
        state.counters["median_ms"] = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
        state.counters["max_ms"] = samples.back();
    }
}
BENCHMARK(BM_PlaybackStartLatency)->UseManualTime()->Iterations(10)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is built, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return s_failed ? 1 : 0;
}
