// The data API: PostgREST's wire protocol over the exposed "public" schema.
#include "restquery.h"
#include "server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {

// Query keys with a meaning of their own. They are not taken as column filters, nor as function
// arguments in restRpc, so a column named "order" cannot be filtered on.
const QSet<QString> &reservedParams()
{
    static const QSet<QString> names{u"select"_s, u"order"_s, u"limit"_s, u"offset"_s, u"on_conflict"_s,
                                     u"columns"_s, u"or"_s, u"and"_s, u"apikey"_s};
    return names;
}

Reply restError(int status, const QString &code, const QString &message, const QString &details = {},
                const QString &hint = {})
{
    // Clients expect all four keys to be present, so an empty detail or hint is sent as JSON null
    // rather than left out.
    QJsonObject body{{u"code"_s, code},
                     {u"message"_s, message},
                     {u"details"_s, details.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(details)},
                     {u"hint"_s, hint.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(hint)}};
    return Reply::json(status, body);
}

Reply restError(const RestError &e)
{
    return restError(e.status, e.code, e.message, e.details, e.hint);
}

// Maps a PostgreSQL error state to an HTTP status. Exact states are tested before the
// two-character classes, and that order matters: 25006 gives 405 although class 25 gives 500, and
// P0001, a plain "raise exception", gives 400 although class P0 gives 500.
int statusForSqlState(const QString &state, bool anon)
{
    if (state == u"23505"_s || state == u"23503"_s)
        return 409;
    // Insufficient privilege: without a token the caller may still get in by signing in, hence
    // 401. A caller with a role is known and simply not permitted, hence 403.
    if (state == u"42501"_s)
        return anon ? 401 : 403;
    if (state == u"42P01"_s || state == u"42883"_s)
        return 404;
    if (state == u"25006"_s)
        return 405;
    if (state == u"P0001"_s)
        return 400;
    // Lets SQL code choose the status itself: a state of PT402 answers 402. If the rest is not a
    // number the answer is 500.
    if (state.startsWith(u"PT"_s)) {
        bool ok = false;
        const int s = state.mid(2).toInt(&ok);
        return ok ? s : 500;
    }
    // Connection failures and exhausted resources are temporary, so they are reported as 503.
    if (state.startsWith(u"08"_s) || state.startsWith(u"53"_s))
        return 503;
    if (state == u"42P17"_s)
        return 500;
    static const QStringList serverClasses{u"09"_s, u"25"_s, u"2D"_s, u"38"_s, u"39"_s, u"3B"_s, u"40"_s,
                                           u"54"_s, u"55"_s, u"57"_s, u"58"_s, u"F0"_s, u"HV"_s, u"P0"_s,
                                           u"XX"_s};
    for (const QString &c : serverClasses)
        if (state.startsWith(c))
            return 500;
    return 400;
}

bool wantsObject(const Request &request)
{
    return request.header("accept").contains("application/vnd.pgrst.object+json");
}

// What the Prefer header asked for. An empty resolution means a plain insert, where a duplicate is
// an error. The applied list keeps the recognised items as they were sent, so that restInsert can
// echo them.
struct Prefer {
    QString returning = u"minimal"_s;
    QString resolution;
    bool missingDefault = false;
    QStringList applied;
};

