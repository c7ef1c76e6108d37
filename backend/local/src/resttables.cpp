// Reads and writes on the exposed tables.
#include "restapi.h"
#include "restparts.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {
// The answer of an update or delete: the rows when asked for, else none.
Reply writtenRows(const Request &request, const DbResult &result, const Prefer &prefer)
{
    // Without "return=representation" the client gets 204 and no rows.
    const bool representation = prefer.returning == u"representation"_s;
    return rowsReply(request, result, representation ? 200 : 204, representation);
}
} // namespace

Reply RestApi::read(const Request &request, const Caller &caller, const QString &tableName)
{
    // Builds the statement from the inside out: the filtered select, then the window of the Range
    // header, then one row that carries all results as a JSON array together with their count.
    const TableInfo *table = m_catalog.table(tableName);
    QString proj;
    if (auto e = projection(request, table, tableName, &proj))
        return *e;
    SqlParts parts;
    QString tail;
    if (auto e = filtersAndPaging(request, table, tableName, {}, parts, &tail))
        return *e;
    bool badRange = false;
    // An absent range and an unusable one both leave range without a usable value, so badRange
    // tells them apart.
    const auto range = itemRange(request, &badRange);
    if (badRange)
        return restError(416, u"PGRST103"_s, u"Requested range not satisfiable"_s);
    QString sql = u"select "_s + proj + u" from public."_s + quoteIdent(tableName) + u" _t"_s + tail;
    if (range) {
        // The range is applied around the finished query, so it counts within any limit and offset
        // the query string set. "10-19" gives offset 10 limit 10; an open "10-" has a negative
        // second value and gets no limit.
        sql = u"select * from ("_s + sql + u") _q offset "_s + QString::number(range->first);
        if (range->second >= 0)
            sql += u" limit "_s + QString::number(range->second - range->first + 1);
    }
    // json_agg answers null for no rows, hence the coalesce to an empty array. The count covers
    // the rows left after paging, not the whole table.
    sql = u"select coalesce(json_agg(_r), '[]')::text as body, count(*) as total from ("_s + sql + u") _r"_s;
    // Left empty here because beginRequestTransaction fills it once it has the caller; true asks
    // for a read-only transaction.
    std::optional<Transaction> tx;
    if (auto e = beginRequestTransaction(tx, caller, request, true))
        return *e;
    const DbResult result = m_db.exec(sql, toVariants(parts.params));
    if (!result.ok)
        return sqlError(result, caller);
    // Reached only after the statement succeeded; a failed one returns above without a commit.
    tx->commit();
    Reply reply = rowsReply(request, result, 200, true);
    // rowsReply may change the status it was given, and the range header belongs to a successful
    // answer only.
    if (reply.status == 200 && range)
        reply.setHeader("Content-Range", rangeHeader(range->first, result.value(u"total").toLongLong()));
    return reply;
}

