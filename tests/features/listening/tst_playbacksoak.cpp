/*
 * Drives the playback controller and the radio bed through random event sequences, using fake
 * audio players on a manually advanced scheduler, and checks their state as it goes. The test slot
 * builds one catalogue and one preference store, then creates a fresh Soak per seed. Each Soak
 * draws player timings and faults, fires events and advances virtual time, then lets everything
 * settle and closes the controller. Failure text and step names go back through Sequence, while
 * the Coverage counters add up over all seeds and are tested at the end.
 */
#include "listeningrig.h"

#include "features/listening/seededrandom.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Thousands of seeded random sequences of listener events and player outcomes, with the
// controller's invariants checked after every step: 2,000 seeds in the test run,
// bench/bench_playback_soak.sh runs 50,000. Every failing seed is printed with the line that
// replays it (TIDELARK_SOAK_SEED=<seed>; its steps are then printed). TIDELARK_SOAK_COUNT and
// TIDELARK_SOAK_FIRST choose other windows of seeds.
namespace {

// Sets both the catalogue size and the range of the random story picks, so the two can't drift
// apart. The last index, 5, is the story without narration.
constexpr int kStories = 6;

struct Catalogue
{
    QList<FeedItem> stories; // s0..s4 narrated in en and es, s5 in no language
};

// How often the checks saw each situation, so a soak that stops exercising anything shows.
struct Coverage
{
    // Counts calls of check(), not events: a passing seed adds one for each random step plus 40
    // while settling. The other counters are shares of this number.
    int steps = 0;
    int narrationAudible = 0;
    int paused = 0;
    int queueRunning = 0;
    int bedAudible = 0;
};

// Shared between the test slot and one Soak: the slot fills in the first four fields, the Soak
// writes failure and steps. It is held by reference, so it must outlive the Soak.
struct Sequence
{
    Coverage &coverage;
    std::uint32_t seed;
    bool verbose;
    const Catalogue &catalogue;
    QString failure;
    QStringList steps;
};

// A story with no narration in the language gives an empty string, which the constructor uses to
// skip it when handing out faults.
QString urlOf(const FeedItem &item, const QString &language)
{
    return item.audioUrlFor(language).value_or(QString());
}

// One seed's run against a controller of its own. The random draws never depend on the
// controller's state, so a seed fixes its list of events. Adding, removing or reordering a draw
// changes what the existing seeds stand for.
class Soak
{
public:
    Soak(Sequence &seq, PreferenceStore &store)
        : m_seq(seq)
        , m_store(store)
        , m_random(seq.seed)
    {
        auto make = [this](const QString &id) {
            auto p = std::make_unique<FakeAudioPlayer>(id, m_scheduler);
            p->tick = 250ms;
            return p;
        };
        auto intro = make(u"tidelark-intro"_s), bedPlayer = make(u"tidelark-bgm"_s),
             opener = make(u"tidelark-opener"_s), voice = make(u"tidelark-voice"_s);
        // The raw pointers must be taken before the unique_ptrs are moved into the bed and the
        // controller below, as they are the only way left to reach the players.
        m_intro = intro.get();
        m_bedPlayer = bedPlayer.get();
        m_opener = opener.get();
        m_voice = voice.get();
        // Lengths vary by seed: intro 1200 to 2699 ms, opener 1000 to 5999 ms, narration 2000 to
        // 10999 ms. The narration also takes up to 399 ms to load, which leaves room for events to
        // arrive during a load.
        m_intro->defaultLength = std::chrono::milliseconds(1200 + m_random.below(1500));
        m_opener->defaultLength = std::chrono::milliseconds(1000 + m_random.below(5000));
        m_voice->defaultLength = std::chrono::milliseconds(2000 + m_random.below(9000));
        m_voice->loadDelay = std::chrono::milliseconds(m_random.below(400));
        // In about one seed in eight every intro jingle fails, so the bed has to cope without an
        // intro.
        if (m_random.below(8) == 0) {
            for (const QString &jingle : RadioBedService::introJingles())
                m_intro->failingSources.insert(jingle);
        }
        for (const FeedItem &item : seq.catalogue.stories) {
            for (const QString &language : {u"en"_s, u"es"_s}) {
                const QString url = urlOf(item, language);
                if (url.isEmpty())
                    continue;
                // Each narration gets at most one fault, with a chance of one in ten per kind, so
                // about seven in ten play normally. The fault belongs to the URL and lasts for the
                // whole sequence: playing the story again meets it again.
                switch (m_random.below(10)) {
                case 0: m_voice->failingSources.insert(url); break;
                case 1: m_voice->hangingSources.insert(url); break;
                case 2: m_voice->silentSources.insert(url); break;
                default: break;
                }
            }
        }
        m_bed = std::make_unique<RadioBedService>(std::move(intro), std::move(bedPlayer), std::move(opener),
                                                  m_scheduler, store, seq.seed);
        m_bloc = std::make_unique<PlaybackBloc>(u"en"_s, &m_languages, std::move(voice), *m_bed, m_media, m_progress,
                                                store, m_scheduler);
        m_progress.ensureLoaded();
    }
    // The controller holds a reference to the bed, so it goes first. The fake players belong to
    // these two objects, so hung loads must be released before either reset, while the raw
    // pointers are still valid. After a full run() this is the second close().
    ~Soak()
    {
        // Waits still running end on virtual time before anything goes, so their coroutine
        // frames finish and are freed.
        m_bloc->close();
        for (FakeAudioPlayer *player : {m_intro, m_bedPlayer, m_opener, m_voice})
            player->releaseHung();
        m_scheduler.advance(std::chrono::minutes(1));
        m_bloc.reset();
        m_scheduler.advance(std::chrono::minutes(1));
        m_bed.reset();
        m_scheduler.advance(std::chrono::minutes(1));
    }

