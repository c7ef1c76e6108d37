/*
 * Puts items into listening order and converts the mix mode to and from its text name. Random
 * shuffles a copy with a generator seeded by the caller, while Recommended separates segments from
 * articles and interleaves them. parse falls back to Recommended for a name it does not know.
 */
#include "queuemixer.h"

#include "features/listening/seededrandom.h"

using namespace Qt::StringLiterals;

namespace QueueMixer {

QList<FeedItem> apply(const QList<FeedItem> &items, QueueMixMode mode, std::uint32_t seed)
{
    if (items.size() <= 1)
        return items;
    switch (mode) {
    case QueueMixMode::AsAdded: return items;
    case QueueMixMode::Random: {
        QList<FeedItem> shuffled = items;
        SeededRandom random(seed);
        // Fisher-Yates shuffle from the end; i + 1 counts the places still open, the item's own
        // included.
        for (qsizetype i = shuffled.size() - 1; i > 0; --i)
            shuffled.swapItemsAt(i, qsizetype(random.below(std::uint32_t(i + 1))));
        return shuffled;
    }
    case QueueMixMode::Recommended: break;
    }
    QList<FeedItem> segments;
    QList<FeedItem> articles;
    for (const FeedItem &item : items)
        (item.isSegment() ? segments : articles).append(item);
    if (segments.isEmpty())
        return articles;
    if (articles.isEmpty())
        return segments;
    QList<FeedItem> mixed;
    mixed.reserve(items.size());
    qsizetype a = 0;
    qsizetype s = 0;
    // Two articles, then one segment, each group keeping its order: articles A B C D E and
    // segments X Y give A B X C D Y E. Once one group runs out, the rest of the other follows.
    while (a < articles.size() || s < segments.size()) {
        for (int k = 0; k < 2 && a < articles.size(); ++k)
            mixed.append(articles.at(a++));
        if (s < segments.size())
            mixed.append(segments.at(s++));
    }
    return mixed;
}

QueueMixMode parse(const QString &name)
{
    if (name == u"random"_s)
        return QueueMixMode::Random;
    if (name == u"asAdded"_s)
        return QueueMixMode::AsAdded;
    return QueueMixMode::Recommended;
}

QString name(QueueMixMode mode)
{
    switch (mode) {
    case QueueMixMode::Random: return u"random"_s;
    case QueueMixMode::AsAdded: return u"asAdded"_s;
    case QueueMixMode::Recommended: break;
    }
    return u"recommended"_s;
}

} // namespace QueueMixer
