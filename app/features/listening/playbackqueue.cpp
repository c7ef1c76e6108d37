/*
 * Keeps a list of items and an index into it. start fills both, next and previous step only when
 * there is a neighbour, and moveToPlayable can leave the index equal to size(), so its result must
 * be checked before current() is called. reorder swaps in a new list and finds the current item
 * again by its id.
 */
#include "features/listening/playbackqueue.h"

#include <algorithm>

void PlaybackQueue::start(QList<FeedItem> items, int index, QString language)
{
    m_items = std::move(items);
    // Reads the size of the list just moved in, so it must follow that line. An empty list would
    // give clamp the bounds 0 and -1, which it does not allow.
    m_index = m_items.isEmpty() ? 0 : std::clamp(index, 0, size() - 1);
    m_language = std::move(language);
}

void PlaybackQueue::clear()
{
    m_items.clear();
    m_index = 0;
}

bool PlaybackQueue::next()
{
    if (!hasNext())
        return false;
    ++m_index;
    return true;
}

bool PlaybackQueue::previous()
{
    if (!hasPrevious())
        return false;
    --m_index;
    return true;
}

bool PlaybackQueue::moveToPlayable(const Filter &playable, const std::function<void(const FeedItem &)> &skipped)
{
    for (; m_index < size(); ++m_index) {
        if (playable(m_items.at(m_index)))
            return true;
        if (skipped)
            skipped(m_items.at(m_index));
    }
    return false;
}

bool PlaybackQueue::reorder(const QList<FeedItem> &items)
{
    QList<FeedItem> kept;
    for (const FeedItem &item : items) {
        if (!item.id().isEmpty())
            kept.append(item.forLanguage(m_language));
    }
    if (kept.isEmpty())
        return false;
    // Taken before m_items is replaced; it stays empty when the index is past the end. Without a
    // match, index 5 with 4 kept items becomes 3.
    const QString currentId = m_index >= 0 && m_index < size() ? m_items.at(m_index).id() : QString();
    const auto found =
        std::find_if(kept.cbegin(), kept.cend(), [&](const FeedItem &item) { return item.id() == currentId; });
    m_index = found != kept.cend() ? int(found - kept.cbegin()) : std::clamp(m_index, 0, int(kept.size()) - 1);
    m_items = std::move(kept);
    return true;
}
