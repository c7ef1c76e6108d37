/*
 * Turns the query string and headers of a request into SQL fragments, and query results into
 * replies. projection() builds the select list and filtersAndPaging() the where, order, limit and
 * offset tail; both refer to columns through the catalogue entry when one is given and skip that
 * check when the table pointer is null. Their output is written only on success, and a returned
 * Reply means the request is refused. rowsReply() expects a result row with the columns total and
 * body.
 */
#include "restparts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

const QSet<QString> &reservedParams()
{
    // These keys are not taken as column filters, so a column named "order" cannot be filtered on.
    // "or" and "and" are listed so that they reach their own refusal in filtersAndPaging() instead
    // of being reported as missing columns.
    static const QSet<QString> names{u"select"_s,  u"order"_s, u"limit"_s, u"offset"_s, u"on_conflict"_s,
                                     u"columns"_s, u"or"_s,    u"and"_s,   u"apikey"_s};
    return names;
}

Reply restError(const RestError &e)
{
    return restError(e.status, e.code, e.message, e.details, e.hint);
}

bool wantsObject(const Request &request)
{
    return request.header("accept").contains("application/vnd.pgrst.object+json");
}

Prefer parsePrefer(const Request &request)
{
    // Unknown items are ignored and left out of applied. "return=minimal, foo=1" gives returning
    // "minimal" and applied with just "return=minimal". If two items set the same field the later
    // one wins, though both are recorded.
    Prefer p;
    for (const QByteArray &raw : request.header("prefer").split(',')) {
        const QString item = QString::fromUtf8(raw).trimmed();
        if (item == u"return=representation"_s || item == u"return=minimal"_s || item == u"return=headers-only"_s) {
            // Skips the 7 characters of "return="; below, 11 is the length of "resolution=".
            p.returning = item.mid(7);
            p.applied << item;
        } else if (item == u"resolution=merge-duplicates"_s || item == u"resolution=ignore-duplicates"_s) {
            p.resolution = item.mid(11);
            p.applied << item;
        } else if (item == u"missing=default"_s) {
            p.missingDefault = true;
            p.applied << item;
        }
    }
    return p;
}

Reply columnNotFound(const QString &table, const QString &column)
{
    // Uses PostgreSQL's own code for an undefined column, so clients see the same code whether the
    // check here or the database finds it.
    return restError(400, u"42703"_s, u"column %1.%2 does not exist"_s.arg(table, column));
}

std::optional<Reply> projection(const Request &request, const TableInfo *table, const QString &tableName, QString *sql)
{
    QString error;
    const auto items = parseSelect(request.queryValue(u"select"_s), &error);
    if (!items)
        return restError(400, u"PGRST100"_s, u"\"failed to parse select parameter\""_s, error);
    QStringList out;
    for (const SelectItem &item : *items) {
        if (item.column == u"*"_s) {
            // With a catalogue entry the star is spelled out column by column; without one the
            // database has to expand it.
            if (table) {
                for (const QString &c : table->columns)
                    out << u"_t."_s + quoteIdent(c);
            } else {
                out << u"_t.*"_s;
            }
            continue;
        }
        if (table && !table->contains(item.column))
            return columnNotFound(tableName, item.column);
        // Column due_at with cast date and alias due becomes _t."due_at"::date as "due". The cast
        // is inserted as parseSelect() returned it, while column and alias are quoted.
        QString expr = u"_t."_s + quoteIdent(item.column);
        if (!item.cast.isEmpty())
            expr += u"::"_s + item.cast;
        expr += u" as "_s + quoteIdent(item.alias.isEmpty() ? item.column : item.alias);
        out << expr;
    }
    *sql = out.join(u", "_s);
    return std::nullopt;
}