Prefer parsePrefer(const Request &request)
{
    Prefer p;
    // Unknown items are ignored, and when an item is repeated with different values the last one
    // wins. The offsets below cut off "return=" (7 characters) and "resolution=" (11).
    for (const QByteArray &raw : request.header("prefer").split(',')) {
        const QString item = QString::fromUtf8(raw).trimmed();
        if (item == u"return=representation"_s || item == u"return=minimal"_s || item == u"return=headers-only"_s) {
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
    // Uses PostgreSQL's own code for an undefined column, so the client sees the same code whether
    // the name is refused here or by the database.
    return restError(400, u"42703"_s, u"column %1.%2 does not exist"_s.arg(table, column));
}

// Projection for "select": checked names, quoted, against alias "_t".
std::optional<Reply> projection(const Request &request, const TableInfo *table, const QString &tableName,
                                QString *sql)
{
    // An empty result means success and only then is *sql filled; otherwise the returned reply is
    // the answer. A column n with cast text and alias label becomes _t.n::text as label, with the
    // names quoted.
    QString error;
    const auto items = parseSelect(request.queryValue(u"select"_s), &error);
    if (!items)
        return restError(400, u"PGRST100"_s, u"\"failed to parse select parameter\""_s, error);
    QStringList out;
    for (const SelectItem &item : *items) {
        // With a known table the star is written out column by column. This keeps helper columns
        // such as "__inserted" in restInsert out of the answer. A function result has no table
        // here, so the database expands it.
        if (item.column == u"*"_s) {
            if (table) {
                for (const QString &c : table->columns)
                    out << u"_t."_s + quoteIdent(c);
            } else {
                out << u"_t.*"_s;
            }
            continue;
        }
        // Without a table the name is left for the database to judge, and an unknown one comes
        // back through sqlError.
        if (table && !table->contains(item.column))
            return columnNotFound(tableName, item.column);
        QString expr = u"_t."_s + quoteIdent(item.column);
        if (!item.cast.isEmpty())
            expr += u"::"_s + item.cast;
        expr += u" as "_s + quoteIdent(item.alias.isEmpty() ? item.column : item.alias);
        out << expr;
    }
    *sql = out.join(u", "_s);
    return std::nullopt;
}

// Filters, order, limit and offset from the query string.
std::optional<Reply> filtersAndPaging(const Request &request, const TableInfo *table, const QString &tableName,
                                      const QSet<QString> &skip, SqlParts &parts, QString *tail)
{
    // Each remaining pair adds a condition, so a key given twice, as for a lower and an upper
    // bound, narrows the result twice. Pairs with an empty value are skipped. Values gather in
    // parts.params, which must stay in the order of their placeholders.
    for (const auto &[key, value] : request.query) {
        if (reservedParams().contains(key) || skip.contains(key) || value.isEmpty())
            continue;
        if (!isPlainIdentifier(key) || (table && !table->contains(key)))
            return columnNotFound(tableName, key);
        if (auto e = appendFilter(key, value, parts))
            return restError(*e);
    }
    // Both keys are reserved, so the loop above passed over them. Without this refusal they would
    // be dropped silently, and an update or delete would reach more rows than the client asked
    // for.
    if (request.hasQuery(u"or"_s) || request.hasQuery(u"and"_s))
        return restError(400, u"PGRST100"_s, u"\"or\" and \"and\" filters are not available on this server"_s);
    QString out;
    // With no conditions there is no where clause, so an update or delete then applies to every
    // row the role can reach.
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
    // The number is parsed and printed again, so the client's own text does not get into the
    // statement. The clauses are appended in the order SQL demands: where, order by, limit,
    // offset.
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
    QVariantList out;
    for (const QString &v : values)
        out << QVariant(v);
    return out;
}

// Finishes a read or write whose statement answers (json text, row count[, inserted count]).
Reply rowsReply(const Request &request, const DbResult &result, int status, bool representation)
{
    const qint64 count = result.value(0, 1).toLongLong();
    // A client asking for a single object gets 406 for no row as well as for two. This is tested
    // even when no body was requested, and the writing handlers look for the 406 to leave without
    // committing.
    if (wantsObject(request) && count != 1) {
        return restError(406, u"PGRST116"_s, u"Cannot coerce the result to a single JSON object"_s,
                         u"The result contains %1 rows"_s.arg(count));
    }
    if (!representation) {
        Reply r = Reply::empty(status);
        return r;
    }
    QByteArray body = result.text(0, 0).toUtf8();
    QByteArray type = "application/json; charset=utf-8";
    if (wantsObject(request)) {
        // The statement always answers with an array, so its one element is unwrapped here.
        const QJsonArray rows = QJsonDocument::fromJson(body).array();
        body = QJsonDocument(rows.at(0).toObject()).toJson(QJsonDocument::Compact);
        type = "application/vnd.pgrst.object+json; charset=utf-8";
    }
    Reply r = Reply::raw(status, body, type);
    r.setHeader("Content-Range", count > 0 ? QByteArray("0-" + QByteArray::number(count - 1) + "/*") : "*/*");
    return r;
}

// PostgREST's item range, "Range: <first>-[<last>]"; *bad when it cannot be served.
std::optional<std::pair<qint64, qint64>> itemRange(const Request &request, bool *bad)
{
    *bad = false;
    // A missing header is not an error: the result is empty and *bad stays false. "0-9" gives (0,
    // 9), "5-" gives (5, -1) where -1 means open-ended, and "9-5" is bad.
    const QByteArray text = request.header("range").trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Eighteen digits at most always fit into a qint64, so the conversions below cannot overflow.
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
    return count > 0 ? QByteArray::number(first) + '-' + QByteArray::number(first + count - 1) + "/*" : QByteArray("*/*");
}

} // namespace

// Works out which database role the request runs under. An empty result means that *caller is
// filled; otherwise the reply is the refusal to send. A request without an Authorization header is
// served as anon.
std::optional<Reply> Server::restCaller(const Request &request, Caller *caller)
{
    QByteArray auth = request.header("authorization").trimmed();
    QByteArray token;
    if (!auth.isEmpty()) {
        // The header was trimmed first, so a bare "Bearer" has lost its trailing blank and is
        // refused here instead of passing as anon.
        if (!auth.toLower().startsWith("bearer "))
            return restError(401, u"PGRST301"_s, u"No suitable key or wrong key type"_s);
        token = auth.mid(7).trimmed();
    }
    if (token.isEmpty()) {
        caller->role = u"anon"_s;
        caller->claims = QJsonObject{{u"role"_s, u"anon"_s}};
        return std::nullopt;
    }
    QJsonObject claims;
    const Jwt::Error e = m_jwt.verify(token, &claims, QDateTime::currentSecsSinceEpoch());
    if (e != Jwt::Error::None) {
        // Expiry has its own code, so a client can tell a token that needs refreshing from one
        // that is wrong.
        const bool expired = e == Jwt::Error::Expired;
        const QString message = expired ? u"JWT expired"_s : u"JWSError (%1)"_s.arg(Jwt::describe(e));
        Reply r = restError(401, expired ? u"PGRST303"_s : u"PGRST301"_s, message);
        r.setHeader("WWW-Authenticate",
                    "Bearer error=\"invalid_token\", error_description=\"" + message.toUtf8() + '"');
        return r;
    }
    // A token without a role, or with one that is not a string, counts as anon. The list matters
    // because the name is handed to set_config as the role to run under.
    const QString role = claims.value(u"role"_s).toString(u"anon"_s);
    static const QSet<QString> allowed{u"anon"_s, u"authenticated"_s, u"service_role"_s};
    if (!allowed.contains(role))
        return restError(401, u"PGRST301"_s, u"role \"%1\" is not allowed"_s.arg(role));
    // Written back so that the claims SQL code reads agree with the role in force, also when the
    // token named none.
    claims.insert(u"role"_s, role);
    caller->role = role;
    caller->claims = claims;
    return std::nullopt;
}

std::optional<Reply> Server::beginRequestTransaction(std::optional<Transaction> &tx, const Caller &caller,
                                                     const Request &request, bool readOnly)
{
    QString dbError;
    if (!m_restDb->ensureOpen(&dbError))
        return restError(503, u"PGRST000"_s, u"Database client error. Retrying the connection."_s);
    // The caller owns the transaction through its optional. It has to stay alive across the
    // caller's own statement and commit, and so is not a local variable here.
    tx.emplace(*m_restDb);
    if (!tx->active())
        return restError(503, u"PGRST000"_s, u"Could not start a transaction"_s);
    // A write attempted in such a transaction fails with state 25006, which statusForSqlState
    // turns into 405.
    if (readOnly)
        m_restDb->exec(u"set transaction read only"_s);
    // Transaction-local settings: nothing leaks into the next request on this connection.
    const DbResult r = m_restDb->exec(
        u"select set_config('role', ?, true), set_config('request.jwt.claims', ?, true), "
        "set_config('request.method', ?, true), set_config('request.path', ?, true), "
        "set_config('search_path', 'public, extensions', true)"_s,
        {caller.role, QString::fromUtf8(QJsonDocument(caller.claims).toJson(QJsonDocument::Compact)),
         QString::fromLatin1(request.method), request.path});
    if (!r.ok)
        return sqlError(r, caller);
    return std::nullopt;
}

Reply Server::sqlError(const DbResult &result, const Caller &caller)
{
    const int status = statusForSqlState(result.sqlState, caller.role == u"anon"_s);
    // Only server-side failures are logged; the 4xx ones come from the request and are told to the
    // client alone.
    if (status >= 500)
        qWarning("database error %s: %s", qPrintable(result.sqlState), qPrintable(result.message));
    QString message = result.message;
    // Qt appends the SQLSTATE in parentheses on some versions; the message alone is wanted.
    const QString suffix = u"("_s + result.sqlState + u')';
    if (message.endsWith(suffix))
        message = message.left(message.size() - suffix.size()).trimmed();
    if (message.startsWith(u"ERROR:"_s))
        message = message.mid(6).trimmed();
    // The driver hands over "message\nDETAIL: ...\nHINT: ..."; PostgREST answers them apart.
    QString details, hint;
    // The first line is the message, and later lines count only if they start with one of the two
    // labels. "ERROR: duplicate key\nDETAIL: Key (id)=(7) already exists." gives "duplicate key"
    // as message and the Key sentence as details.
    const QStringList lines = message.split(u'\n');
    message = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u"DETAIL:"_s))
            details = line.mid(7).trimmed();
        else if (line.startsWith(u"HINT:"_s))
            hint = line.mid(5).trimmed();
    }
    return restError(status, result.sqlState.isEmpty() ? u"PGRST000"_s : result.sqlState, message, details, hint);
}

