#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class SupabaseClient;

/// One request to the data API, built like the hosted client's query builder:
/// from(table).select(...).eq(...).order(...).limit(...), then a terminal call.
/// Filter values are sent as text, percent-encoded whole; list values are quoted by the
/// rules of the server's grammar, so commas, quotes and parentheses inside values are safe.
class PostgrestQuery
{
public:
    PostgrestQuery(SupabaseClient *client, QString table);

    PostgrestQuery &select(const QString &columns = QStringLiteral("*"));

    PostgrestQuery &eq(const QString &column, const QString &value)
    {
        return filter(column, QStringLiteral("eq"), value);
    }
    PostgrestQuery &neq(const QString &column, const QString &value)
    {
        return filter(column, QStringLiteral("neq"), value);
    }
    PostgrestQuery &gt(const QString &column, const QString &value)
    {
        return filter(column, QStringLiteral("gt"), value);
    }
    PostgrestQuery &gte(const QString &column, const QString &value)
    {
        return filter(column, QStringLiteral("gte"), value);
    }
    PostgrestQuery &lt(const QString &column, const QString &value)
    {
        return filter(column, QStringLiteral("lt"), value);
    }
    PostgrestQuery &lte(const QString &column, const QString &value)
    {
        return filter(column, QStringLiteral("lte"), value);
    }
    /// Pattern with "%" (or "*") wildcards.
    PostgrestQuery &like(const QString &column, const QString &pattern)
    {
        return filter(column, QStringLiteral("like"), pattern);
    }
    PostgrestQuery &ilike(const QString &column, const QString &pattern)
    {
        return filter(column, QStringLiteral("ilike"), pattern);
    }
    PostgrestQuery &isNull(const QString &column)
    {
        return filter(column, QStringLiteral("is"), QStringLiteral("null"));
    }
    PostgrestQuery &notNull(const QString &column)
    {
        return filter(column, QStringLiteral("not.is"), QStringLiteral("null"));
    }
    PostgrestQuery &inList(const QString &column, const QStringList &values);
    /// Array column shares at least one element with values.
    PostgrestQuery &overlaps(const QString &column, const QStringList &values);
    /// Array column contains every element of values.
    PostgrestQuery &contains(const QString &column, const QStringList &values);
    /// Raw form "<op>.<value>" (op may carry "not."); the value is still percent-encoded.
    PostgrestQuery &filter(const QString &column, const QString &op, const QString &value);

    /// Missing values sort last unless nullsFirst.
    PostgrestQuery &order(const QString &column, bool ascending = true, bool nullsFirst = false);
    PostgrestQuery &limit(int count);

    /// The encoded query string (without "?"), in the order the parts were added.
    [[nodiscard]] QByteArray queryString() const;
    [[nodiscard]] const QString &table() const { return m_table; }

    /// GET: every matching row.
    QCoro::Task<QList<QJsonObject>> rows() const;
    /// GET: zero or one row; more than one is an error (PGRST116).
    QCoro::Task<std::optional<QJsonObject>> maybeSingle() const;
    /// POST: insert one object or an array of objects.
    QCoro::Task<> insert(QJsonValue values) const;
    /// POST with merge on the primary key (or onConflict columns).
    QCoro::Task<> upsert(QJsonValue values, QString onConflict = {}) const;
    /// DELETE the rows matching the filters; refused without any filter.
    QCoro::Task<> remove() const;

    /// Quotes one element of an "in" list when it holds characters the grammar reserves.
    static QString quoteListElement(const QString &value);
    /// Quotes one element of a PostgreSQL array literal ({a,"b c"}).
    static QString quoteArrayElement(const QString &value);

private:
    SupabaseClient *m_client;
    QString m_table;
    QString m_select;
    QList<QPair<QString, QString>> m_filters;
    QStringList m_order;
    std::optional<int> m_limit;
};
