#pragma once
// Request parts and answer shapes the data API's handlers share.

#include "db.h"
#include "http.h"
#include "restapi.h"
#include "restquery.h"

#include <QSet>

#include <optional>
#include <utility>

namespace tidelark::backend {

// Query parameters that are not filters.
const QSet<QString> &reservedParams();
Reply restError(const RestError &e);
bool wantsObject(const Request &request);

struct Prefer
{
    QString returning = QStringLiteral("minimal");
    QString resolution;
    bool missingDefault = false;
    QStringList applied;
};
Prefer parsePrefer(const Request &request);

Reply columnNotFound(const QString &table, const QString &column);
// Projection for "select": checked names, quoted, against alias "_t".
std::optional<Reply> projection(const Request &request, const TableInfo *table, const QString &tableName, QString *sql);
// Filters, order, limit and offset from the query string.
std::optional<Reply> filtersAndPaging(const Request &request, const TableInfo *table, const QString &tableName,
                                      const QSet<QString> &skip, SqlParts &parts, QString *tail);
QVariantList toVariants(const QStringList &values);
// Finishes a read or write whose statement answers the columns body (json text), total (row
// count) and, for inserts, inserted.
Reply rowsReply(const Request &request, const DbResult &result, int status, bool representation);
// PostgREST's item range, "Range: <first>-[<last>]"; *bad when it cannot be served.
std::optional<std::pair<qint64, qint64>> itemRange(const Request &request, bool *bad);
QByteArray rangeHeader(qint64 first, qint64 count);

} // namespace tidelark::backend