Reply Server::handleRest(const Request &request, const QString &subPath)
{
    // One schema is exposed, so naming any other is refused early. Both headers are checked
    // whatever the method.
    for (const QByteArray &header : {QByteArray("accept-profile"), QByteArray("content-profile")}) {
        const QByteArray profile = request.header(header);
        if (!profile.isEmpty() && profile != "public")
            return restError(406, u"PGRST106"_s, u"The schema must be one of the following: public"_s);
    }
    Caller caller;
    // Comes before the path is looked at, so a bad token gets 401 even for a table that does not
    // exist.
    if (auto denied = restCaller(request, &caller))
        return *denied;

    const QString path = subPath.startsWith(u'/') ? subPath.mid(1) : subPath;
    if (path.startsWith(u"rpc/"_s))
        return restRpc(request, caller, path.mid(4));
    if (!isPlainIdentifier(path))
        return restError(404, u"PGRST205"_s, u"Could not find the table 'public.%1' in the schema cache"_s.arg(path));
    // From here on the handlers may use the catalogue entry without a null test: a table still
    // missing after the reload is answered with 404. A table added while the server runs is thus
    // found on its first request.
    if (!m_catalog.table(path)) {
        reloadCatalogue();   // the schema may have changed since start
        if (!m_catalog.table(path))
            return restError(404, u"PGRST205"_s,
                             u"Could not find the table 'public.%1' in the schema cache"_s.arg(path));
    }
    // HEAD takes the same way as GET, so its status and headers come from the same query.
    if (request.method == "GET" || request.method == "HEAD")
        return restRead(request, caller, path);
    if (request.method == "POST")
        return restInsert(request, caller, path);
    if (request.method == "PATCH")
        return restUpdate(request, caller, path);
    if (request.method == "DELETE")
        return restDelete(request, caller, path);
    return restError(405, u"PGRST117"_s, u"Unsupported HTTP method: %1"_s.arg(QString::fromLatin1(request.method)));
}