Reply RestApi::insert(const Request &request, const Caller &caller, const QString &tableName)
{
    // The table must already be known to the catalogue: the pointer is dereferenced below.
    const TableInfo *table = m_catalog.table(tableName);
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject() && !doc.isArray())
        return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
    // A single object is wrapped into an array, so that everything below deals with a list of
    // rows.
    QJsonArray rows = doc.isObject() ? QJsonArray{doc.object()} : doc.array();
    QStringList columns;
    const QString columnsParam = request.queryValue(u"columns"_s);
    // When the client names the columns, the rows need not share the same keys: other keys are
    // ignored and missing ones become null, or the default if that was asked for.
    if (!columnsParam.isEmpty()) {
        for (QString c : columnsParam.split(u',', Qt::SkipEmptyParts)) {
            c = c.trimmed();
            if (c.startsWith(u'"') && c.endsWith(u'"') && c.size() >= 2)
                c = c.mid(1, c.size() - 2);
            columns << c;
        }
    } else {
        for (const auto &row : rows) {
            if (!row.isObject())
                return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
            const QStringList keys = row.toObject().keys();
            // The first row with keys sets the column list and later rows must have the same set.
            // [{"a":1},{"a":2,"b":3}] is refused, since one insert has one column list.
            if (columns.isEmpty() && !keys.isEmpty())
                columns = keys;
            else if (QSet<QString>(keys.begin(), keys.end()) != QSet<QString>(columns.begin(), columns.end()))
                return restError(400, u"PGRST102"_s, u"All object keys must match"_s);
        }
    }
    // Besides catching unknown columns, this check keeps quotes out of names, which the string
    // literal built for missing defaults below depends on.
    for (const QString &c : columns)
        if (!isPlainIdentifier(c) || !table->contains(c))
            return restError(400, u"PGRST204"_s,
                             u"Could not find the '%1' column of '%2' in the schema cache"_s.arg(c, tableName));
    const Prefer prefer = parsePrefer(request);
    QStringList conflict;
    const QString onConflict = request.queryValue(u"on_conflict"_s);
    if (!onConflict.isEmpty()) {
        for (const QString &c : onConflict.split(u',', Qt::SkipEmptyParts)) {
            if (!isPlainIdentifier(c.trimmed()) || !table->contains(c.trimmed()))
                return columnNotFound(tableName, c.trimmed());
            conflict << c.trimmed();
        }
    } else {
        // Without on_conflict the primary key is the target, but it is used only if the request
        // also asks for a resolution.
        conflict = table->primaryKey;
    }
    QString proj;
    if (auto e = projection(request, table, tableName, &proj))
        return *e;

    QStringList quoted;
    for (const QString &c : columns)
        quoted << quoteIdent(c);
    const QString target = u"public."_s + quoteIdent(tableName);
    // All rows travel as one JSON parameter, and PostgreSQL converts each field to the type of its
    // column. Both column lists come from the same variable and so stay aligned. The parenthesis
    // after "_w as" stays open until the returning clause.
    QString sql = u"with _w as (insert into "_s + target + u" as _t ("_s + quoted.join(u", "_s) + u") select "_s
                  + quoted.join(u", "_s) + u" from json_populate_recordset(null::"_s + target + u", ?::json) _src"_s;
    if (prefer.missingDefault) {
        // Keys a row leaves out take the column default (from the catalogue) instead of null.
        QStringList values;
        for (const QString &c : columns) {
            const QString fallback = table->defaults.value(c, u"null"_s);
            // A key sent as an explicit null exists and stays null; only an absent key takes the
            // default. jsonb_exists is the function form of the jsonb ? operator, whose sign would
            // clash with the value markers.
            values << u"case when jsonb_exists(_e, '"_s + c + u"') then (jsonb_populate_record(null::"_s + target
                          + u", _e))."_s + quoteIdent(c) + u" else "_s + fallback + u" end"_s;
        }
        sql = u"with _w as (insert into "_s + target + u" as _t ("_s + quoted.join(u", "_s) + u") select "_s
              + values.join(u", "_s) + u" from jsonb_array_elements(?::jsonb) _e"_s;
    }
    // An empty object means a row made of defaults. "default values" inserts exactly one row, so
    // any other number of rows is refused, an empty array included. This statement has no marker.
    if (columns.isEmpty()) {
        sql = u"with _w as (insert into "_s + target + u" as _t default values"_s;
        if (rows.size() != 1)
            return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
    }
    if (!prefer.resolution.isEmpty() && !conflict.isEmpty()) {
        QStringList conflictQuoted;
        for (const QString &c : conflict)
            conflictQuoted << quoteIdent(c);
        sql += u" on conflict ("_s + conflictQuoted.join(u", "_s) + u')';
        QStringList sets;
        // Conflict columns already hold equal values, so just the others are updated. With columns
        // id and name and conflict on id, name is set from the new row; with id alone nothing is
        // left to set and the clause becomes "do nothing".
        for (const QString &c : columns)
            if (!conflict.contains(c))
                sets << quoteIdent(c) + u" = excluded."_s + quoteIdent(c);
        if (prefer.resolution == u"ignore-duplicates"_s || sets.isEmpty())
            sql += u" do nothing"_s;
        else
            sql += u" do update set "_s + sets.join(u", "_s);
    }
    // xmax is 0 on a freshly inserted row and not on one that "do update" changed, which is how
    // the two are counted apart. The body is read from _w because the outer select would not yet
    // see the new rows in the table itself. Rows skipped by "do nothing" are not returned and so
    // not counted.
    sql += u" returning _t.*, (_t.xmax = 0) as \"__inserted\") "
           "select coalesce((select json_agg(_r) from (select "_s
           + proj
           + u" from _w _t) _r), '[]')::text as body, "
             "(select count(*) from _w) as total, (select count(*) from _w where \"__inserted\") as inserted"_s;

    QVariantList params;
    // Sent only when the statement has its single marker. It is built from rows, not from the
    // request body, because json_populate_recordset needs an array.
    if (!columns.isEmpty())
        params << QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    return inTransaction(request, caller, false, sql, params, [&](const DbResult &result) {
        const qint64 inserted = result.value(u"inserted").toLongLong();
        // An upsert that only updated, say inserted 0 of total 3, answers 200. One new row is
        // enough for 201, and so is a result with no rows at all.
        const int status =
            (!prefer.resolution.isEmpty() && inserted == 0 && result.value(u"total").toLongLong() > 0) ? 200 : 201;
        Reply reply = rowsReply(request, result, status, prefer.returning == u"representation"_s);
        if (reply.status != 406 && !prefer.applied.isEmpty())
            reply.setHeader("Preference-Applied", prefer.applied.join(u", "_s).toUtf8());
        return reply;
    });
}

