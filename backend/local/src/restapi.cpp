/*
 * Takes one REST request from headers to committed SQL and turns database failures into JSON
 * errors. handle() checks the schema headers, works out the caller from the bearer token, then
 * picks a route. Table routes pass through checkTable() first, which may reload the shared
 * catalogue when a name is missing. inTransaction() opens a transaction under the caller's role
 * and claims, runs one statement, and commits if the answer is not a 406. Failed statements go
 * through sqlError(), which derives the HTTP status from the SQLSTATE.
 */
#include "restapi.h"

#include "restparts.h"
#include "restquery.h"

#include <QDateTime>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {

// Exact codes are tested before the class list, and that order matters: 25006 must answer 405
// although class 25 means 500, and P0001 must answer 400 although class P0 means 500. A state that
// matches nothing, including an empty one, ends as 400.
int statusForSqlState(const QString &state, bool anon)
{
    if (state == u"23505"_s || state == u"23503"_s)
        return 409;
    // Without a token a permission error becomes 401, since signing in may help; a caller who
    // already has another role gets 403.
    if (state == u"42501"_s)
        return anon ? 401 : 403;
    if (state == u"42P01"_s || state == u"42883"_s)
        return 404;
    if (state == u"25006"_s)
        return 405;
    if (state == u"P0001"_s)
        return 400;
    // SQL code can choose its own status by raising PT plus a number: PT418 answers 418, while
    // PTabc does not parse and answers 500.
    if (state.startsWith(u"PT"_s)) {
        bool ok = false;
        const int s = state.mid(2).toInt(&ok);
        return ok ? s : 500;
    }
    if (state.startsWith(u"08"_s) || state.startsWith(u"53"_s))
        return 503;
    if (state == u"42P17"_s)
        return 500;
    static const QStringList serverClasses{u"09"_s, u"25"_s, u"2D"_s, u"38"_s, u"39"_s, u"3B"_s, u"40"_s, u"54"_s,
                                           u"55"_s, u"57"_s, u"58"_s, u"F0"_s, u"HV"_s, u"P0"_s, u"XX"_s};
    for (const QString &c : serverClasses)
        if (state.startsWith(c))
            return 500;
    return 400;
}

} // namespace

Reply restError(int status, const QString &code, const QString &message, const QString &details, const QString &hint)
{
    // All four keys are present in each error body; empty details or hint become JSON null instead
    // of an empty string.
    QJsonObject body{{u"code"_s, code},
                     {u"message"_s, message},
                     {u"details"_s, details.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(details)},
                     {u"hint"_s, hint.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(hint)}};
    return Reply::json(status, body);
}

RestApi::RestApi(const Jwt &jwt, Db &db)
    : m_jwt(jwt)
    , m_db(db)
{
    // Functions skip onTable(), because checkTable() would look the function name up among the
    // tables and answer 404.
    m_routes.prefix({}, u"rpc/"_s, [this](const Request &request, const Caller &caller, const QString &name) {
        return rpc(request, caller, name);
    });
    // Every other path names a table.
    m_routes.prefix("GET", {}, onTable(&RestApi::read));
    m_routes.prefix("HEAD", {}, onTable(&RestApi::read));
    m_routes.prefix("POST", {}, onTable(&RestApi::insert));
    m_routes.prefix("PATCH", {}, onTable(&RestApi::update));
    m_routes.prefix("DELETE", {}, onTable(&RestApi::remove));
}

RestApi::Handler RestApi::onTable(Method method)
{
    // The handler stores this, so it stays tied to the object that built it and must not outlive
    // it.
    return [this, method](const Request &request, const Caller &caller, const QString &name) {
        if (auto missing = checkTable(name))
            return *missing;
        return (this->*method)(request, caller, name);
    };
}

bool RestApi::loadCatalogue(QString *error)
{
    if (!m_catalog.load(m_db, error))
        return false;
    // The clock starts only after a successful load. If the first load fails it stays invalid, and
    // the next missing name reloads without waiting.
    m_sinceCatalogueLoad.start();
    return true;
}

void RestApi::reloadCatalogue()
{
    // Throttles reloads caused by unknown names: with a load at 0 s, a miss at 3 s returns here
    // and one at 5 s loads again.
    if (m_sinceCatalogueLoad.isValid() && m_sinceCatalogueLoad.elapsed() < 5000)
        return;
    qInfo("reloading the schema catalogue");
    QString error;
    if (!m_catalog.load(m_db, &error))
        qWarning("schema catalogue: %s", qPrintable(error));
    // Restarted after a failed load too, so a database in trouble is not asked for the catalogue
    // on each missing name.
    m_sinceCatalogueLoad.start();
}

std::optional<Reply> RestApi::checkTable(const QString &name)
{
    // A name that is no plain identifier gets the same 404 without costing a reload.
    if (!isPlainIdentifier(name))
        return restError(404, u"PGRST205"_s, u"Could not find the table 'public.%1' in the schema cache"_s.arg(name));
    if (!m_catalog.table(name)) {
        reloadCatalogue(); // the schema may have changed since start
        if (!m_catalog.table(name))
            return restError(404, u"PGRST205"_s,
                             u"Could not find the table 'public.%1' in the schema cache"_s.arg(name));
    }
    return std::nullopt;
}