Reply Server::restRead(const Request &request, const Caller &caller, const QString &tableName)
{
    const TableInfo *table = m_catalog.table(tableName);
    QString proj;
    if (auto e = projection(request, table, tableName, &proj))
        return *e;
    SqlParts parts;
    QString tail;
    if (auto e = filtersAndPaging(request, table, tableName, {}, parts, &tail))
        return *e;
    bool badRange = false;
    const auto range = itemRange(request, &badRange);
    if (badRange)
        return restError(416, u"PGRST103"_s, u"Requested range not satisfiable"_s);
    QString sql = u"select "_s + proj + u" from public."_s + quoteIdent(tableName) + u" _t"_s + tail;
    // The range is applied around the finished query, so it counts within the client's own limit
    // and offset. A range of 10-19 skips 10 rows and takes 19 - 10 + 1 = 10. An open-ended one
    // adds only the offset.
    if (range) {
        sql = u"select * from ("_s + sql + u") _q offset "_s + QString::number(range->first);
        if (range->second >= 0)
            sql += u" limit "_s + QString::number(range->second - range->first + 1);
    }
    // json_agg over no rows gives null, so coalesce supplies an empty array. The pair of JSON text
    // and row count is the shape rowsReply reads.
    sql = u"select coalesce(json_agg(_r), '[]')::text, count(*) from ("_s + sql + u") _r"_s;
    std::optional<Transaction> tx;
    if (auto e = beginRequestTransaction(tx, caller, request, true))
        return *e;
    const DbResult result = m_restDb->exec(sql, toVariants(parts.params));
    if (!result.ok)
        return sqlError(result, caller);
    tx->commit();
    Reply reply = rowsReply(request, result, 200, true);
    // Replaces the header set by rowsReply, which numbers from 0. A 406 answer keeps its own
    // headers.
    if (reply.status == 200 && range)
        reply.setHeader("Content-Range", rangeHeader(range->first, result.value(0, 1).toLongLong()));
    return reply;
}

