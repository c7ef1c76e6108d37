/*
 * Combines the digest state, the playback state and the listened ids into values a page can bind
 * to, and turns the page's actions into events for the two blocs. refresh() rebuilds the list
 * model from the digest state and m_listened, while onPlaybackState() reduces playback to three
 * flags and the last heard id. The filter, date and mix getters read the bloc's state when called,
 * so bindings stay current only through the change signals. A reorder or a removal does not touch
 * the model directly: the event goes out, and the rows follow when the digest reports a new state.
 */
#include "savedpagecontroller.h"
#include "main/approot.h"

#include "core/scheduler.h"
#include "data/storage/articlelistenprogress.h"
#include "features/feed/feedbloc.h"
#include "features/feed/feedlistmodel.h"
#include "features/listening/feedradio.h"
#include "features/listening/playbackbloc.h"
#include "features/saved/digestqueue.h"
#include "features/saved/savedbloc.h"

#include <QLocale>

using namespace Qt::StringLiterals;

SavedPageController::SavedPageController(QObject *parent)
    : SavedPageController(AppRoot::current().saved(), AppRoot::current().playback(),
                          AppRoot::current().get<ArticleListenProgress>(), AppRoot::current().scheduler(), parent)
{
}

SavedPageController::SavedPageController(SavedBloc &saved, PlaybackBloc &playback, ArticleListenProgress &progress,
                                         Scheduler &clock, QObject *parent)
    : QObject(parent)
    , m_saved(saved)
    , m_playback(playback)
    , m_progress(progress)
    , m_clock(clock)
    , m_model(new DigestListModel(this))
{
    // Must be filled before the first refresh(), which passes it on to both the digest rules and
    // the model.
    m_listened = m_progress.listenedIds();
    connect(&m_saved, &BlocBase::stateChanged, this, &SavedPageController::refresh);
    connect(&m_progress, &ArticleListenProgress::listenedIdsChanged, this, [this](const QSet<QString> &ids) {
        m_listened = ids;
        refresh();
    });
    connect(&m_playback, &BlocBase::stateChanged, this, &SavedPageController::onPlaybackState);
    // The connections above report later changes only, so both handlers run once by hand to pick
    // up whatever state the blocs already hold.
    refresh();
    onPlaybackState();
}

SavedPageController::~SavedPageController() = default;

QDate SavedPageController::today() const
{
    // The conversion comes before the date is taken, so the day is the user's local one: 23:30 UTC
    // is already the next day at UTC+2.
    return m_clock.now().toLocalTime().date();
}

// Any state but SavedLoaded yields an empty list, so the rows are cleared while a load runs or
// after it fails. The model is updated before the signals go out, because count() and
// playAllCount() read it as soon as bindings ask again.
void SavedPageController::refresh()
{
    const auto *loaded = std::get_if<SavedLoaded>(&m_saved.state());
    const QList<FeedItem> shown = loaded ? DigestQueue::shown(*loaded, today(), m_listened) : QList<FeedItem>();
    m_model->update(shown, m_listened);
    Q_EMIT viewChanged();
    Q_EMIT shownChanged();
}

void SavedPageController::onPlaybackState()
{
    const PlaybackState &s = m_playback.state();
    // Stored ahead of the early return below, since a change of story alone alters none of the
    // flags. A state without a story leaves the old id in place, so it is still there for the next
    // startInstantRadio().
    if (s.feedItem && !s.feedItem->id().isEmpty())
        m_lastHeardId = s.feedItem->id();
    const bool active = s.isDigestQueueActive;
    const bool playing = active && s.status == PlaybackStatus::Playing;
    // Preparing counts for the radio but not for m_queuePlaying, so a radio that is still
    // preparing sets the radio flag while the queue flag stays false.
    const bool radio =
        s.isFeedRadioActive && (s.status == PlaybackStatus::Playing || s.status == PlaybackStatus::Preparing);
    if (active == m_sessionActive && playing == m_queuePlaying && radio == m_radioPlaying)
        return; // position ticks change none of these
    m_sessionActive = active;
    m_queuePlaying = playing;
    m_radioPlaying = radio;
    Q_EMIT playbackChanged();
}

int SavedPageController::playAllCount() const
{
    return DigestQueue::playAllCount(m_model->itemList(), m_listened);
}

int SavedPageController::status() const
{
    // The number is the position of the active alternative in the state variant, so reordering
    // those alternatives changes what QML receives.
    return int(m_saved.state().index());
}

QString SavedPageController::errorText() const
{
    return m_saved.errorText();
}

bool SavedPageController::filterToday() const
{
    const auto *loaded = std::get_if<SavedLoaded>(&m_saved.state());
    // With nothing loaded the filter counts as today, in line with effectiveDate(), which then
    // falls back to today().
    return !loaded || loaded->currentFilter == SavedFilter::Today;
}

QDate SavedPageController::selectedDate() const
{
    const auto *loaded = std::get_if<SavedLoaded>(&m_saved.state());
    // An invalid QDate stands for "no day selected"; callers must test isValid() before using it.
    return loaded && loaded->selectedDate ? *loaded->selectedDate : QDate();
}

QDate SavedPageController::effectiveDate() const
{
    const auto *loaded = std::get_if<SavedLoaded>(&m_saved.state());
    return loaded ? DigestQueue::effectiveDay(*loaded, today()) : today();
}