std::optional<Reply> filtersAndPaging(const Request &request, const TableInfo *table, const QString &tableName,
                                      const QSet<QString> &skip, SqlParts &parts, QString *tail)
{
    for (const auto &[key, value] : request.query) {
        // Keys with an empty value are ignored, as are those the caller lists in skip.
        if (reservedParams().contains(key) || skip.contains(key) || value.isEmpty())
            continue;
        // The identifier test also applies when table is null, where no column list can reject the
        // key.
        if (!isPlainIdentifier(key) || (table && !table->contains(key)))
            return columnNotFound(tableName, key);
        if (auto e = appendFilter(key, value, parts))
            return restError(*e);
    }
    if (request.hasQuery(u"or"_s) || request.hasQuery(u"and"_s))
        return restError(400, u"PGRST100"_s, u"\"or\" and \"and\" filters are not available on this server"_s);
    QString out;
    // Conditions the caller had already put into parts are joined in as well. The clauses are
    // appended in the order SQL demands: where, order by, then limit and offset.
    if (!parts.conditions.isEmpty())
        out += u" where "_s + parts.conditions.join(u" and "_s);
    const QString order = request.queryValue(u"order"_s);
    if (!order.isEmpty()) {
        QString error;
        const auto terms = parseOrder(order, &error);
        if (!terms)
            return restError(400, u"PGRST100"_s, u"\"failed to parse order (%1)\""_s.arg(order), error);
        for (const auto &t : *terms)
            if (table && !table->contains(t.column))
                return columnNotFound(tableName, t.column);
        if (!terms->isEmpty())
            out += u" order by "_s + orderSql(*terms);
    }
    // Tests for presence, not content: an empty "limit=" still goes through parseCount(), whereas
    // an empty "order=" is ignored.
    if (request.hasQuery(u"limit"_s)) {
        const auto n = parseCount(request.queryValue(u"limit"_s));
        if (!n)
            return restError(400, u"PGRST100"_s, u"\"failed to parse limit\""_s);
        out += u" limit "_s + QString::number(*n);
    }
    if (request.hasQuery(u"offset"_s)) {
        const auto n = parseCount(request.queryValue(u"offset"_s));
        if (!n)
            return restError(400, u"PGRST100"_s, u"\"failed to parse offset\""_s);
        out += u" offset "_s + QString::number(*n);
    }
    *tail = out;
    return std::nullopt;
}

QVariantList toVariants(const QStringList &values)
{
    // Order is kept, because positional placeholders match values by place.
    QVariantList out;
    for (const QString &v : values)
        out << QVariant(v);
    return out;
}

Reply rowsReply(const Request &request, const DbResult &result, int status, bool representation)
{
    const qint64 count = result.value(u"total").toLongLong();
    // Comes before the representation test so that a write asking for no body is still refused
    // when it touched 0 or 2 rows. inTransaction() sees the 406 and does not commit.
    if (wantsObject(request) && count != 1) {
        return restError(406, u"PGRST116"_s, u"Cannot coerce the result to a single JSON object"_s,
                         u"The result contains %1 rows"_s.arg(count));
    }
    if (!representation) {
        Reply r = Reply::empty(status);
        return r;
    }
    QByteArray body = result.text(u"body").toUtf8();
    QByteArray type = "application/json; charset=utf-8";
    if (wantsObject(request)) {
        // The body is a JSON array even for one row, so [{"id":1}] is unwrapped to {"id":1}. Keys
        // come out sorted, as QJsonObject keeps them by name.
        const QJsonArray rows = QJsonDocument::fromJson(body).array();
        body = QJsonDocument(rows.at(0).toObject()).toJson(QJsonDocument::Compact);
        type = "application/vnd.pgrst.object+json; charset=utf-8";
    }
    Reply r = Reply::raw(status, body, type);
    r.setHeader("Content-Range", count > 0 ? QByteArray("0-" + QByteArray::number(count - 1) + "/*") : "*/*");
    return r;
}

// An empty result has two meanings, told apart by bad: false when no range was sent, true when it
// was malformed. "0-9" gives (0, 9), "10-" gives (10, -1) with -1 for an open end, and "9-0" is
// bad.
std::optional<std::pair<qint64, qint64>> itemRange(const Request &request, bool *bad)
{
    *bad = false;
    const QByteArray text = request.header("range").trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // At most 18 digits are accepted, which fits a qint64, so the conversions below cannot
    // overflow.
    static const QRegularExpression re(u"^(\\d{1,18})-(\\d{0,18})$"_s);
    const auto m = re.match(QString::fromLatin1(text));
    if (!m.hasMatch()) {
        *bad = true;
        return std::nullopt;
    }
    const qint64 first = m.captured(1).toLongLong();
    const qint64 last = m.captured(2).isEmpty() ? -1 : m.captured(2).toLongLong();
    if (last >= 0 && last < first) {
        *bad = true;
        return std::nullopt;
    }
    return std::make_pair(first, last);
}

QByteArray rangeHeader(qint64 first, qint64 count)
{
    return count > 0 ? QByteArray::number(first) + '-' + QByteArray::number(first + count - 1) + "/*"
                     : QByteArray("*/*");
}

} // namespace tidelark::backend