Reply Server::restInsert(const Request &request, const Caller &caller, const QString &tableName)
{
    const TableInfo *table = m_catalog.table(tableName);
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject() && !doc.isArray())
        return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
    // A single object is handled as a list of one, so the rest of the method deals with arrays
    // alone.
    QJsonArray rows = doc.isObject() ? QJsonArray{doc.object()} : doc.array();
    QStringList columns;
    const QString columnsParam = request.queryValue(u"columns"_s);
    // With a columns parameter the list is taken as given and the rows are not compared. Keys
    // outside the list are then ignored, because the insert selects just these columns.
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
            // One column list serves all rows, so their keys have to agree:
            // [{"a":1,"b":2},{"a":3}] is refused. They are compared as sets, which makes their
            // order irrelevant.
            const QStringList keys = row.toObject().keys();
            if (columns.isEmpty() && !keys.isEmpty())
                columns = keys;
            else if (QSet<QString>(keys.begin(), keys.end()) != QSet<QString>(columns.begin(), columns.end()))
                return restError(400, u"PGRST102"_s, u"All object keys must match"_s);
        }
    }
    // Has to stay ahead of the SQL built below, where the column name also goes into a string
    // literal for jsonb_exists.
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
        // Without an on_conflict parameter a duplicate is recognised by the primary key. If the
        // table has none either, no conflict clause is added.
        conflict = table->primaryKey;
    }
    QString proj;
    if (auto e = projection(request, table, tableName, &proj))
        return *e;

    QStringList quoted;
    for (const QString &c : columns)
        quoted << quoteIdent(c);
    const QString target = u"public."_s + quoteIdent(tableName);
    // All rows travel as one JSON parameter, and PostgreSQL turns them into rows of the table's
    // own type. That spares a placeholder per value, and keys a row lacks come out as null.
    QString sql = u"with _w as (insert into "_s + target + u" as _t ("_s + quoted.join(u", "_s) + u") select "_s
        + quoted.join(u", "_s) + u" from json_populate_recordset(null::"_s + target + u", ?::json) _src"_s;
    if (prefer.missingDefault) {
        // Keys a row leaves out take the column default (from the catalogue) instead of null.
        QStringList values;
        for (const QString &c : columns) {
            const QString fallback = table->defaults.value(c, u"null"_s);
            // The test is for the key's presence, so an explicit null stays null and only an
            // absent key takes the default. jsonb_exists stands in for the "?" operator, which
            // would be read as a placeholder here.
            values << u"case when jsonb_exists(_e, '"_s + c + u"') then (jsonb_populate_record(null::"_s + target
                    + u", _e))."_s + quoteIdent(c) + u" else "_s + fallback + u" end"_s;
        }
        sql = u"with _w as (insert into "_s + target + u" as _t ("_s + quoted.join(u", "_s) + u") select "_s
            + values.join(u", "_s) + u" from jsonb_array_elements(?::jsonb) _e"_s;
    }
    // A body of {} names no columns, and "default values" can add exactly one row. An empty array
    // ends here as well, with a 400.
    if (columns.isEmpty()) {
        sql = u"with _w as (insert into "_s + target + u" as _t default values"_s;
        if (rows.size() != 1)
            return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
    }
    // Without a requested resolution no conflict clause is written, and a duplicate surfaces as
    // state 23505, that is 409.
    if (!prefer.resolution.isEmpty() && !conflict.isEmpty()) {
        QStringList conflictQuoted;
        for (const QString &c : conflict)
            conflictQuoted << quoteIdent(c);
        sql += u" on conflict ("_s + conflictQuoted.join(u", "_s) + u')';
        // "excluded" is the row that was to be inserted. With columns id and name and a conflict
        // on id, just name is set. If only conflict columns were sent there is nothing to update,
        // so the row is skipped.
        QStringList sets;
        for (const QString &c : columns)
            if (!conflict.contains(c))
                sets << quoteIdent(c) + u" = excluded."_s + quoteIdent(c);
        if (prefer.resolution == u"ignore-duplicates"_s || sets.isEmpty())
            sql += u" do nothing"_s;
        else
            sql += u" do update set "_s + sets.join(u", "_s);
    }
    // A freshly inserted row has xmax 0, while one updated through the conflict clause does not;
    // that tells the two apart. Rows skipped by "do nothing" are not returned and so are missing
    // from both counts. Naming _w as _t lets the same projection text work here.
    sql += u" returning _t.*, (_t.xmax = 0) as \"__inserted\") "
           "select coalesce((select json_agg(_r) from (select "_s + proj + u" from _w _t) _r), '[]')::text, "
           "(select count(*) from _w), (select count(*) from _w where \"__inserted\")"_s;

    std::optional<Transaction> tx;
    if (auto e = beginRequestTransaction(tx, caller, request, false))
        return *e;
    QVariantList params;
    // The "default values" form has no placeholder, so nothing may be bound for it.
    if (!columns.isEmpty())
        params << QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    const DbResult result = m_restDb->exec(sql, params);
    if (!result.ok)
        return sqlError(result, caller);
    const qint64 inserted = result.value(0, 2).toLongLong();
    // An upsert of three rows that only updated them counts 0 inserted of 3 and answers 200; a
    // single new row makes it 201. When all duplicates were ignored both counts are 0 and the
    // answer stays 201.
    const int status = (!prefer.resolution.isEmpty() && inserted == 0 && result.value(0, 1).toLongLong() > 0) ? 200 : 201;
    Reply reply = rowsReply(request, result, status, prefer.returning == u"representation"_s);
    // Leaves without the commit: a client that was refused its single object should not find the
    // rows written.
    if (reply.status == 406)
        return reply;
    // Deferred constraints are checked at commit, so success can be reported only after it.
    if (!tx->commit())
        return restError(500, u"PGRST000"_s, u"Could not commit the transaction"_s);
    if (!prefer.applied.isEmpty())
        reply.setHeader("Preference-Applied", prefer.applied.join(u", "_s).toUtf8());
    return reply;
}

