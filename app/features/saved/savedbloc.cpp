/*
 * Holds the listener's digest as one published state and changes it through events. add() passes
 * an event to the on() overload for its type; handlers copy the shown SavedLoaded, edit the copy
 * and publish it, and the list model follows. A load joins the backend's articles with the locally
 * stored segments, then lays m_unsent and m_optimistic over them, so toggles the backend has not
 * seen survive. Handlers can interleave at a co_await, so m_session and m_loadGeneration tell
 * whether a load's result still counts.
 */
#include "savedbloc.h"

#include "core/connectivity.h"
#include "core/errortext.h"
#include "core/logging.h"
#include "data/backend/backenderrors.h"
#include "data/backend/supabaseclient.h"
#include "data/repositories/apprepository.h"
#include "data/repositories/savedsegmentsstore.h"
#include "digestorder.h"
#include "features/feed/feedlistmodel.h"

#include <QJSEngine>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QSet<QString> idSet(const QList<FeedItem> &items)
{
    QSet<QString> ids;
    for (const FeedItem &item : items)
        ids.insert(item.id());
    return ids;
}

} // namespace

SavedBloc::SavedBloc(ContentRepository &repository, SavedSegmentsStore &segments, PreferenceStore &preferences,
                     Scheduler &clock, const AuthSubscriber &subscribeAuth, QObject *parent)
    : Bloc<SavedState>(SavedInitial{}, parent)
    , m_repository(repository)
    , m_segments(segments)
    , m_preferences(preferences)
    , m_clock(clock)
    , m_model(new FeedListModel(this))
{
    // The model follows the state alone: a state other than SavedLoaded empties it, so handlers
    // never touch the model themselves.
    connect(this, &BlocBase::stateChanged, this, [this] {
        const SavedLoaded *shown = loaded();
        m_model->update(shown ? shown->savedItems : QList<FeedItem>());
    });
    if (subscribeAuth)
        addSubscription(subscribeAuth(this, [this](const AuthState &change) { onAuthChange(change); }));
}

SavedBloc::~SavedBloc() = default;

void SavedBloc::add(SavedEvent event)
{
    // Events that arrive after closing are dropped.
    if (isClosed())
        return;
    std::visit([this](auto &&e) { handle([&] { return on(std::move(e)); }); }, std::move(event));
}

bool SavedBloc::isSaved(const QString &id) const
{
    const SavedLoaded *shown = loaded();
    return shown && shown->savedIds.contains(id);
}

QString SavedBloc::errorText() const
{
    const auto *error = std::get_if<SavedError>(&state());
    return error ? error->message : QString();
}

void SavedBloc::onAuthChange(const AuthState &change)
{
    switch (change.event) {
    case AuthChangeEvent::InitialSession:
    case AuthChangeEvent::SignedIn:
    case AuthChangeEvent::TokenRefreshed: add(LoadSavedItems{m_language}); break;
    // The waiting guest save is dropped here and not in the SavedSessionReset handler, which
    // clears the rest of the session's data.
    case AuthChangeEvent::SignedOut:
        m_saveAfterSignIn.reset();
        add(SavedSessionReset{});
        break;
    default: break;
    }
}

void SavedBloc::saveAfterSignIn(const FeedItem &item)
{
    // An item without an id is ignored and leaves an earlier waiting save in place.
    if (!item.id().isEmpty())
        m_saveAfterSignIn = item;
}

