/*
 * Derives what the digest page shows and plays from a SavedLoaded state, the day and the set of
 * heard ids. shown() picks the day through effectiveDay(), and its result is the list that
 * playAllCount(), playAllItems() and moved() are meant to work on. Nothing is kept between calls.
 */
#include "digestqueue.h"

#include "savedbloc.h"

#include <algorithm>
#include <iterator>

namespace DigestQueue {

QDate effectiveDay(const SavedLoaded &state, QDate today)
{
    // selectedDate can outlive the filter that set it, so the filter is tested too.
    if (state.currentFilter == SavedFilter::DateSelection && state.selectedDate && state.selectedDate->isValid())
        return *state.selectedDate;
    return today;
}

QList<FeedItem> shown(const SavedLoaded &state, QDate today, const QSet<QString> &listened)
{
    const QDate day = effectiveDay(state, today);
    QList<FeedItem> dayItems;
    for (const FeedItem &item : state.savedItems) {
        const auto &savedAt = item.savedAt();
        if (savedAt && savedAt->isValid() && savedAt->toLocalTime().date() == day)
            dayItems.append(item);
    }
    // The seed is 64-bit; the mixer's generator takes 32 bits of it.
    const QList<FeedItem> mixed = QueueMixer::apply(dayItems, state.queueMixMode, std::uint32_t(state.mixSeed));
    // Two passes over the mixed list keep its order within both groups: a, b, c with a heard
    // becomes b, c, a.
    QList<FeedItem> out;
    out.reserve(mixed.size());
    std::copy_if(mixed.cbegin(), mixed.cend(), std::back_inserter(out),
                 [&](const FeedItem &item) { return !listened.contains(item.id()); });
    std::copy_if(mixed.cbegin(), mixed.cend(), std::back_inserter(out),
                 [&](const FeedItem &item) { return listened.contains(item.id()); });
    return out;
}

int playAllCount(const QList<FeedItem> &shown, const QSet<QString> &listened)
{
    const auto unlistened = std::count_if(shown.cbegin(), shown.cend(),
                                          [&](const FeedItem &item) { return !listened.contains(item.id()); });
    // Must follow the same fallback as playAllItems(), or the banner's number would differ from
    // what plays. Three shown with one heard gives 2; all three heard gives 3.
    return unlistened > 0 ? int(unlistened) : int(shown.size());
}

QList<FeedItem> playAllItems(const QList<FeedItem> &shown, const QSet<QString> &listened, const QString &language)
{
    QList<FeedItem> out;
    for (const FeedItem &item : shown) {
        if (!listened.contains(item.id()))
            out.append(item.forLanguage(language));
    }
    // Nothing unheard was found, so the whole list is played again; an empty shown list stays
    // empty.
    if (out.isEmpty()) {
        for (const FeedItem &item : shown)
            out.append(item.forLanguage(language));
    }
    return out;
}

std::optional<QList<FeedItem>> moved(const QList<FeedItem> &shown, int from, int to)
{
    const int size = int(shown.size());
    // Here to is the item's final index: moving 0 to 2 in a, b, c gives b, c, a.
    if (from < 0 || from >= size || to < 0 || to >= size || from == to)
        return std::nullopt;
    QList<FeedItem> out = shown;
    out.move(from, to);
    return out;
}

CalendarRange calendarRange(const QDateTime &now, QDate effective)
{
    const QDate last = now.toLocalTime().date();
    const QDate first = last.addDays(-kCalendarDays);
    // With today the 20th, first is the 6th; an effective day of the 1st opens on the 6th, and an
    // invalid one on the 20th.
    const QDate initial = effective.isValid() ? std::clamp(effective, first, last) : last;
    return {first, last, initial};
}

} // namespace DigestQueue
