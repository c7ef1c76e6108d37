#pragma once
// The data API: PostgREST's wire protocol over the exposed "public" schema, under /rest/v1.

#include "db.h"
#include "http.h"
#include "jwt.h"
#include "restquery.h"
#include "routes.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <functional>
#include <optional>

namespace tidelark::backend {

// Identity of one request, from its JWT.
struct Caller
{
    QString role = QStringLiteral("anon");
    QJsonObject claims;
};

// PostgREST's error body.
Reply restError(int status, const QString &code, const QString &message, const QString &details = {},
                const QString &hint = {});

class RestApi
{
public:
    RestApi(const Jwt &jwt, Db &db);

    bool loadCatalogue(QString *error);
    // subPath is the path after /rest/v1; the gateway has checked the API key.
    Reply handle(const Request &request, const QString &subPath);

private:
    // name: the table, or the function after "rpc/".
    using Method = Reply (RestApi::*)(const Request &request, const Caller &caller, const QString &name);
    using Handler = std::function<Reply(const Request &request, const Caller &caller, const QString &name)>;
    // A table route: the name is checked against the catalogue first.
    Handler onTable(Method method);

    // Looks a missing name up again, at most every few seconds.
    void reloadCatalogue();
    std::optional<Reply> checkTable(const QString &name);
    std::optional<Reply> callerOf(const Request &request, Caller *caller) const;
    std::optional<Reply> beginRequestTransaction(std::optional<Transaction> &tx, const Caller &caller,
                                                 const Request &request, bool readOnly);
    Reply sqlError(const DbResult &result, const Caller &caller) const;
    // Runs one statement in the request's transaction and commits unless the answer refuses.
    Reply inTransaction(const Request &request, const Caller &caller, bool readOnly, const QString &sql,
                        const QVariantList &params, const std::function<Reply(const DbResult &)> &answer);
    // Projection and filters of an update or delete, which take no limit or order.
    std::optional<Reply> writeTarget(const Request &request, const QString &tableName, const QString &verb,
                                     QString *projection, SqlParts *parts, QString *tail) const;

    // resttables.cpp
    Reply read(const Request &request, const Caller &caller, const QString &table);
    Reply insert(const Request &request, const Caller &caller, const QString &table);
    Reply update(const Request &request, const Caller &caller, const QString &table);
    Reply remove(const Request &request, const Caller &caller, const QString &table);
    // restrpc.cpp
    Reply rpc(const Request &request, const Caller &caller, const QString &function);

    const Jwt &m_jwt;
    Db &m_db;
    Catalog m_catalog;
    QElapsedTimer m_sinceCatalogueLoad;
    Routes<Handler> m_routes;
};

} // namespace tidelark::backend
