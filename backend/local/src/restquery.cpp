/*
 * Turns the pieces of a PostgREST-style query string into SQL text for PostgreSQL. Filter values
 * are collected in SqlParts as bound parameters, in the order their '?' markers appear, while
 * column names are written into the text through quoteIdent. The parsers for order and select
 * accept plain identifiers and a fixed set of keywords, and report the first problem through
 * *error with an empty optional. Whether a column exists in a table is not decided here, so
 * callers check that themselves.
 */
#include "restquery.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

bool isPlainIdentifier(const QString &name)
{
    // One leading character plus up to 62 more makes 63, the length PostgreSQL keeps of an
    // identifier by default. A leading digit, a dash, a dot or an empty name does not match.
    static const QRegularExpression re(u"^[A-Za-z_][A-Za-z0-9_]{0,62}$"_s);
    return re.match(name).hasMatch();
}

QString quoteIdent(const QString &name)
{
    QString escaped = name;
    // A quote inside a quoted identifier is written twice, so a"b becomes "a""b" and cannot end
    // the name early.
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

std::optional<QStringList> parseInList(const QString &text)
{
    if (!text.startsWith(u'(') || !text.endsWith(u')') || text.size() < 2)
        return std::nullopt;
    const QString inner = text.mid(1, text.size() - 2);
    QStringList out;
    // "()" is a valid list with no elements, unlike nullopt, which means malformed text.
    // appendFilter treats the two differently.
    if (inner.isEmpty())
        return out;
    QString current;
    bool quoted = false;    // inside "..."
    bool wasQuoted = false; // the current element was a quoted one
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        if (quoted) {
            // Inside quotes a backslash takes the next character literally, so \" adds a quote
            // without closing the element. Commas are ordinary text here: (a,"b,c") gives a and
            // b,c.
            if (c == u'\\' && i + 1 < inner.size()) {
                current += inner.at(++i);
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        // A quote opens a quoted element only at its very start. wasQuoted stops a second opening
        // after an empty "", where current is still empty.
        if (c == u'"' && current.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == u',') {
            out << current;
            current.clear();
            wasQuoted = false;
        } else {
            current += c;
        }
    }
    // The text ended before the closing quote, so the element boundaries are unknown and the whole
    // list is refused.
    if (quoted)
        return std::nullopt;
    // The last element has no comma after it and is added here; (a,) therefore gives a and an
    // empty string.
    out << current;
    return out;
}

QString arrayLiteral(const QStringList &elements)
{
    QString out = u"{"_s;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i)
            out += u',';
        QString e = elements[i];
        // Backslashes are doubled before quotes are escaped. In the other order the backslash
        // added for a quote would itself be doubled and the quote would end the element.
        e.replace(u'\\', u"\\\\"_s);
        e.replace(u'"', u"\\\""_s);
        // Every element is quoted, so commas, braces, empty strings and the word NULL stay plain
        // text.
        out += u'"' + e + u'"';
    }
    return out + u'}';
}

std::optional<RestError> appendFilter(const QString &column, const QString &expression, SqlParts &sql)
{
    // Works through "not.eq.1.5" by cutting "not.", then splitting at the first dot into eq and
    // 1.5; later dots belong to the value. The condition is stored as not (_t."price" = ?) for a
    // column price. Nothing is added to sql.conditions when an error is returned.
    QString expr = expression;
    bool negate = false;
    if (expr.startsWith(u"not."_s)) {
        negate = true;
        expr = expr.mid(4);
    }
    const qsizetype dot = expr.indexOf(u'.');
    const QString op = dot < 0 ? expr : expr.left(dot);
    const QString value = dot < 0 ? QString() : expr.mid(dot + 1);
    const QString col = u"_t."_s + quoteIdent(column);
    auto bad = [&](const QString &details) {
        return RestError{
            400, u"PGRST100"_s, u"\"failed to parse filter (%1)\" (line 1, column 1)"_s.arg(expression), details, {}};
    };
    if (dot < 0)
        return bad(u"unexpected end of input, expecting operator"_s);

    static const QHash<QString, QString> comparisons{
        {u"eq"_s, u"="_s},  {u"neq"_s, u"<>"_s}, {u"gt"_s, u">"_s},      {u"gte"_s, u">="_s},
        {u"lt"_s, u"<"_s},  {u"lte"_s, u"<="_s}, {u"like"_s, u"like"_s}, {u"ilike"_s, u"ilike"_s},
        {u"cs"_s, u"@>"_s}, {u"cd"_s, u"<@"_s},  {u"ov"_s, u"&&"_s},     {u"isdistinct"_s, u"is distinct from"_s}};

    QString condition;
    if (comparisons.contains(op)) {
        QString v = value;
        // PostgREST writes the wildcard as *, which needs no escaping in a URL; SQL expects %.
        if (op == u"like"_s || op == u"ilike"_s)
            v.replace(u'*', u'%');
        condition = col + u' ' + comparisons.value(op) + u' ' + sql.bind(v);
    } else if (op == u"is"_s) {
        // "is" takes keywords in SQL, not a bound value, so the text is picked from this table and
        // client text never reaches the statement.
        static const QHash<QString, QString> isValues{{u"null"_s, u"null"_s},
                                                      {u"not_null"_s, u"not null"_s},
                                                      {u"true"_s, u"true"_s},
                                                      {u"false"_s, u"false"_s},
                                                      {u"unknown"_s, u"unknown"_s}};
        const QString key = value.toLower();
        if (!isValues.contains(key))
            return bad(u"unknown value for is: expecting null, not_null, true, false or unknown"_s);
        condition = col + u" is "_s + isValues.value(key);
    } else if (op == u"in"_s) {
        const auto elements = parseInList(value);
        if (!elements)
            return bad(u"expecting a parenthesised list: in.(a,b)"_s);
        // The whole list travels as one array parameter, whatever its length. An empty list
        // matches no row, and not.in.() becomes not (false), which matches every row.
        condition = elements->isEmpty() ? u"false"_s : col + u" = any("_s + sql.bind(arrayLiteral(*elements)) + u')';
    } else {
        return bad(u"unknown operator \"%1\""_s.arg(op));
    }
    sql.conditions << (negate ? u"not ("_s + condition + u')' : condition);
    return std::nullopt;
}