    bool run()
    {
        // Between 10 and 49 random events.
        const int steps = 10 + int(m_random.below(40));
        for (int i = 0; i < steps; ++i) {
            act();
            // Half the events arrive in the same instant as the one before, to interleave handlers.
            m_scheduler.advance(std::chrono::milliseconds(m_random.below(2) == 0 ? 0 : m_random.below(3000)));
            if (!check(u"step %1"_s.arg(i)))
                return false;
        }
        // Left alone, everything ends: stories complete, failures are skipped, the bed stops.
        for (int i = 0; i < 40; ++i) {
            // Forty slices of 5 s give 200 s of virtual time with the invariants checked after
            // each slice. A queue made here has at most five stories of under 11 s each, so it has
            // ample time to play out.
            m_scheduler.advance(5s);
            if (!check(u"settling"_s))
                return false;
        }
        if (!checkSettled())
            return false;

        // The spy is in place before close(), so a state published by close() itself also counts
        // as a failure.
        QSignalSpy spy(m_bloc.get(), &BlocBase::stateChanged);
        m_bloc->close();
        // Events, language changes and player signals keep coming after the close. The checks that
        // follow want no state change and no sound from them.
        for (int i = 0; i < 10; ++i) {
            act();
            m_scheduler.advance(std::chrono::milliseconds(m_random.below(3000)));
        }
        m_scheduler.advance(60s);
        if (spy.count() != 0)
            return fail(u"published after close"_s);
        if (m_voice->isAudible() || m_bedPlayer->isAudible() || m_opener->isAudible())
            return fail(u"sound after close"_s);
        return true;
    }

private:
    // One to five stories picked with replacement, so a queue can hold the same story twice and
    // can include the one without narration.
    QList<FeedItem> someStories()
    {
        QList<FeedItem> out;
        const int n = 1 + int(m_random.below(5));
        for (int i = 0; i < n; ++i)
            out << m_seq.catalogue.stories.at(int(m_random.below(kStories)));
        return out;
    }
    QString someLanguage() { return m_random.below(3) == 0 ? u"es"_s : u"en"_s; }

