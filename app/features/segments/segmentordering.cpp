/*
 * Sorts segments by giving each a four-part key and comparing the keys part by part. keyOf() fills
 * only the parts its category needs and leaves the rest at their defaults, where they tie.
 * sorted() computes the keys up front, while lessThan() builds two for every comparison.
 */
#include "segmentordering.h"

#include "data/models/zodiacsign.h"

#include <algorithm>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace SegmentOrdering {

namespace {

// Puts unlisted keys after listed ones, which holds as long as no order list grows to 99 entries.
constexpr int kUnknownRank = 99;

struct SortKey
{
    int rank = kUnknownRank;
    int subRank = 0;
    QString first;
    QString second;

    bool operator<(const SortKey &other) const
    {
        // The first differing part decides, so a spiritual segment (rank 0) precedes a horoscope
        // (rank 1) whatever their titles are.
        return std::tie(rank, subRank, first, second) < std::tie(other.rank, other.subRank, other.first, other.second);
    }
};

int indexOr99(const QStringList &list, const QString &key)
{
    const qsizetype i = list.indexOf(key);
    return i < 0 ? kUnknownRank : int(i);
}

const QStringList &zodiacOrder()
{
    static const QStringList order = [] {
        QStringList ids;
        for (const ZodiacSign &sign : ZodiacSign::all())
            ids.append(sign.id);
        return ids;
    }();
    return order;
}

const QStringList &birthsOrder()
{
    static const QStringList order{u"science"_s, u"arts"_s, u"history"_s};
    return order;
}

SortKey keyOf(const DailySegment &segment)
{
    SortKey key;
    const QString category = segment.categoryKey();
    // For example, births with arts gives rank 3 and subRank 1, ahead of births with history at 3
    // and 2.
    key.rank = categoryRank(category);
    if (category == u"horoscope")
        key.subRank = indexOr99(zodiacOrder(), segment.subcategoryKey());
    else if (category == u"births")
        key.subRank = indexOr99(birthsOrder(), segment.subcategoryKey());
    else if (category == u"spiritual") {
        key.first = segment.subcategoryKey();
        key.second = segment.title();
    } else {
        // Covers holidays, events and unlisted categories. The latter all share rank 99, so they
        // mix by title instead of grouping by category.
        key.first = segment.title();
    }
    return key;
}

} // namespace

const QStringList &categoryOrder()
{
    // SegmentsBloc uses each position here as an index into its models, so a new key also needs a
    // model.
    static const QStringList order{u"spiritual"_s, u"horoscope"_s, u"holidays"_s, u"births"_s, u"events"_s};
    return order;
}

int categoryRank(const QString &categoryKey)
{
    return indexOr99(categoryOrder(), categoryKey);
}

bool lessThan(const DailySegment &a, const DailySegment &b)
{
    return keyOf(a) < keyOf(b);
}

QList<DailySegment> sorted(const QList<DailySegment> &segments)
{
    std::vector<std::pair<SortKey, qsizetype>> keys;
    keys.reserve(size_t(segments.size()));
    for (qsizetype i = 0; i < segments.size(); ++i)
        keys.emplace_back(keyOf(segments.at(i)), i);
    // Equal keys keep their incoming order, as with two horoscopes of unknown signs, both at rank
    // 1 and subRank 99.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<DailySegment> out;
    out.reserve(segments.size());
    for (const auto &entry : keys)
        out.append(segments.at(entry.second));
    return out;
}

} // namespace SegmentOrdering