Reply RestApi::inTransaction(const Request &request, const Caller &caller, bool readOnly, const QString &sql,
                             const QVariantList &params, const std::function<Reply(const DbResult &)> &answer)
{
    // Declared here so the transaction spans the statement and the answer. A return before
    // commit() leaves the work uncommitted.
    std::optional<Transaction> tx;
    if (auto e = beginRequestTransaction(tx, caller, request, readOnly))
        return *e;
    const DbResult result = m_db.exec(sql, params);
    if (!result.ok)
        return sqlError(result, caller);
    // The reply is built before the commit, yet must not be sent until commit() succeeds:
    // PostgreSQL checks deferred constraints only then, so a good result can still end as a 500.
    Reply reply = answer(result);
    // Refused for its row count: nothing written stays.
    if (reply.status == 406)
        return reply;
    if (!tx->commit())
        return restError(500, u"PGRST000"_s, u"Could not commit the transaction"_s);
    return reply;
}

Reply RestApi::handle(const Request &request, const QString &subPath)
{
    // Both headers are checked whatever the method. A missing or empty one passes, since public is
    // the only schema.
    for (const QByteArray &header : {QByteArray("accept-profile"), QByteArray("content-profile")}) {
        const QByteArray profile = request.header(header);
        if (!profile.isEmpty() && profile != "public")
            return restError(406, u"PGRST106"_s, u"The schema must be one of the following: public"_s);
    }
    Caller caller;
    if (auto denied = callerOf(request, &caller))
        return *denied;

    const QString path = subPath.startsWith(u'/') ? subPath.mid(1) : subPath;
    QString name;
    if (const Handler *handler = m_routes.find(request.method, path, &name))
        return (*handler)(request, caller, name);
    // No route took this method, so the table is looked up to choose the error: 404 for an unknown
    // table, 405 for one that exists.
    if (auto missing = checkTable(path))
        return *missing;
    return restError(405, u"PGRST117"_s, u"Unsupported HTTP method: %1"_s.arg(QString::fromLatin1(request.method)));
}

std::optional<Reply> RestApi::callerOf(const Request &request, Caller *caller) const
{
    QByteArray auth = request.header("authorization").trimmed();
    QByteArray token;
    if (!auth.isEmpty()) {
        // The scheme is matched in any letter case. The header was trimmed before, so a bare
        // "Bearer" lacks the space and is refused here; an empty token below therefore means an
        // absent or blank header.
        if (!auth.toLower().startsWith("bearer "))
            return restError(401, u"PGRST301"_s, u"No suitable key or wrong key type"_s);
        token = auth.mid(7).trimmed();
    }
    if (token.isEmpty()) {
        caller->role = u"anon"_s;
        // Anonymous requests carry a role claim as well, so SQL that reads request.jwt.claims
        // finds the same shape as for signed-in callers.
        caller->claims = QJsonObject{{u"role"_s, u"anon"_s}};
        return std::nullopt;
    }
    QJsonObject claims;
    const Jwt::Error e = m_jwt.verify(token, &claims, QDateTime::currentSecsSinceEpoch());
    if (e != Jwt::Error::None) {
        const bool expired = e == Jwt::Error::Expired;
        const QString message = expired ? u"JWT expired"_s : u"JWSError (%1)"_s.arg(Jwt::describe(e));
        Reply r = restError(401, expired ? u"PGRST303"_s : u"PGRST301"_s, message);
        r.setHeader("WWW-Authenticate",
                    "Bearer error=\"invalid_token\", error_description=\"" + message.toUtf8() + '"');
        return r;
    }
    // A verified token whose role claim is missing or not a string counts as anon.
    const QString role = claims.value(u"role"_s).toString(u"anon"_s);
    // The role chosen here becomes the database role in beginRequestTransaction(), so adding a
    // name to this set lets tokens act as that role.
    static const QSet<QString> allowed{u"anon"_s, u"authenticated"_s, u"service_role"_s};
    if (!allowed.contains(role))
        return restError(401, u"PGRST301"_s, u"role \"%1\" is not allowed"_s.arg(role));
    // Written back so the claims seen by SQL agree with caller->role even when the token named no
    // role.
    claims.insert(u"role"_s, role);
    caller->role = role;
    caller->claims = claims;
    return std::nullopt;
}

// Fills the caller's optional so that the transaction outlives this call. On an error reply tx may
// already hold an open transaction, which the caller drops uncommitted.
std::optional<Reply> RestApi::beginRequestTransaction(std::optional<Transaction> &tx, const Caller &caller,
                                                      const Request &request, bool readOnly)
{
    QString dbError;
    if (!m_db.ensureOpen(&dbError))
        return restError(503, u"PGRST000"_s, u"Database client error. Retrying the connection."_s);
    tx.emplace(m_db);
    if (!tx->active())
        return restError(503, u"PGRST000"_s, u"Could not start a transaction"_s);
    // Has to follow the start of the transaction, as PostgreSQL applies it to the current one
    // only. A write attempted under it fails with 25006, which is answered as 405.
    if (readOnly)
        m_db.exec(u"set transaction read only"_s);
    // Transaction-local settings: nothing leaks into the next request on this connection.
    const DbResult r =
        m_db.exec(u"select set_config('role', ?, true), set_config('request.jwt.claims', ?, true), "
                  "set_config('request.method', ?, true), set_config('request.path', ?, true), "
                  "set_config('search_path', 'public, extensions', true)"_s,
                  {caller.role, QString::fromUtf8(QJsonDocument(caller.claims).toJson(QJsonDocument::Compact)),
                   QString::fromLatin1(request.method), request.path});
    if (!r.ok)
        return sqlError(r, caller);
    return std::nullopt;
}

Reply RestApi::sqlError(const DbResult &result, const Caller &caller) const
{
    const int status = statusForSqlState(result.sqlState, caller.role == u"anon"_s);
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

} // namespace tidelark::backend