Reply Server::restUpdate(const Request &request, const Caller &caller, const QString &tableName)
{
    const TableInfo *table = m_catalog.table(tableName);
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
    // The keys of the body are the columns to set, so columns the client leaves out keep their
    // values.
    const QStringList columns = doc.object().keys();
    for (const QString &c : columns)
        if (!isPlainIdentifier(c) || !table->contains(c))
            return restError(400, u"PGRST204"_s,
                             u"Could not find the '%1' column of '%2' in the schema cache"_s.arg(c, tableName));
    const Prefer prefer = parsePrefer(request);
    QString proj;
    if (auto e = projection(request, table, tableName, &proj))
        return *e;
    SqlParts parts;
    QString tail;
    if (auto e = filtersAndPaging(request, table, tableName, {}, parts, &tail))
        return *e;
    // PostgreSQL's update statement has no limit or order by clause, and the tail would carry them
    // into it.
    if (request.hasQuery(u"limit"_s) || request.hasQuery(u"order"_s))
        return restError(400, u"PGRST100"_s, u"limit and order are not available on updates here"_s);
    if (columns.isEmpty())
        return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
    QStringList sets;
    for (const QString &c : columns)
        sets << quoteIdent(c) + u" = _s."_s + quoteIdent(c);
    const QString target = u"public."_s + quoteIdent(tableName);
    // The body becomes a single row _s of the table's type, and each set clause reads its value
    // from there. The update sits in a with clause so that the changed rows can be projected and
    // counted in the same statement.
    const QString sql = u"with _w as (update "_s + target + u" as _t set "_s + sets.join(u", "_s)
        + u" from (select * from json_populate_record(null::"_s + target + u", ?::json)) _s"_s + tail
        + u" returning _t.*) select coalesce((select json_agg(_r) from (select "_s + proj
        + u" from _w _t) _r), '[]')::text, (select count(*) from _w)"_s;
    std::optional<Transaction> tx;
    if (auto e = beginRequestTransaction(tx, caller, request, false))
        return *e;
    // The body's placeholder stands before those of the filters in the statement, so it has to be
    // bound first.
    QVariantList params{QString::fromUtf8(request.body)};
    params += toVariants(parts.params);
    const DbResult result = m_restDb->exec(sql, params);
    if (!result.ok)
        return sqlError(result, caller);
    const bool representation = prefer.returning == u"representation"_s;
    // Without a requested representation the answer is an empty 204, yet the statement still
    // returns its count, which the single-object check needs.
    Reply reply = rowsReply(request, result, representation ? 200 : 204, representation);
    if (reply.status == 406)
        return reply;
    if (!tx->commit())
        return restError(500, u"PGRST000"_s, u"Could not commit the transaction"_s);
    return reply;
}