QCoro::Task<> SavedBloc::on(LoadSavedItems event)
{
    // A sign-out meanwhile makes this load stale.
    const HandlerScope live(*this, &m_session);
    const QString language = event.language;
    // Loads overlap (a language switch, a sign-in); the last one asked for wins.
    const quint64 generation = ++m_loadGeneration;
    m_language = language;
    // With a digest on screen, the stories switch language at once and stay visible while the
    // fetch runs; SavedLoading is published only when there is nothing to show.
    if (const SavedLoaded *shown = loaded()) {
        m_mixMode = shown->queueMixMode;
        SavedLoaded relocalised = *shown;
        for (FeedItem &item : relocalised.savedItems)
            item = item.forLanguage(language);
        publish(std::move(relocalised));
    } else {
        // A missing preference is parsed as an empty string, so QueueMixer::parse() decides the
        // starting mode.
        m_mixMode = QueueMixer::parse(m_preferences.getString(QString::fromLatin1(kMixModeKey)).value_or(QString()));
        publish(SavedLoading{});
    }

    try {
        const QList<Article> articles = co_await live(m_repository.fetchSavedArticles());
        // Another load may have started during the wait. If loads 1 and 2 overlap and 1 answers
        // last, it holds 1 while the counter is 2, and its result is dropped.
        if (generation != m_loadGeneration) {
            logLine(u"Saved items result dropped: a newer load is running"_s);
            co_return;
        }
        // Articles saved within the last 14 days are kept, the exact cutoff moment included: at
        // noon on the 20th, one saved at noon on the 6th still shows. Articles without a valid
        // save time are kept as well. The age test is not applied to segments.
        const QDateTime cutoff = m_clock.now().addSecs(-kKeepSeconds);
        QList<FeedItem> articleItems;
        for (const Article &article : articles) {
            const auto &savedAt = article.savedAt();
            if (!savedAt || !savedAt->isValid() || *savedAt >= cutoff)
                articleItems.append(FeedItem::fromArticle(article, language));
        }
        QList<FeedItem> segmentItems;
        for (const DailySegment &segment : m_segments.load())
            segmentItems.append(FeedItem::fromSegment(segment));

        const QStringList order = m_preferences.getStringList(QString::fromLatin1(kOrderKey)).value_or(QStringList());
        // Merging comes first because applyCustomOrder() leaves stories the stored order does not
        // name in their incoming order, which here is by save time.
        QList<FeedItem> items = DigestOrder::applyCustomOrder(DigestOrder::merge(segmentItems, articleItems), order);

        // Removals the backend has not had yet stay done.
        items.removeIf(
            [this](const FeedItem &item) { return m_unsent.contains(std::pair<QString, bool>(item.id(), false)); });
        // Saves the backend did not have yet when it answered stay listed until a load finds them.
        QSet<QString> ids = idSet(items);
        // A save found in the result is confirmed and leaves m_optimistic. The rest go to the end
        // of the list, after the custom order has been applied.
        m_optimistic.removeIf([&ids](const FeedItem &item) { return ids.contains(item.id()); });
        for (const FeedItem &item : std::as_const(m_optimistic)) {
            items.append(item);
            ids.insert(item.id());
        }

        // Keep what the listener changed while the fetch ran (filter, date, mix mode, seed).
        if (const SavedLoaded *shown = loaded()) {
            SavedLoaded next = *shown;
            next.savedItems = std::move(items);
            next.savedIds = std::move(ids);
            publish(std::move(next));
        } else {
            publish(SavedLoaded{std::move(items), std::move(ids), SavedFilter::Today, std::nullopt, m_mixMode, 0});
        }
        // Only now is it known whether the account has the story already: a toggle earlier
        // could take it out instead.
        if (std::optional<FeedItem> pending = std::exchange(m_saveAfterSignIn, std::nullopt)) {
            // The exchange has already emptied m_saveAfterSignIn, so a later load cannot toggle
            // the story a second time.
            if (!isSaved(pending->id()))
                add(ToggleSaved{*pending});
        }
    } catch (const std::exception &error) {
        // A failure of an outdated load must not put an error over the newer load's state.
        if (generation != m_loadGeneration) {
            logLine(u"Saved items result dropped: a newer load is running ("_s + failureText(error) + u')');
            co_return;
        }
        logLine(u"Saved items load failed: "_s + failureText(error));
        // A digest already on screen stays there when a refresh fails.
        if (!loaded())
            publish(SavedError{u"Could not load saved articles."_s});
    }
}