int SavedPageController::mixMode() const
{
    const auto *loaded = std::get_if<SavedLoaded>(&m_saved.state());
    // The enum leaves as a plain number. reorderable() compares it with 2 and changeMixMode()
    // casts the same numbers back, so the enum's values have to stay as they are.
    return int(loaded ? loaded->queueMixMode : QueueMixMode::Recommended);
}

qint64 SavedPageController::mixSeed() const
{
    const auto *loaded = std::get_if<SavedLoaded>(&m_saved.state());
    return loaded ? loaded->mixSeed : 0;
}

QDate SavedPageController::calendarFirst() const
{
    return DigestQueue::calendarRange(m_clock.now(), effectiveDate()).first;
}

QDate SavedPageController::calendarLast() const
{
    return DigestQueue::calendarRange(m_clock.now(), effectiveDate()).last;
}

QDate SavedPageController::calendarInitial() const
{
    return DigestQueue::calendarRange(m_clock.now(), effectiveDate()).initial;
}

QVariantMap SavedPageController::calendarDays() const
{
    // One range serves all three entries, so they belong to the same instant, whereas the separate
    // calendar getters each read the clock again.
    const auto range = DigestQueue::calendarRange(m_clock.now(), effectiveDate());
    const auto parts = [](QDate d) {
        return QVariantMap{{u"year"_s, d.year()}, {u"month"_s, d.month()}, {u"day"_s, d.day()}};
    };
    return {{u"first"_s, parts(range.first)}, {u"last"_s, parts(range.last)}, {u"initial"_s, parts(range.initial)}};
}

bool SavedPageController::queueSessionActive() const
{
    return m_sessionActive;
}

bool SavedPageController::queuePlaying() const
{
    return m_queuePlaying;
}

bool SavedPageController::radioPlaying() const
{
    return m_radioPlaying;
}

QString SavedPageController::dayLabel(const QString &language) const
{
    // For 5 March and "en" this gives "Mar 5". The day comes from effectiveDate(), so the label
    // follows viewChanged rather than an argument.
    return QLocale(language).toString(effectiveDate(), u"MMM d"_s);
}

void SavedPageController::load(const QString &language)
{
    // The two loads need not finish in this order: if the listened ids change later,
    // listenedIdsChanged runs refresh() again with the new set.
    m_progress.ensureLoaded();
    m_saved.add(LoadSavedItems{language});
}

void SavedPageController::pickDate(QDate day)
{
    // pickDay() builds the date from bare numbers, and an impossible one such as 2023, 2, 30
    // becomes an invalid QDate that stops here.
    if (!day.isValid())
        return;
    // Today is sent as a filter without a date, so no fixed day is stored for it.
    if (day == today())
        m_saved.add(ChangeSavedFilter{SavedFilter::Today, std::nullopt});
    else
        m_saved.add(ChangeSavedFilter{SavedFilter::DateSelection, day});
}

void SavedPageController::changeMixMode(int mode)
{
    // The cast below checks nothing, so a number from QML outside 0 to 2 has to be turned away
    // first.
    if (mode < 0 || mode > 2)
        return;
    m_saved.add(ChangeQueueMixMode{QueueMixMode(mode)});
}

void SavedPageController::moveItem(int from, int to)
{
    if (!reorderable())
        return;
    // Both positions are rows of the list as shown. An empty result means there is no new order to
    // send.
    const auto order = DigestQueue::moved(m_model->itemList(), from, to);
    if (!order)
        return;
    // Digest and player receive the identical order, so the queue being heard keeps matching the
    // list on the page.
    m_saved.add(ReorderDigestQueue{*order});
    m_playback.add(UpdateSavedQueueOrder{*order});
}

void SavedPageController::playAll(const QString &language)
{
    const PlaybackState &s = m_playback.state();
    // Preparing is treated like playing, so a second tap while the first item is being prepared
    // pauses the session instead of starting another.
    if (s.isDigestQueueActive && (s.status == PlaybackStatus::Playing || s.status == PlaybackStatus::Preparing)) {
        m_playback.add(PausePlayback{});
        return;
    }
    if (s.isDigestQueueActive && s.status == PlaybackStatus::Paused) {
        m_playback.add(ResumePlayback{});
        return;
    }
    // Reached with no session, or with one that is neither running nor paused. The items come from
    // the rows on display, so with no digest loaded the list is empty and nothing is sent.
    const QList<FeedItem> items = DigestQueue::playAllItems(m_model->itemList(), m_listened, language);
    if (!items.isEmpty())
        m_playback.add(PlaySavedQueue{items, language});
}

QString SavedPageController::startInstantRadio(FeedBloc *feed, const QString &language)
{
    // Only a loaded feed offers stories; anything else counts as an empty one.
    QList<FeedItem> loaded;
    if (feed && feed->status() == FeedBloc::Status::Loaded && feed->items())
        loaded = feed->items()->itemList();
    // The ids are read from the progress store right after ensureLoaded(), so this does not depend
    // on listenedIdsChanged having updated m_listened.
    m_progress.ensureLoaded();
    return startInstantFeedRadio(m_playback, loaded, m_progress.listenedIds(), language, m_lastHeardId);
}

QString SavedPageController::toggleInstantRadio(FeedBloc *feed, const QString &language)
{
    // The flag also covers preparing, so the button can stop a radio that has not begun to speak.
    // A paused radio has the flag false and goes through startInstantRadio() instead of getting a
    // ResumePlayback.
    if (m_radioPlaying) {
        m_playback.add(PausePlayback{});
        return {};
    }
    return startInstantRadio(feed, language);
}

void SavedPageController::remove(const FeedItem &item)
{
    m_saved.add(ToggleSaved{item});
}
