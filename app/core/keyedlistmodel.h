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
    /// Neighbouring rows that leave or arrive together do so in one step. O(n log n) plus a
    /// linear step per moved row.
    template<class Row, class KeyOf, class Same>
    void syncRows(QList<Row> &rows, const QList<Row> &next, KeyOf keyOf, Same same)
    {
        // The usual cases, without building the key tables: a first fill, and the same keys in
        // the same order (a refresh that changed no story's place).
        if (rows.isEmpty()) {
            if (!next.isEmpty()) {
                beginInsertRows({}, 0, int(next.size()) - 1);
                rows = next;
                endInsertRows();
            }
            return;
        }
        if (rows.size() == next.size()) {
            qsizetype differ = 0;
            while (differ < rows.size() && keyOf(rows.at(differ)) == keyOf(next.at(differ)))
                ++differ;
            if (differ == rows.size()) {
                refreshRows(rows, next, same);
                return;
            }
        }

        // Rows whose key is gone (or repeated too often) leave first, from the end: of a
        // repeated key the last rows stay.
        QHash<QString, int> wanted;
        wanted.reserve(next.size());
        for (const Row &row : next)
            ++wanted[keyOf(row)];
        for (int at = int(rows.size()) - 1; at >= 0;) {
            int first = at;
            while (first >= 0) {
                const auto left = wanted.find(keyOf(rows.at(first)));
                if (left != wanted.end() && *left > 0) {
                    --*left;
                    break;
                }
                --first;
            }
            // rows first+1 .. at leave together; row first (if any) stays.
            if (first < at) {
                beginRemoveRows({}, first + 1, at);
                rows.remove(first + 1, at - first);
                endRemoveRows();
            }
            at = first - 1;
        }

        // Where each remaining row goes in next: the n-th row of a key to its n-th place.
        // Places of one key are chained, so a unique key costs no list of its own.
        QHash<QString, int> firstPlace;
        firstPlace.reserve(next.size());
        QList<int> laterPlace(next.size(), -1);
        for (int to = int(next.size()) - 1; to >= 0; --to) {
            int &head = firstPlace[keyOf(next.at(to))]; // one up: a fresh entry reads 0, "none"
            laterPlace[to] = head - 1;
            head = to + 1;
        }
        QList<int> target; // parallel to rows while they move
        target.reserve(rows.size());
        for (const Row &row : rows) {
            int &head = firstPlace[keyOf(row)];
            const int to = head - 1;
            head = laterPlace.at(to) + 1;
            target.append(to);
        }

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

        // The kept rows are in order now: new rows go in at their places (a run of them in
        // one step), kept ones are refreshed.
        for (int at = 0; at < next.size();) {
            if (at < target.size() && target.at(at) == at) {
                const Row &wantedRow = next.at(at);
                const bool changed = !same(rows.at(at), wantedRow);
                rows[at] = wantedRow;
                if (changed)
                    Q_EMIT dataChanged(index(at), index(at));
                ++at;
                continue;
            }
            // Up to the place of the next kept row, every row is new.
            const int end = at < target.size() ? target.at(at) : int(next.size());
            beginInsertRows({}, at, end - 1);
            QList<Row> tail = rows.mid(at);
            rows.remove(at, rows.size() - at);
            rows.append(next.mid(at, end - at));
            rows.append(std::move(tail));
            QList<int> targetTail = target.mid(at);
            target.remove(at, target.size() - at);
            for (int to = at; to < end; ++to)
                target.append(to);
            target.append(std::move(targetTail));
            endInsertRows();
            at = end;
        }
    }

private:
    /// Rows whose keys already match next position by position take next's values; those
    /// that look different are reported as changed.
    template<class Row, class Same>
    void refreshRows(QList<Row> &rows, const QList<Row> &next, Same same)
    {
        for (int at = 0; at < next.size(); ++at) {
            const bool changed = !same(rows.at(at), next.at(at));
            rows[at] = next.at(at);
            if (changed)
                Q_EMIT dataChanged(index(at), index(at));
        }
    }

    /// Marks one longest strictly increasing subsequence of values (patience sorting,
    /// O(n log n)).
    static QList<bool> longestIncreasingRun(const QList<int> &values)
    {
        const qsizetype n = values.size();
        QList<int> tails; // tails[k]: index ending the best run of length k + 1 found so far
        QList<int> previous(n, -1);
        for (int i = 0; i < n; ++i) {
            const auto slot = std::lower_bound(tails.begin(), tails.end(), values.at(i),
                                               [&values](int index, int value) { return values.at(index) < value; });
            const qsizetype length = slot - tails.begin();
            if (length > 0)
                previous[i] = tails.at(length - 1);
            if (slot == tails.end())
                tails.append(i);
            else
                *slot = i;
        }
        QList<bool> marked(n, false);
        for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous.at(i))
            marked[i] = true;
        return marked;
    }
};