Reply Server::restDelete(const Request &request, const Caller &caller, const QString &tableName)
{
    const TableInfo *table = m_catalog.table(tableName);
    const Prefer prefer = parsePrefer(request);
    QString proj;
    // Built even if no rows are to be sent back, so a wrong select parameter is refused before
    // anything is deleted.
    if (auto e = projection(request, table, tableName, &proj))
        return *e;
    SqlParts parts;
    QString tail;
    if (auto e = filtersAndPaging(request, table, tableName, {}, parts, &tail))
        return *e;
    if (request.hasQuery(u"limit"_s) || request.hasQuery(u"order"_s))
        return restError(400, u"PGRST100"_s, u"limit and order are not available on deletes here"_s);
    // Deleted rows can be reported only through "returning", so the delete runs in a with clause
    // and the outer select reads what it gave back.
    const QString sql = u"with _w as (delete from public."_s + quoteIdent(tableName) + u" as _t"_s + tail
        + u" returning _t.*) select coalesce((select json_agg(_r) from (select "_s + proj
        + u" from _w _t) _r), '[]')::text, (select count(*) from _w)"_s;
    std::optional<Transaction> tx;
    if (auto e = beginRequestTransaction(tx, caller, request, false))
        return *e;
    const DbResult result = m_restDb->exec(sql, toVariants(parts.params));
    if (!result.ok)
        return sqlError(result, caller);
    const bool representation = prefer.returning == u"representation"_s;
    Reply reply = rowsReply(request, result, representation ? 200 : 204, representation);
    // Returning here skips the commit, as in restInsert, when a single object was wanted and the
    // filters matched none or several.
    if (reply.status == 406)
        return reply;
    if (!tx->commit())
        return restError(500, u"PGRST000"_s, u"Could not commit the transaction"_s);
    return reply;
}

namespace {
// A JSON argument as the text PostgreSQL casts to the parameter's type.
QVariant argumentText(const QJsonValue &v, const QString &type)
{
    if (v.isNull() || v.isUndefined())
        return sqlNull();
    if (v.isBool())
        return v.toBool() ? u"true"_s : u"false"_s;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // JSON numbers arrive as doubles. A whole value is printed without a fraction or exponent,
        // so 3.0 becomes "3" and can be cast to an integer type.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        // Seventeen significant digits are enough to get the same double back.
        return QString::number(d, 'g', 17);
    }
    if (v.isString())
        return v.toString();
    // Only parameters of an array type take this path. For a json or jsonb parameter the array
    // falls through to the end and is passed as JSON text.
    if (v.isArray() && type.endsWith(u"[]"_s)) {
        QStringList elements;
        bool hasNull = false;
        for (const auto &e : v.toArray()) {
            // The element list holds plain strings, in which a null would look like an empty one.
            // The flag leads to the slower path below.
            if (e.isNull()) {
                hasNull = true;
                elements << QString();
            } else {
                elements << argumentText(e, QString()).toString();
            }
        }
        if (!hasNull)
            return arrayLiteral(elements);
        QString out = u"{"_s;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (i)
                out += u',';
            // Each element is formatted as an array of one and stripped of its braces, which keeps
            // the quoting of arrayLiteral. NULL is written bare, since in quotes it would be the
            // text "NULL". An element that is itself null is looked up in the original array for
            // this.
            out += v.toArray().at(i).isNull() ? u"NULL"_s : arrayLiteral({elements[i]}).mid(1).chopped(1);
        }
        return QString(out + u'}');
    }
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}
} // namespace

