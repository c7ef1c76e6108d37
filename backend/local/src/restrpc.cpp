// Calls of the exposed functions (rpc/<name>).
#include "restapi.h"
#include "restparts.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {
// A JSON argument as the text PostgreSQL casts to the parameter's type.
QVariant argumentText(const QJsonValue &v, const QString &type)
{
    // Null must be told apart from text: the string "null" would be cast as a value instead.
    if (v.isNull() || v.isUndefined())
        return sqlNull();
    if (v.isBool())
        return v.toBool() ? u"true"_s : u"false"_s;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers are written without fraction or exponent, so that 3.0 is sent as 3 and
        // casts to an integer type.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        // 17 significant digits are enough to read back the same double; 0.1 is sent as
        // 0.10000000000000001.
        return QString::number(d, 'g', 17);
    }
    if (v.isString())
        return v.toString();
    // An array becomes a PostgreSQL array literal only for a type ending in []. For others, such
    // as jsonb, it falls through to the JSON text at the end.
    if (v.isArray() && type.endsWith(u"[]"_s)) {
        QStringList elements;
        bool hasNull = false;
        for (const auto &e : v.toArray()) {
            if (e.isNull()) {
                hasNull = true;
                // The empty string is a placeholder that keeps the indexes of elements in step
                // with the JSON array; the second pass below writes NULL in its place.
                elements << QString();
            } else {
                // The empty type makes a nested array come out as JSON text, not as a nested array
                // literal.
                elements << argumentText(e, QString()).toString();
            }
        }
        if (!hasNull)
            return arrayLiteral(elements);
        QString out = u"{"_s;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (i)
                out += u',';
            // NULL has to stand unquoted to mean null, while arrayLiteral quotes all it is given.
            // So each other element is run through it alone and loses the outer braces: ["a",null]
            // becomes {"a",NULL}.
            out += v.toArray().at(i).isNull() ? u"NULL"_s : arrayLiteral({elements[i]}).mid(1).chopped(1);
        }
        return QString(out + u'}');
    }
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}
} // namespace

Reply RestApi::rpc(const Request &request, const Caller &caller, const QString &name)
{
    // Finds the overload that fits the argument names, builds a call with named arguments and
    // answers rows, a single value or nothing, depending on what the function returns. With GET
    // and HEAD the arguments come from the query string as text, with POST from a JSON object in
    // the body.
    const bool viaGet = request.method == "GET" || request.method == "HEAD";
    if (!viaGet && request.method != "POST")
        return restError(405, u"PGRST101"_s, u"Only GET and POST verbs are allowed for RPC"_s);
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
    // An unknown but well-formed name reloads the catalogue once, so a function created since the
    // last load is found without a restart.
    if (candidates.isEmpty() && isPlainIdentifier(name)) {
        reloadCatalogue();
        candidates = m_catalog.functions(name);
    }
    // Points into candidates, so that list must not change for the rest of the method.
    const FunctionInfo *chosen = nullptr;
    for (const FunctionInfo &f : candidates) {
        QSet<QString> names;
        bool fits = true;
        for (const FunctionArg &a : f.args) {
            names.insert(a.name);
            // An argument may be left out only if it has a default. The first overload that fits
            // is taken, so the order of candidates decides between several.
            if (!a.hasDefault && !args.contains(a.name))
                fits = false;
        }
        for (const QString &k : args.keys())
            if (!names.contains(k))
                fits = viaGet ? fits : false; // via GET, other keys are filters on the result
        if (fits) {
            chosen = &f;
            break;
        }
    }
    if (!chosen) {
        QStringList keys = args.keys();
        return restError(
            404, u"PGRST202"_s,
            u"Could not find the function public.%1(%2) in the schema cache"_s.arg(name, keys.join(u", "_s)),
            u"Searched for the function public.%1 with parameters %2 or with a single unnamed "
            "json/jsonb parameter, but no matches were found in the schema cache."_s.arg(name, keys.join(u", "_s)));
    }
    QStringList callArgs;
    QVariantList params;
    QSet<QString> argNames;
    for (const FunctionArg &a : chosen->args) {
        argNames.insert(a.name);
        // Omitted arguments are left out of the call and PostgreSQL fills in their defaults; the
        // name => value form allows such gaps anywhere in the list.
        if (!args.contains(a.name))
            continue;
        callArgs << quoteIdent(a.name) + u" => ?::"_s + a.type;
        // Appended together with its '?' marker above, which keeps values and markers in the same
        // order.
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
        // With GET the function's own arguments share the query string with the filters and must
        // be skipped here. With POST they came in the body, so nothing is skipped.
        if (auto e = filtersAndPaging(request, nullptr, name, viaGet ? argNames : QSet<QString>(), parts, &tail))
            return *e;
        sql = u"select coalesce(json_agg(_r), '[]')::text as body, count(*) as total from (select "_s + proj
              + u" from "_s + call + u" _t"_s + tail + u") _r"_s;
    } else if (chosen->returnsVoid) {
        sql = u"select "_s + call;
    } else {
        sql = u"select to_json("_s + call + u")::text as body, 1 as total"_s;
    }
    // The call stands before the filters in the statement, so its values must come first in the
    // list.
    params += toVariants(parts.params);
    // GET and HEAD pass true here even when the function is not marked readOnly; the table writes
    // pass false.
    return inTransaction(request, caller, viaGet || chosen->readOnly, sql, params, [&](const DbResult &result) {
        if (chosen->returnsVoid)
            return Reply::empty(204);
        if (chosen->returnsSet || chosen->returnsComposite)
            return rowsReply(request, result, 200, true);
        // to_json already made the value valid JSON text, so it is sent unchanged.
        return Reply::raw(200, result.text(u"body").toUtf8(), "application/json; charset=utf-8");
    });
}

} // namespace tidelark::backend