Reply RestApi::update(const Request &request, const Caller &caller, const QString &tableName)
{
    const TableInfo *table = m_catalog.table(tableName);
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
    // Only the keys present in the body are changed, whatever other columns the table has.
    const QStringList columns = doc.object().keys();
    for (const QString &c : columns)
        if (!isPlainIdentifier(c) || !table->contains(c))
            return restError(400, u"PGRST204"_s,
                             u"Could not find the '%1' column of '%2' in the schema cache"_s.arg(c, tableName));
    const Prefer prefer = parsePrefer(request);
    QString proj;
    SqlParts parts;
    QString tail;
    if (auto e = writeTarget(request, tableName, u"updates"_s, &proj, &parts, &tail))
        return *e;
    // "set" needs at least one column. This comes after writeTarget, so a bad filter is reported
    // first.
    if (columns.isEmpty())
        return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
    QStringList sets;
    // json_populate_record fills columns missing from the body with null, but as they are not
    // listed here they keep their stored value.
    for (const QString &c : columns)
        sets << quoteIdent(c) + u" = _s."_s + quoteIdent(c);
    const QString target = u"public."_s + quoteIdent(tableName);
    // _s is always a single row, so it needs no join condition. _w is read under the alias _t,
    // which the projection is written against.
    const QString sql = u"with _w as (update "_s + target + u" as _t set "_s + sets.join(u", "_s)
                        + u" from (select * from json_populate_record(null::"_s + target + u", ?::json)) _s"_s + tail
                        + u" returning _t.*) select coalesce((select json_agg(_r) from (select "_s + proj
                        + u" from _w _t) _r), '[]')::text as body, (select count(*) from _w) as total"_s;
    // The body's marker stands in the from clause, ahead of the filters in tail, so its value goes
    // first.
    QVariantList params{QString::fromUtf8(request.body)};
    params += toVariants(parts.params);
    return inTransaction(request, caller, false, sql, params,
                         [&](const DbResult &result) { return writtenRows(request, result, prefer); });
}

Reply RestApi::remove(const Request &request, const Caller &caller, const QString &tableName)
{
    const Prefer prefer = parsePrefer(request);
    QString proj;
    SqlParts parts;
    QString tail;
    if (auto e = writeTarget(request, tableName, u"deletes"_s, &proj, &parts, &tail))
        return *e;
    // The deleted rows are gone from the table, so body and count are taken from what "returning"
    // passed to _w.
    const QString sql = u"with _w as (delete from public."_s + quoteIdent(tableName) + u" as _t"_s + tail
                        + u" returning _t.*) select coalesce((select json_agg(_r) from (select "_s + proj
                        + u" from _w _t) _r), '[]')::text as body, (select count(*) from _w) as total"_s;
    return inTransaction(request, caller, false, sql, toVariants(parts.params),
                         [&](const DbResult &result) { return writtenRows(request, result, prefer); });
}

std::optional<Reply> RestApi::writeTarget(const Request &request, const QString &tableName, const QString &verb,
                                          QString *proj, SqlParts *parts, QString *tail) const
{
    // Prepares what update and remove share: the projection for the returned rows and the filters
    // for the where part. The three outputs are complete only when nullopt comes back.
    const TableInfo *table = m_catalog.table(tableName);
    if (auto e = projection(request, table, tableName, proj))
        return e;
    if (auto e = filtersAndPaging(request, table, tableName, {}, *parts, tail))
        return e;
    // PostgreSQL's update and delete have no order or limit clause, so these are refused here with
    // a clear 400 instead of failing as a syntax error in the database.
    if (request.hasQuery(u"limit"_s) || request.hasQuery(u"order"_s))
        return restError(400, u"PGRST100"_s, u"limit and order are not available on %1 here"_s.arg(verb));
    return std::nullopt;
}

} // namespace tidelark::backend