QCoro::Task<> SavedBloc::on(ToggleSaved event)
{
    const HandlerScope live(*this);
    const FeedItem item = event.item;
    const QString id = item.id();
    if (id.isEmpty())
        co_return;
    // True while the item is shown without its save being settled; the outer catch uses it to
    // decide whether to take the item out.
    bool added = false;
    try {
        // A saved segment is removed from the local store without asking the backend. An unsaved
        // one that carries its segment data goes on to the ToggleSavedSegment handler; without
        // that data it continues on the article path.
        if (item.isSegment()) {
            if (isSaved(id)) {
                forgetOptimistic(id);
                removeSavedSegment(id);
                co_return;
            }
            if (item.segment()) {
                add(ToggleSavedSegment{*item.segment()});
                co_return;
            }
        }
        if (isSaved(id)) {
            // The item must leave m_optimistic too, or the next load would list it again.
            forgetOptimistic(id);
            takeOutOfState(id);
            try {
                // The story has already left the list, so the listener does not wait for the
                // backend. An unreachable backend queues the removal; another error reaches the
                // outer catch, where added is false and nothing is put back.
                co_await live(m_repository.removeSavedArticle(id)); // not rolled back: the next load shows the truth
            } catch (const NetworkException &) {
                keepUnsent(id, false);
            }
            co_return;
        }
        // The save time is set here because DigestQueue::shown() leaves out stories without one;
        // stamped now, the story appears under today at once.
        const FeedItem stamped = item.copyWith(m_clock.now());
        m_optimistic.append(stamped);
        added = true;
        addToState(stamped);
        try {
            co_await live(m_repository.saveArticle(id));
        } catch (const NetworkException &) {
            // The backend is away, not refusing: the save stays and goes out when it is back.
            keepUnsent(id, true);
        } catch (const std::exception &error) {
            // Cleared before the rollback, so that an exception thrown during it does not make the
            // outer catch roll back again.
            added = false;
            logLine(u"Toggle save persist failed: "_s + failureText(error));
            forgetOptimistic(id);
            takeOutOfState(id);
        }
    } catch (const std::exception &error) {
        logLine(u"Toggle save failed: "_s + failureText(error));
        // Never leave a phantom: an item shown but never sent to the backend goes again.
        if (added) {
            forgetOptimistic(id);
            takeOutOfState(id);
        }
    }
}

QCoro::Task<> SavedBloc::on(ToggleSavedSegment event)
{
    const DailySegment segment = event.segment;
    const QString id = segment.id();
    bool added = false;
    try {
        if (isSaved(id)) {
            forgetOptimistic(id);
            removeSavedSegment(id);
            co_return;
        }
        // The item joins m_optimistic before it is shown, so a load finishing later keeps it even
        // if it read the segment store too early.
        const FeedItem item = FeedItem::fromSegment(segment.copyWith(m_clock.now()));
        m_optimistic.append(item);
        added = true;
        // Unlike addToState(), this leaves the stored order alone. If that order is not empty and
        // does not name the segment, the next load places it after the stories that are named.
        if (const SavedLoaded *shown = loaded()) {
            SavedLoaded next = *shown;
            next.savedItems.append(item);
            next.savedIds.insert(id);
            publish(std::move(next));
        } else {
            publish(freshLoaded(item));
        }
        try {
            m_segments.save(segment);
        } catch (const std::exception &error) {
            added = false;
            logLine(u"Toggle saved segment persist failed: "_s + failureText(error));
            forgetOptimistic(id);
            takeOutOfState(id);
        }
    } catch (const std::exception &error) {
        logLine(u"Toggle saved segment failed: "_s + failureText(error));
        if (added) {
            forgetOptimistic(id);
            takeOutOfState(id);
        }
    }
    co_return;
}