std::optional<QList<OrderTerm>> parseOrder(const QString &text, QString *error)
{
    QList<OrderTerm> terms;
    // "name.desc.nullslast,id" gives two terms. Empty items are skipped, and when modifiers of one
    // term contradict each other the last one wins.
    const auto items = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &raw : items) {
        const auto parts = raw.trimmed().split(u'.');
        OrderTerm term;
        term.column = parts.value(0);
        if (!isPlainIdentifier(term.column)) {
            *error = u"invalid column in order: %1"_s.arg(raw);
            return std::nullopt;
        }
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString p = parts[i];
            if (p == u"asc"_s)
                term.descending = false;
            else if (p == u"desc"_s)
                term.descending = true;
            else if (p == u"nullsfirst"_s)
                term.nulls = 1;
            else if (p == u"nullslast"_s)
                term.nulls = 2;
            else {
                *error = u"unexpected \"%1\" in order, expecting asc, desc, nullsfirst or nullslast"_s.arg(p);
                return std::nullopt;
            }
        }
        terms << term;
    }
    return terms;
}

QString orderSql(const QList<OrderTerm> &terms)
{
    QStringList out;
    for (const auto &t : terms) {
        // Without a nulls modifier PostgreSQL's own rule applies: nulls come last for asc and
        // first for desc. The result holds no "order by" keyword and is empty for no terms.
        QString s = u"_t."_s + quoteIdent(t.column) + (t.descending ? u" desc"_s : u" asc"_s);
        if (t.nulls == 1)
            s += u" nulls first"_s;
        else if (t.nulls == 2)
            s += u" nulls last"_s;
        out << s;
    }
    return out.join(u", "_s);
}

std::optional<QList<SelectItem>> parseSelect(const QString &text, QString *error)
{
    static const QSet<QString> casts{
        u"text"_s,    u"int"_s,  u"integer"_s, u"bigint"_s, u"numeric"_s, u"float"_s, u"double precision"_s,
        u"boolean"_s, u"bool"_s, u"date"_s,    u"json"_s,   u"jsonb"_s,   u"uuid"_s,  u"timestamptz"_s};
    QList<SelectItem> items;
    QString cleaned = text;
    cleaned.remove(u' ');
    if (cleaned.isEmpty())
        cleaned = u"*"_s;
    for (const QString &raw : cleaned.split(u',', Qt::SkipEmptyParts)) {
        if (raw.contains(u'(')) {
            *error = u"resource embedding is not available on this server: %1"_s.arg(raw);
            return std::nullopt;
        }
        SelectItem item;
        QString rest = raw;
        // The cast is cut off before the alias is looked for, since the search for a single colon
        // would otherwise stop at "::". For total:amount::text this leaves cast text, then alias
        // total and column amount.
        const qsizetype castAt = rest.indexOf(u"::"_s);
        if (castAt >= 0) {
            item.cast = rest.mid(castAt + 2);
            rest = rest.left(castAt);
            // The cast must be one of the listed type names, so item.cast never holds free client
            // text.
            if (!casts.contains(item.cast)) {
                *error = u"unsupported cast: %1"_s.arg(item.cast);
                return std::nullopt;
            }
        }
        const qsizetype colon = rest.indexOf(u':');
        if (colon >= 0) {
            item.alias = rest.left(colon);
            rest = rest.mid(colon + 1);
            if (!isPlainIdentifier(item.alias)) {
                *error = u"invalid alias: %1"_s.arg(item.alias);
                return std::nullopt;
            }
        }
        item.column = rest;
        if (item.column != u"*"_s && !isPlainIdentifier(item.column)) {
            *error = u"invalid column in select: %1"_s.arg(raw);
            return std::nullopt;
        }
        items << item;
    }
    return items;
}

std::optional<qint64> parseCount(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    // Empty text, letters and numbers beyond 64 bits clear ok, so they end as nullopt just like
    // negatives; 0 is accepted.
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

} // namespace tidelark::backend