Reply Server::restRpc(const Request &request, const Caller &caller, const QString &name)
{
    const bool viaGet = request.method == "GET" || request.method == "HEAD";
    if (!viaGet && request.method != "POST")
        return restError(405, u"PGRST101"_s, u"Only GET and POST verbs are allowed for RPC"_s);
    // Arguments come from the query string for GET, where all are strings, and from the JSON body
    // for POST. An empty body means a call without arguments.
    QJsonObject args;
    if (viaGet) {
        for (const auto &[k, v] : request.query)
            if (!reservedParams().contains(k))
                args.insert(k, v);
    } else if (!request.body.trimmed().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return restError(400, u"PGRST102"_s, u"Empty or invalid json"_s);
        args = doc.object();
    }
    QList<FunctionInfo> candidates = isPlainIdentifier(name) ? m_catalog.functions(name) : QList<FunctionInfo>();
    // A function created since the last load is found after one reload. A name that is not a plain
    // identifier skips this and ends in the 404 below.
    if (candidates.isEmpty() && isPlainIdentifier(name)) {
        reloadCatalogue();
        candidates = m_catalog.functions(name);
    }
    // Points into candidates, so that list must not be changed while the choice is in use.
    const FunctionInfo *chosen = nullptr;
    // Picks among overloads by argument names alone: the first one fits whose arguments without a
    // default are all given. For POST an unknown key rules a function out, so {"a":1,"b":2} does
    // not match f(a).
    for (const FunctionInfo &f : candidates) {
        QSet<QString> names;
        bool fits = true;
        for (const FunctionArg &a : f.args) {
            names.insert(a.name);
            if (!a.hasDefault && !args.contains(a.name))
                fits = false;
        }
        for (const QString &k : args.keys())
            if (!names.contains(k))
                fits = viaGet ? fits : false;   // via GET, other keys are filters on the result
        if (fits) {
            chosen = &f;
            break;
        }
    }
    if (!chosen) {
        QStringList keys = args.keys();
        return restError(404, u"PGRST202"_s,
                         u"Could not find the function public.%1(%2) in the schema cache"_s.arg(name, keys.join(u", "_s)),
                         u"Searched for the function public.%1 with parameters %2 or with a single unnamed "
                         "json/jsonb parameter, but no matches were found in the schema cache."_s
                             .arg(name, keys.join(u", "_s)));
    }
    QStringList callArgs;
    QVariantList params;
    QSet<QString> argNames;
    for (const FunctionArg &a : chosen->args) {
        argNames.insert(a.name);
        if (!args.contains(a.name))
            continue;
        // Arguments are passed by name, so those left out take the function's defaults wherever
        // they stand. The cast uses the type from the catalogue, not anything the client sent.
        callArgs << quoteIdent(a.name) + u" => ?::"_s + a.type;
        params << argumentText(args.value(a.name), a.type);
    }
    const QString call = u"public."_s + quoteIdent(name) + u'(' + callArgs.join(u", "_s) + u')';

    QString sql;
    SqlParts parts;
    if (chosen->returnsSet || chosen->returnsComposite) {
        // A function returning a table's rows is checked against that table's columns.
        const FunctionInfo *f = chosen;
        Q_UNUSED(f);
        QString proj;
        if (auto e = projection(request, nullptr, name, &proj))
            return *e;
        QString tail;
        // With GET the query string mixes arguments and filters, so the argument names are
        // skipped. With POST the arguments came in the body, and each key that is not reserved
        // filters the result.
        if (auto e = filtersAndPaging(request, nullptr, name, viaGet ? argNames : QSet<QString>(), parts, &tail))
            return *e;
        sql = u"select coalesce(json_agg(_r), '[]')::text, count(*) from (select "_s + proj + u" from "_s + call
            + u" _t"_s + tail + u") _r"_s;
    } else if (chosen->returnsVoid) {
        sql = u"select "_s + call;
    } else {
        // A single value becomes JSON of its own, so a text result is sent with its quotes. The
        // constant 1 fills the place of the row count.
        sql = u"select to_json("_s + call + u")::text, 1"_s;
    }
    // Filter values follow the arguments because the call stands before the where clause in the
    // statement.
    params += toVariants(parts.params);
    std::optional<Transaction> tx;
    // A function called through GET may not write, whatever it is declared as; an attempt ends in
    // a 405.
    if (auto e = beginRequestTransaction(tx, caller, request, viaGet || chosen->readOnly))
        return *e;
    const DbResult result = m_restDb->exec(sql, params);
    if (!result.ok)
        return sqlError(result, caller);
    Reply reply;
    if (chosen->returnsVoid)
        reply = Reply::empty(204);
    else if (chosen->returnsSet || chosen->returnsComposite)
        reply = rowsReply(request, result, 200, true);
    else
        reply = Reply::raw(200, result.text(0, 0).toUtf8(), "application/json; charset=utf-8");
    // Even a function that has already done its work is not committed if the client wanted one
    // object and got another number of rows.
    if (reply.status == 406)
        return reply;
    if (!tx->commit())
        return restError(500, u"PGRST000"_s, u"Could not commit the transaction"_s);
    return reply;
}

} // namespace tidelark::backend