void SavedBloc::on(ChangeSavedFilter event)
{
    const SavedLoaded *shown = loaded();
    if (!shown)
        return;
    SavedLoaded next = *shown;
    next.currentFilter = event.filter;
    // Without a date the earlier selectedDate stays; DigestQueue::effectiveDay() ignores it unless
    // the filter is DateSelection.
    if (event.date)
        next.selectedDate = event.date;
    publish(std::move(next));
}

void SavedBloc::on(ChangeQueueMixMode event)
{
    // Kept outside the state as well, so a digest first published later, by a load already running
    // or by a save, starts with this mode.
    m_mixMode = event.mode;
    if (const SavedLoaded *shown = loaded()) {
        SavedLoaded next = *shown;
        next.queueMixMode = event.mode;
        if (event.mode == QueueMixMode::Random) {
            // Milliseconds times 1000 leave room for the increment: at 5000 ms the seed is
            // 5000000, and a second pick in the same millisecond gets 5000001.
            qint64 seed = m_clock.now().toMSecsSinceEpoch() * 1000;
            // The clock reads whole milliseconds; two picks within one still reshuffle.
            if (seed == shown->mixSeed)
                ++seed;
            next.mixSeed = seed;
        }
        publish(std::move(next));
    }
    // The mode already applies on screen; if storing it fails, it lasts for this run only.
    try {
        m_preferences.setString(QString::fromLatin1(kMixModeKey), QueueMixer::name(event.mode));
    } catch (const std::exception &error) {
        logLine(u"Queue mix mode not stored: "_s + failureText(error));
    }
}

void SavedBloc::on(ReorderDigestQueue event)
{
    const SavedLoaded *shown = loaded();
    if (!shown)
        return;
    // The page may send just the stories of one day; reordered() adds the remaining saved ones
    // behind them, so they are not lost.
    QList<FeedItem> items = DigestOrder::reordered(event.items, shown->savedItems);
    if (items.isEmpty())
        return;
    SavedLoaded next = *shown;
    next.savedItems = std::move(items);
    // Copied out first because next is moved into publish().
    const QList<FeedItem> stored = next.savedItems;
    publish(std::move(next));
    storeOrder(stored);
}

void SavedBloc::on(SavedSessionReset)
{
    // Makes waiting loads and resends of the old session stale, so they cannot bring its stories
    // back after the reset.
    ++m_session;
    m_optimistic.clear();
    m_unsent.clear();
    // A resend dropped by the sign-out does not reach its own reset of this flag; left true, it
    // would block every later resend.
    m_sendingUnsent = false;
    publish(SavedInitial{});
}

QCoro::Task<> SavedBloc::on(SavedBackendRestored)
{
    // A sign-out meanwhile drops what was kept for the previous listener.
    const HandlerScope live(*this, &m_session);
    // One resend runs at a time; a second would send the same first entry again.
    if (m_sendingUnsent)
        co_return;
    m_sendingUnsent = true;
    while (!m_unsent.isEmpty()) {
        // Copies, not references: m_unsent can change while the request is on its way.
        const auto [id, save] = m_unsent.first();
        try {
            if (save)
                co_await live(m_repository.saveArticle(id));
            else
                co_await live(m_repository.removeSavedArticle(id));
            logLine(u"Kept "_s + (save ? u"save"_s : u"removal"_s) + u" sent: "_s + id);
        } catch (const NetworkException &error) {
            // Away again: the rest waits for the next time it answers.
            logLine(u"Kept saves wait for the backend: "_s + failureText(error));
            // The entry stays first in m_unsent, and clearing the flag lets the next
            // SavedBackendRestored try it again.
            m_sendingUnsent = false;
            co_return;
        } catch (const std::exception &error) {
            logLine(u"Kept "_s + (save ? u"save"_s : u"removal"_s) + u" refused: "_s + failureText(error));
            // A refused save is undone on screen. A refused removal needs no step here: once its
            // entry is gone, the closing load lists the story again if the backend still has it.
            if (save && isSaved(id)) {
                forgetOptimistic(id);
                takeOutOfState(id);
            }
        }
        // A toggle made while this one was on its way replaced it and still has to go.
        const qsizetype at = m_unsent.indexOf(std::pair<QString, bool>(id, save));
        // The match covers id and direction. If (x, true) was being sent and a removal of x was
        // queued meanwhile, the list holds (x, false), nothing is erased, and the loop sends the
        // removal next.
        if (at >= 0)
            m_unsent.removeAt(at);
    }
    m_sendingUnsent = false;
    // The backend now has what was sent, so this load can confirm those saves and clear them from
    // m_optimistic.
    add(LoadSavedItems{m_language});
}

