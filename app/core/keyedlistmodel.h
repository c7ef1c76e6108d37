#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <algorithm>

/// A list model whose rows are brought to a new list by key instead of being reset: rows
/// whose key is gone leave, kept rows move into place, new rows are inserted, and a kept row
/// whose shown content differs is reported as changed. Views keep their scroll position and
/// the delegates of rows that did not change.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    /// Brings rows to next. keyOf(row) gives a row's key; same(old, new) tells whether a kept
    /// row looks the same (false reports the row as changed). A key repeated in next keeps as
    /// many rows as it has there. The fewest rows move: those already in order among
    /// themselves (the longest such run) stay, so a story sinking to the bottom is one move.
    /// Quadratic in the worst case; the lists here are short.
    template<class Row, class KeyOf, class Same>
    void syncRows(QList<Row> &rows, const QList<Row> &next, KeyOf keyOf, Same same)
    {
        // Rows whose key is gone (or repeated too often) leave first, from the end.
        QHash<QString, int> wanted;
        for (const Row &row : next)
            ++wanted[keyOf(row)];
        QHash<QString, int> kept;
        for (int at = int(rows.size()) - 1; at >= 0; --at) {
            const QString key = keyOf(rows.at(at));
            if (kept.value(key) < wanted.value(key)) {
                ++kept[key];
                continue;
            }
            beginRemoveRows({}, at, at);
            rows.removeAt(at);
            endRemoveRows();
        }

        // Where each remaining row goes in next: the n-th row of a key to its n-th place.
        QHash<QString, QList<int>> places;
        for (int to = 0; to < next.size(); ++to)
            places[keyOf(next.at(to))].append(to);
        QList<int> target; // parallel to rows while they move
        target.reserve(rows.size());
        for (const Row &row : rows)
            target.append(places[keyOf(row)].takeFirst());

        // Rows of the longest run already in target order stay where they are.
        const QList<bool> placed = longestIncreasingRun(target);
        QList<bool> settled = placed;
        // Every other row moves, by rising target, just before the first settled row that
        // comes after it (or to the end).
        QList<int> order;
        for (int at = 0; at < rows.size(); ++at) {
            if (!placed.at(at))
                order.append(target.at(at));
        }
        std::sort(order.begin(), order.end());
        for (const int goal : order) {
            const int from = int(target.indexOf(goal));
            int before = int(rows.size());
            for (int at = 0; at < rows.size(); ++at) {
                if (settled.at(at) && target.at(at) > goal) {
                    before = at;
                    break;
                }
            }
            if (before != from && before != from + 1) {
                beginMoveRows({}, from, from, {}, before);
                const int to = from < before ? before - 1 : before;
                rows.move(from, to);
                target.move(from, to);
                settled.move(from, to);
                endMoveRows();
            }
            settled[target.indexOf(goal)] = true;
        }

        // The kept rows are in order now: new rows go in at their places, kept ones are refreshed.
        for (int at = 0; at < next.size(); ++at) {
            const Row &wantedRow = next.at(at);
            if (at < target.size() && target.at(at) == at) {
                const bool changed = !same(rows.at(at), wantedRow);
                rows[at] = wantedRow;
                if (changed)
                    Q_EMIT dataChanged(index(at), index(at));
                continue;
            }
            beginInsertRows({}, at, at);
            rows.insert(at, wantedRow);
            target.insert(at, at);
            endInsertRows();
        }
    }

private:
    /// Marks one longest strictly increasing subsequence of values.
    static QList<bool> longestIncreasingRun(const QList<int> &values)
    {
        const qsizetype n = values.size();
        QList<int> length(n, 1);
        QList<int> previous(n, -1);
        int best = -1;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < i; ++j) {
                if (values.at(j) < values.at(i) && length.at(j) + 1 > length.at(i)) {
                    length[i] = length.at(j) + 1;
                    previous[i] = j;
                }
            }
            if (best < 0 || length.at(i) > length.at(best))
                best = i;
        }
        QList<bool> marked(n, false);
        for (int i = best; i >= 0; i = previous.at(i))
            marked[i] = true;
        return marked;
    }
};