    // Performs one of 17 equally likely draws, where playing a story takes two of them and 16 is
    // the wait. Anything that draws from m_random here must do so whatever the controller's state,
    // or a seed would no longer give a fixed list of events.
    void act()
    {
        const auto op = m_random.below(17);
        QString name;
        switch (op) {
        case 0:
        case 1: {
            const FeedItem item = m_seq.catalogue.stories.at(int(m_random.below(kStories)));
            const QString language = someLanguage();
            name = u"play "_s + item.id() + u" "_s + language;
            m_bloc->add(playStory(item, language));
            break;
        }
        case 2:
            name = u"saved queue"_s;
            m_bloc->add(PlaySavedQueue{someStories(), someLanguage()});
            break;
        case 3:
            name = u"feed radio"_s;
            m_bloc->add(PlayFeedRadioQueue{someStories(), someLanguage()});
            break;
        case 4:
            name = u"pause"_s;
            m_bloc->add(PausePlayback{});
            break;
        case 5:
            name = u"resume"_s;
            m_bloc->add(ResumePlayback{});
            break;
        case 6: {
            // Targets run from -2000 to 13999 ms, so some lie before the start and some past the
            // end of even the longest narration. The cast to a signed type comes before the
            // subtraction, so a draw of 500 gives -1500 rather than a huge unsigned number.
            const auto to = std::chrono::milliseconds(qint64(m_random.below(16000)) - 2000);
            name = u"seek %1"_s.arg(to.count());
            m_bloc->add(SeekPlayback{to});
            break;
        }
        case 7:
            name = u"next"_s;
            m_bloc->add(PlayNext{});
            break;
        case 8:
            name = u"previous"_s;
            m_bloc->add(PlayPrevious{});
            break;
        case 9:
            name = u"reorder"_s;
            // The new order is drawn without looking at the current queue, so it can drop stories,
            // repeat them or bring in others.
            m_bloc->add(UpdateSavedQueueOrder{someStories()});
            break;
        case 10:
            name = u"stop"_s;
            m_bloc->add(StopPlayback{});
            break;
        case 11:
            name = u"hard stop"_s;
            m_bloc->add(HardStopPlayback{});
            break;
        case 12: {
            // The codes include one without narration in the catalogue and one with a region
            // suffix, besides the two that are narrated.
            static const QStringList codes{u"en"_s, u"es"_s, u"uk"_s, u"en-US"_s};
            const QString code = codes.at(int(m_random.below(4)));
            name = u"language "_s + code;
            m_languages.push(code);
            break;
        }
        case 13:
            name = u"completion"_s;
            // Emitted whatever the voice is doing, so the controller can get a completion while
            // paused, stopped or still loading.
            Q_EMIT m_voice->completed();
            break;
        case 14:
            name = u"cut"_s;
            m_bloc->cutPlaybackImmediate();
            break;
        case 15:
            name = u"release hung"_s;
            m_voice->releaseHung();
            break;
        default:
            name = u"wait"_s;
            m_scheduler.advance(std::chrono::milliseconds(m_random.below(15000)));
            break;
        }
        // Recorded after the event has been carried out, so for a wait the time printed is the one
        // at its end.
        m_seq.steps << name;
        if (m_seq.verbose)
            qInfo("  %lld ms: %s", qint64(m_start.msecsTo(m_scheduler.now())), qPrintable(name));
    }

    // Stores the message for the test slot and returns false, so callers can write "return
    // fail(...)". Each arg() call fills the lowest numbered places left, so the calls must stay in
    // the order of the numbers.
    bool fail(const QString &what)
    {
        const PlaybackState &s = m_bloc->state();
        m_seq.failure = u"seed %1: %2 after [%3] (status %4, queue %5/%6, voice %7 %8)"_s.arg(m_seq.seed)
                            .arg(what, m_seq.steps.join(u", "_s))
                            .arg(int(s.status))
                            .arg(m_bloc->queueIndex())
                            .arg(m_bloc->queue().size())
                            .arg(playerStateName(m_voice->state()), m_voice->source().location);
        return false;
    }