void SavedBloc::keepUnsent(const QString &id, bool save)
{
    logLine(u"Backend unreachable, "_s + (save ? u"save"_s : u"removal"_s) + u" kept to send later: "_s + id);
    // The newest toggle replaces the older one and goes to the back: saves of a and b followed by
    // a removal of a leave b's save, then a's removal.
    m_unsent.removeIf([&id](const auto &entry) { return entry.first == id; });
    m_unsent.append({id, save});
}

SavedLoaded SavedBloc::freshLoaded(FeedItem item) const
{
    // Read before item is moved into the list below; afterwards its id could no longer be relied
    // on.
    const QString id = item.id();
    return SavedLoaded{{std::move(item)}, {id}, SavedFilter::Today, std::nullopt, m_mixMode, 0};
}

void SavedBloc::addToState(const FeedItem &item)
{
    const SavedLoaded *shown = loaded();
    if (!shown) {
        // The next load merges the item in; the stored order stays as it is.
        publish(freshLoaded(item));
        return;
    }
    SavedLoaded next = *shown;
    // Guards against listing a story twice; savedIds is a set and needs no such test.
    const bool listed = std::any_of(next.savedItems.cbegin(), next.savedItems.cend(),
                                    [&](const FeedItem &x) { return x.id() == item.id(); });
    if (!listed)
        next.savedItems.append(item);
    next.savedIds.insert(item.id());
    const QList<FeedItem> stored = next.savedItems;
    publish(std::move(next));
    // Stored after publishing, and storeOrder() catches its own errors, so the change on screen
    // stands either way.
    storeOrder(stored);
}

void SavedBloc::takeOutOfState(const QString &id)
{
    const SavedLoaded *shown = loaded();
    if (!shown)
        return;
    SavedLoaded next = *shown;
    next.savedItems.removeIf([&id](const FeedItem &x) { return x.id() == id; });
    next.savedIds.remove(id);
    const QList<FeedItem> stored = next.savedItems;
    publish(std::move(next));
    storeOrder(stored);
}

void SavedBloc::removeSavedSegment(const QString &id)
{
    // The store goes first: if it throws, the segment stays on screen and the calling handler logs
    // the error.
    m_segments.remove(id);
    const SavedLoaded *shown = loaded();
    if (!shown)
        return;
    SavedLoaded next = *shown;
    // The stored order keeps the id. applyCustomOrder() skips it while the segment is absent, and
    // a segment saved again can return to its old place on a later load.
    next.savedItems.removeIf([&id](const FeedItem &x) { return x.id() == id; });
    next.savedIds.remove(id);
    publish(std::move(next));
}

void SavedBloc::storeOrder(const QList<FeedItem> &items)
{
    // The order is a convenience: failing to store it must not undo a save or a removal.
    try {
        m_preferences.setStringList(QString::fromLatin1(kOrderKey), DigestOrder::idsOf(items));
    } catch (const std::exception &error) {
        logLine(u"Digest order not stored: "_s + failureText(error));
    }
}

// Goes with each removal or rollback: an entry left in m_optimistic would be appended again by the
// next load that does not find it.
void SavedBloc::forgetOptimistic(const QString &id)
{
    m_optimistic.removeIf([&id](const FeedItem &x) { return x.id() == id; });
}
