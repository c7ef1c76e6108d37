#include "postgrestquery.h"

#include "backenderrors.h"
#include "supabaseclient.h"

#include <QJsonArray>
#include <QUrl>

using namespace Qt::StringLiterals;

PostgrestQuery::PostgrestQuery(SupabaseClient *client, QString table)
    : m_client(client)
    , m_table(std::move(table))
{
}

PostgrestQuery &PostgrestQuery::select(const QString &columns)
{
    // The hosted client strips whitespace outside quotes; column lists here never quote.
    QString compact;
    for (QChar c : columns) {
        if (!c.isSpace())
            compact.append(c);
    }
    m_select = compact.isEmpty() ? u"*"_s : compact;
    return *this;
}

PostgrestQuery &PostgrestQuery::filter(const QString &column, const QString &op, const QString &value)
{
    m_filters.append({column, op + u'.' + value});
    return *this;
}

QString PostgrestQuery::quoteListElement(const QString &value)
{
    static const QString reserved = u",()\".:*\\"_s;
    bool needsQuotes = value.isEmpty();
    for (QChar c : value) {
        if (reserved.contains(c) || c.isSpace()) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return value;
    QString escaped = value;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    return u'"' + escaped + u'"';
}

QString PostgrestQuery::quoteArrayElement(const QString &value)
{
    static const QString reserved = u",{}\"\\"_s;
    bool needsQuotes = value.isEmpty() || value.compare(u"null"_s, Qt::CaseInsensitive) == 0;
    for (QChar c : value) {
        if (reserved.contains(c) || c.isSpace()) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return value;
    QString escaped = value;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    return u'"' + escaped + u'"';
}

PostgrestQuery &PostgrestQuery::inList(const QString &column, const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &v : values)
        quoted.append(quoteListElement(v));
    return filter(column, u"in"_s, u'(' + quoted.join(u',') + u')');
}

PostgrestQuery &PostgrestQuery::overlaps(const QString &column, const QStringList &values)
{
    QStringList quoted;
    for (const QString &v : values)
        quoted.append(quoteArrayElement(v));
    return filter(column, u"ov"_s, u'{' + quoted.join(u',') + u'}');
}

PostgrestQuery &PostgrestQuery::contains(const QString &column, const QStringList &values)
{
    QStringList quoted;
    for (const QString &v : values)
        quoted.append(quoteArrayElement(v));
    return filter(column, u"cs"_s, u'{' + quoted.join(u',') + u'}');
}

PostgrestQuery &PostgrestQuery::order(const QString &column, bool ascending, bool nullsFirst)
{
    m_order.append(column + (ascending ? u".asc"_s : u".desc"_s) + (nullsFirst ? u".nullsfirst"_s : u".nullslast"_s));
    return *this;
}

PostgrestQuery &PostgrestQuery::limit(int count)
{
    m_limit = std::max(0, count);
    return *this;
}

QByteArray PostgrestQuery::queryString() const
{
    // Every key and value is percent-encoded whole: "+" would otherwise read as a blank
    // and "&", "=" or "#" inside a value would cut it.
    QList<QByteArray> parts;
    const auto add = [&parts](const QString &key, const QString &value) {
        parts.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    };
    if (!m_select.isEmpty())
        add(u"select"_s, m_select);
    for (const auto &[column, expression] : m_filters)
        add(column, expression);
    if (!m_order.isEmpty())
        add(u"order"_s, m_order.join(u','));
    if (m_limit)
        add(u"limit"_s, QString::number(*m_limit));
    return parts.join('&');
}

QCoro::Task<QList<QJsonObject>> PostgrestQuery::rows() const
{
    PostgrestQuery query = *this;
    if (query.m_select.isEmpty())
        query.m_select = u"*"_s;
    const QJsonValue result = co_await m_client->restRequest("GET", m_table, query.queryString(), {}, {});
    if (!result.isArray())
        throw PostgrestException(u"Unexpected response: expected a list of rows"_s, u"PGRST_CLIENT"_s);
    QList<QJsonObject> out;
    const QJsonArray array = result.toArray();
    out.reserve(array.size());
    for (const QJsonValue &row : array) {
        if (row.isObject())
            out.append(row.toObject());
    }
    co_return out;
}

QCoro::Task<std::optional<QJsonObject>> PostgrestQuery::maybeSingle() const
{
    PostgrestQuery query = *this;
    // Two rows are enough to tell "more than one" from "one".
    if (!query.m_limit || *query.m_limit > 2)
        query.m_limit = 2;
    const QList<QJsonObject> found = co_await query.rows();
    if (found.size() > 1) {
        throw PostgrestException(
            u"JSON object requested, multiple (or no) rows returned"_s, u"PGRST116"_s,
            u"Results contain %1 rows, application/vnd.pgrst.object+json requires 1 row"_s.arg(found.size()),
            std::nullopt, 406);
    }
    if (found.isEmpty())
        co_return std::nullopt;
    co_return found.first();
}

QCoro::Task<> PostgrestQuery::insert(QJsonValue values) const
{
    const QList<QByteArray> prefer{"return=minimal"};
    co_await m_client->restRequest("POST", m_table, queryString(), values, prefer);
}

QCoro::Task<> PostgrestQuery::upsert(QJsonValue values, QString onConflict) const
{
    PostgrestQuery query = *this;
    QByteArray qs = query.queryString();
    if (!onConflict.isEmpty()) {
        if (!qs.isEmpty())
            qs += '&';
        qs += "on_conflict=" + QUrl::toPercentEncoding(onConflict);
    }
    const QList<QByteArray> prefer{"resolution=merge-duplicates", "return=minimal"};
    co_await m_client->restRequest("POST", m_table, qs, values, prefer);
}

QCoro::Task<> PostgrestQuery::remove() const
{
    // Without a filter the server would delete every visible row.
    if (m_filters.isEmpty())
        throw PostgrestException(u"Refusing to delete without a filter"_s, u"PGRST_CLIENT"_s);
    const QList<QByteArray> prefer{"return=minimal"};
    co_await m_client->restRequest("DELETE", m_table, queryString(), {}, prefer);
}