    // Runs after each step and must hold at any instant, including in the middle of a load or a
    // fade. Coverage is counted before the first test, so a failing step is counted too.
    bool check(const QString &when)
    {
        const PlaybackState &s = m_bloc->state();
        Coverage &c = m_seq.coverage;
        ++c.steps;
        c.narrationAudible += m_voice->isAudible();
        c.paused += s.status == PlaybackStatus::Paused;
        c.queueRunning += s.isDigestQueueActive;
        c.bedAudible += m_bedPlayer->isAudible();
        if (s.status != PlaybackStatus::Stopped && s.status != PlaybackStatus::Paused
            && s.status != PlaybackStatus::Playing)
            return fail(when + u": unexpected status"_s);
        if (m_voice->isAudible()) {
            if (s.status != PlaybackStatus::Playing)
                return fail(when + u": narration audible while not playing"_s);
            // Compares URLs rather than story ids, so the right story in the wrong language fails
            // as well.
            if (!s.feedItem || urlOf(*s.feedItem, s.languageCode) != m_voice->source().location)
                return fail(when + u": the audible narration is not the story shown"_s);
        }
        if (m_bed->isHalted() && m_bedPlayer->isAudible())
            return fail(when + u": bed audible while halted"_s);
        // A position needs a length with it and must be below it: with length 3, positions 0 to 2
        // pass and 3 fails. No position at all is fine.
        if (s.queuePosition && (*s.queuePosition < 0 || !s.queueLength || *s.queuePosition >= *s.queueLength))
            return fail(when + u": queue position outside the queue"_s);
        // The index may stand one past the end while the end-of-queue stop fades the bed out.
        if (!m_bloc->queue().isEmpty() && (m_bloc->queueIndex() < 0 || m_bloc->queueIndex() > m_bloc->queue().size()))
            return fail(when + u": queue index outside the queue"_s);
        return true;
    }

    // Stricter than check(): after the quiet period sound is no longer allowed when stopped or
    // paused, and playing is allowed in one case only.
    bool checkSettled()
    {
        const PlaybackState &s = m_bloc->state();
        const bool anything =
            m_voice->isAudible() || m_bedPlayer->isAudible() || m_intro->isAudible() || m_opener->isAudible();
        switch (s.status) {
        case PlaybackStatus::Stopped:
            if (anything)
                return fail(u"sound after settling stopped"_s);
            break;
        case PlaybackStatus::Paused:
            if (anything)
                return fail(u"sound after settling paused"_s);
            break;
        case PlaybackStatus::Playing:
            // Only a stream stuck at zero (retried once, as designed) keeps a session "playing".
            if (!m_voice->silentSources.contains(m_voice->source().location))
                return fail(u"still playing after settling"_s);
            break;
        default: return fail(u"unexpected status after settling"_s);
        }
        return true;
    }

    Sequence &m_seq;
    PreferenceStore &m_store;
    SeededRandom m_random;
    // Declared before the bed and the controller because their players refer to it. Members are
    // destroyed in reverse order, so it outlives them.
    ManualScheduler m_scheduler;
    QDateTime m_start = m_scheduler.now();
    LanguageStream m_languages;
    AudioPlayerHandler m_media;
    std::unique_ptr<ArticleListenProgress> m_progressHolder;
    // The initialiser fills m_progressHolder and binds to the object it now owns. The holder must
    // therefore be declared first, or the assignment would reach a pointer not yet constructed.
    ArticleListenProgress &m_progress = *(m_progressHolder = std::make_unique<ArticleListenProgress>(m_store));
    // These four don't own anything: the first three players belong to m_bed and the voice to
    // m_bloc. They dangle once their owner is reset.
    FakeAudioPlayer *m_intro = nullptr;
    FakeAudioPlayer *m_bedPlayer = nullptr;
    FakeAudioPlayer *m_opener = nullptr;
    FakeAudioPlayer *m_voice = nullptr;
    std::unique_ptr<RadioBedService> m_bed;
    std::unique_ptr<PlaybackBloc> m_bloc;
};

} // namespace

