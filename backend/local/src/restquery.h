#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tidelark::backend {

// A problem with the request itself (PostgREST's 4xx answers).
struct RestError
{
    int status = 400;
    QString code;
    QString message;
    QString details;
    QString hint;
};

// SQL text with '?' markers and the values bound to them, in order. Client text only ever
// travels as a bound value; names are checked against the catalogue and then quoted.
struct SqlParts
{
    QStringList conditions;
    QStringList params;
    QString bind(const QString &value)
    {
        params << value;
        return QStringLiteral("?");
    }
};

bool isPlainIdentifier(const QString &name);
QString quoteIdent(const QString &name);

// One filter "[not.]op.value" on an already checked column, written against alias "_t".
std::optional<RestError> appendFilter(const QString &column, const QString &expression, SqlParts &sql);

// "in.(a,"b,c")" elements, with PostgREST's quoting rules.
std::optional<QStringList> parseInList(const QString &text);
// A PostgreSQL array literal holding these elements verbatim.
QString arrayLiteral(const QStringList &elements);

struct OrderTerm
{
    QString column;
    bool descending = false;
    int nulls = 0; // 0 default, 1 first, 2 last
};
std::optional<QList<OrderTerm>> parseOrder(const QString &text, QString *error);
QString orderSql(const QList<OrderTerm> &terms);

struct SelectItem
{
    QString column; // "*" for all
    QString alias;
    QString cast;
};
std::optional<QList<SelectItem>> parseSelect(const QString &text, QString *error);

// Reads a non-negative integer; nullopt for anything else.
std::optional<qint64> parseCount(const QString &text);

} // namespace tidelark::backend