class TestPlaybackSoak : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void randomSequencesKeepInvariants()
    {
        VirtualTime time;
        // The listened-progress store writes through on every mark: keep it in memory-backed
        // storage where there is some.
        QTemporaryDir dir(QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/tidelark-soak-XXXXXX"_s
                                                       : QDir::tempPath() + u"/tidelark-soak-XXXXXX"_s);
        PreferenceStore store(dir.filePath(u"tidelark.ini"_s));
        Coverage coverage;
        Catalogue catalogue;
        for (int i = 0; i < kStories - 1; ++i)
            catalogue.stories << story(u"s%1"_s.arg(i), true, true);
        catalogue.stories << story(u"s%1"_s.arg(kStories - 1), false, false);

        const QByteArray only = qgetenv("TIDELARK_SOAK_SEED");
        std::optional<LogCapture> quiet; // the console stays readable, except when replaying one seed
        if (only.isEmpty())
            quiet.emplace();
        const int count = qEnvironmentVariableIsSet("TIDELARK_SOAK_COUNT")
                              ? qEnvironmentVariableIntValue("TIDELARK_SOAK_COUNT")
                              : 2000;
        // TIDELARK_SOAK_FIRST moves the window of seeds for longer runs.
        std::uint32_t first = qEnvironmentVariableIsSet("TIDELARK_SOAK_FIRST")
                                  ? std::uint32_t(qEnvironmentVariableIntValue("TIDELARK_SOAK_FIRST"))
                                  : 1;
        // The window includes both ends: first 2001 with a count of 2000 gives last 4000. A count
        // that isn't a number reads as 0, so with the default first seed nothing runs and the
        // coverage checks at the end fail.
        std::uint32_t last = first + std::uint32_t(count) - 1;
        if (!only.isEmpty())
            first = last = only.toUInt();
        // Every seed runs; each failing one is printed with the line that replays it.
        QStringList failures;
        QElapsedTimer clock;
        clock.start();
        for (std::uint32_t seed = first; seed <= last; ++seed) {
            // Filled by position, so the values must follow the field order of Sequence.
            Sequence seq{coverage, seed, !only.isEmpty(), catalogue, {}, {}};
            bool ok = false;
            {
                // The inner block ends the Soak, with its draining of waits, before the result is
                // looked at and the next seed begins.
                Soak soak(seq, store);
                ok = soak.run();
            }
            if (!ok) {
                failures << seq.failure;
                qWarning("FAILED %s\n  replay: TIDELARK_SOAK_SEED=%u %s", qPrintable(seq.failure), seed,
                         qPrintable(QCoreApplication::applicationFilePath()));
            }
        }
        qInfo("%u seeds in %lld ms, %lld failed; %d checks: narration audible in %d, paused in %d, "
              "queue session in %d, bed audible in %d",
              last - first + 1, clock.elapsed(), qsizetype(failures.size()), coverage.steps, coverage.narrationAudible,
              coverage.paused, coverage.queueRunning, coverage.bedAudible);
        QVERIFY2(failures.isEmpty(), qPrintable(u"%1 failing seeds:\n"_s.arg(failures.size()) + failures.join(u'\n')));
        // A single replayed seed may well miss some situations, so coverage is only required of a
        // window of seeds.
        if (only.isEmpty()) {
            // Narration must be audible in more than one check in fifty. All seeds have passed by
            // here, each with 50 to 89 checks, so 2,000 seeds make at least 100,000 checks and
            // need more than 2,000 with audible narration.
            QVERIFY(coverage.narrationAudible > coverage.steps / 50);
            QVERIFY(coverage.paused > 0 && coverage.queueRunning > 0 && coverage.bedAudible > 0);
        }
    }
};

// Uses a core application without a GUI, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPlaybackSoak)
#include "tst_playbacksoak.moc"
