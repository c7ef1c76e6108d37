/*
 * Runs SQL over one libpq connection and reads the tables and functions of the public schema into
 * memory. Callers go through ensureOpen() first, because exec() does not connect by itself;
 * begin() is the exception and reconnects once. exec() reports failures inside DbResult, and when
 * it finds the connection dead it drops it, so that the next ensureOpen() starts afresh, with
 * growing pauses after failed attempts. Catalog::load() builds on exec() and replaces its maps
 * only after both of its queries have succeeded.
 */
#include "db.h"

#include <QDateTime>

#include <libpq-fe.h>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

// A QVariant made from a type alone reports isNull(), which exec() binds as NULL. In Qt 6
// QVariant(QString()) does not, so an empty or null QString is bound as empty text instead.
QVariant sqlNull()
{
    return QVariant(QMetaType::fromType<QString>());
}

// "a = ? and b = '?' and c = ?" becomes "a = $1 and b = '?' and c = $2". A doubled quote inside a
// literal closes and reopens it, which comes out right. Only quotes are tracked: a ? in an SQL
// comment or a dollar-quoted body is numbered too, and the jsonb operators spelled with ? cannot
// be used.
QString numberPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// Type OIDs from pg_type that get a typed value; everything else arrives as text.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

QVariant fromText(const char *text, int length, Oid type)
{
    // Wraps libpq's buffer without copying. Each branch turns it into a value of its own, so
    // nothing returned here points into the PGresult that exec() clears.
    const QByteArray raw = QByteArray::fromRawData(text, length);
    switch (type) {
    case kBool: return QVariant(raw == "t");
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: return QVariant(raw.toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric: return QVariant(raw.toDouble());
    default: return QVariant(QString::fromUtf8(raw));
    }
}

// Values travel as text and the server converts them. A type QVariant cannot turn into a string
// would arrive as empty text, so JSON and the like must be serialised by the caller.
QByteArray toText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? "true" : "false";
    return v.toString().toUtf8();
}

} // namespace

Db::Db(Params params, Clock clock)
    : m_params(std::move(params))
    , m_clock(std::move(clock))
{
    // Only the reconnect pause in ensureOpen() reads the clock, so a caller can pass its own to
    // control that timing.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

Db::~Db()
{
    drop();
}

void Db::drop()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

// Reports what libpq last noticed and does not ask the server, so a connection closed at the far
// end still counts as open until a statement fails on it.
bool Db::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool Db::ensureOpen(QString *error)
{
    if (isOpen())
        return true;
    // A handle that went bad still has to be finished; m_conn is overwritten below and would leak
    // otherwise.
    drop();
    const qint64 now = m_clock();
    // Within the pause the last error is repeated without touching the network.
    if (m_failures > 0 && now < m_nextAttemptMs) {
        if (error)
            *error = m_lastError;
        return false;
    }
    // The byte arrays are named locals because values[] below only points into them; they have to
    // outlive the connect call. A timeout of 30000 becomes "-c statement_timeout=30000", and 0
    // leaves the options empty.
    const QByteArray host = m_params.host.toUtf8(), port = QByteArray::number(m_params.port),
                     db = m_params.database.toUtf8(), user = m_params.user.toUtf8(),
                     password = m_params.password.toUtf8(), app = m_params.applicationName.toUtf8(),
                     options = m_params.statementTimeoutMs > 0
                                   ? "-c statement_timeout=" + QByteArray::number(m_params.statementTimeoutMs)
                                   : QByteArray();
    const char *keys[] = {"host",
                          "port",
                          "dbname",
                          "user",
                          "password",
                          "application_name",
                          "connect_timeout",
                          "options",
                          "client_encoding",
                          nullptr};
    // Matched with keys[] by position, each list ending in nullptr, so an entry must be added to
    // both at the same place.
    const char *values[] = {host.constData(),
                            port.constData(),
                            db.constData(),
                            user.constData(),
                            password.constData(),
                            app.constData(),
                            "5",
                            options.constData(),
                            "UTF8",
                            nullptr};
    ++m_attempts;
    m_conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // Copied before drop(), which frees the connection that owns the message.
        m_lastError = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        drop();
        // Told once per outage, not once per attempt.
        if (m_failures == 0)
            qWarning("database connection %s lost: %s", qPrintable(m_params.applicationName), qPrintable(m_lastError));
        ++m_failures;
        // Pauses run 100, 200, 400, 800 and 1600 ms, and from the sixth failure on 3200 is capped
        // to 2000. The inner qMin keeps the shift from growing with a long outage. The pause
        // counts from the start of the attempt.
        m_nextAttemptMs = now + qMin<qint64>(2000, 100LL << qMin(m_failures - 1, 5));
        if (error)
            *error = m_lastError;
        return false;
    }
    if (m_failures > 0)
        qInfo("database connection %s is back", qPrintable(m_params.applicationName));
    m_failures = 0;
    return true;
}

// Sends one statement with its values bound in order. Check ok before using the rows: a failed
// call returns none, which isEmpty() alone cannot tell from an empty answer.
DbResult Db::exec(const QString &sql, const QVariantList &params)
{
    DbResult result;
    if (!isOpen()) {
        result.ok = false;
        result.sqlState = u"08003"_s;
        result.message = u"no connection to the database"_s;
        return result;
    }
    // values holds pointers into the arrays in texts, so texts must live until PQexecParams has
    // returned. A NULL still adds an entry to each list to keep them in step.
    QList<QByteArray> texts;
    QList<const char *> values;
    texts.reserve(params.size());
    values.reserve(params.size());
    for (const QVariant &p : params) {
        if (p.isNull()) {
            texts << QByteArray();
            values << nullptr;
            continue;
        }
        texts << toText(p);
        // libpq would cut the value at the NUL; PostgreSQL refuses NUL in text the same way.
        if (texts.last().contains('\0')) {
            result.ok = false;
            result.sqlState = u"22021"_s;
            result.message = u"invalid byte sequence for encoding \"UTF8\": 0x00"_s;
            return result;
        }
        values << texts.last().constData();
    }
    const QByteArray text = numberPlaceholders(sql).toUtf8();
    // No parameter types are given, so the server infers them from the statement; that is why
    // callers write ?::uuid or ?::int where the context would not settle it. The last 0 asks for
    // results as text, the form fromText() expects.
    PGresult *res =
        PQexecParams(m_conn, text.constData(), int(values.size()), nullptr, values.constData(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        result.ok = false;
        const char *state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        const char *primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
        const char *detail = PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL);
        const char *hint = PQresultErrorField(res, PG_DIAG_MESSAGE_HINT);
        // A failure on the client side may carry no primary message; the connection's own text
        // stands in. It has to be read before the drop() below.
        result.message = QString::fromUtf8(primary ? primary : PQerrorMessage(m_conn)).trimmed();
        if (detail)
            result.message += u"\nDETAIL: "_s + QString::fromUtf8(detail);
        if (hint)
            result.message += u"\nHINT: "_s + QString::fromUtf8(hint);
        // A lost connection overrides whatever state the statement reported, so connectionLost()
        // recognises it. m_failures stays as it is, so the first reconnect after a loss does not
        // have to wait.
        if (PQstatus(m_conn) != CONNECTION_OK) {
            result.sqlState = u"08006"_s;
            drop();
        } else {
            result.sqlState = state ? QString::fromLatin1(state) : QString();
        }
        PQclear(res);
        return result;
    }
    const int rows = PQntuples(res);
    const int columns = PQnfields(res);
    // Names and row values share one order, since DbResult looks up the name's index and applies
    // it to the row. If two columns have the same name, the first one is found, so give them
    // aliases.
    result.columns.reserve(columns);
    for (int c = 0; c < columns; ++c)
        result.columns << QString::fromUtf8(PQfname(res, c));
    result.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(columns);
        // NULL becomes an invalid QVariant, which keeps it distinct from an empty string when
        // value() is used; text() returns an empty string for both.
        for (int c = 0; c < columns; ++c)
            row << (PQgetisnull(res, r, c) ? QVariant()
                                           : fromText(PQgetvalue(res, r, c), PQgetlength(res, r, c), PQftype(res, c)));
        result.rows << row;
    }
    PQclear(res);
    return result;
}

bool Db::begin()
{
    const DbResult r = exec(u"begin"_s);
    if (r.ok)
        return true;
    // A connection the database closed (a restart) is only noticed on use: try once more.
    if (r.connectionLost() && ensureOpen(nullptr))
        return exec(u"begin"_s).ok;
    return false;
}

bool Db::commit()
{
    return exec(u"commit"_s).ok;
}

// The result is ignored: if the connection is gone, the server discards the open transaction along
// with the session.
void Db::rollback()
{
    exec(u"rollback"_s);
}

// Fills both maps from the system catalogues. error must not be null here, unlike in ensureOpen().
bool Catalog::load(Db &db, QString *error)
{
    // Covers tables, views, materialised views, partitioned and foreign tables. System columns
    // have attnum below 1, and dropped columns keep a row in pg_attribute, so both are filtered
    // out. Ordering by attnum gives TableInfo::columns its table order.
    const DbResult columns = db.exec(uR"(
        select c.relname as table_name, a.attname as column_name, format_type(a.atttypid, a.atttypmod) as type,
               exists (select 1 from pg_index i
                       where i.indrelid = c.oid and i.indisprimary and a.attnum = any (i.indkey)) as primary_key,
               (select pg_get_expr(d.adbin, d.adrelid) from pg_attrdef d
                where d.adrelid = c.oid and d.adnum = a.attnum) as default_value
        from pg_class c
        join pg_namespace n on n.oid = c.relnamespace
        join pg_attribute a on a.attrelid = c.oid
        where n.nspname = 'public' and c.relkind in ('r', 'v', 'm', 'p', 'f')
          and a.attnum > 0 and not a.attisdropped
        order by c.relname, a.attnum)"_s);
    if (!columns.ok) {
        *error = columns.message;
        return false;
    }
    QHash<QString, TableInfo> tables;
    for (int i = 0; i < columns.rows.size(); ++i) {
        // operator[] creates the entry at a table's first column and finds it again for the
        // others.
        TableInfo &t = tables[columns.text(i, u"table_name")];
        const QString column = columns.text(i, u"column_name");
        t.columns << column;
        t.types.insert(column, columns.text(i, u"type"));
        if (columns.value(i, u"primary_key").toBool())
            t.primaryKey << column;
        // Only real defaults are entered, so a column missing from the map has none.
        if (!columns.value(i, u"default_value").isNull())
            t.defaults.insert(column, columns.text(i, u"default_value"));
    }

    // prokind 'f' leaves out procedures, aggregates and window functions. arg_types lists input
    // arguments only, while arg_names and arg_modes also cover output ones; the loop below has to
    // line them up.
    const DbResult functions = db.exec(uR"(
        select p.proname as name,
               array_to_string(coalesce(p.proargnames, '{}'), ',') as arg_names,
               array_to_string(coalesce(p.proargmodes::text[], '{}'), ',') as arg_modes,
               p.pronargs as input_count, p.pronargdefaults as default_count, p.proretset as returns_set,
               p.provolatile as volatility, format_type(p.prorettype, null) as return_type,
               (select string_agg(format_type(x, null), ',' order by o)
                from unnest(p.proargtypes::oid[]) with ordinality as u(x, o)) as arg_types,
               t.typrelid <> 0 or p.prorettype = 'record'::regtype as returns_composite
        from pg_proc p
        join pg_namespace n on n.oid = p.pronamespace
        join pg_type t on t.oid = p.prorettype
        where n.nspname = 'public' and p.prokind = 'f')"_s);
    if (!functions.ok) {
        *error = functions.message;
        return false;
    }
    // A multi-hash, because overloads share a name and each needs its own entry.
    QMultiHash<QString, FunctionInfo> fns;
    for (int row = 0; row < functions.rows.size(); ++row) {
        const auto text = [&](QStringView column) { return functions.text(row, column); };
        FunctionInfo f;
        f.name = text(u"name");
        const QStringList names = text(u"arg_names").split(u',');
        const QStringList modes = text(u"arg_modes").isEmpty() ? QStringList() : text(u"arg_modes").split(u',');
        const int inputCount = functions.value(row, u"input_count").toInt();
        const int defaults = functions.value(row, u"default_count").toInt();
        f.returnsSet = functions.value(row, u"returns_set").toBool();
        f.readOnly = text(u"volatility") != u"v"_s;
        f.returnsVoid = text(u"return_type") == u"void"_s;
        f.returnsComposite = functions.value(row, u"returns_composite").toBool();
        // Type names may contain commas only for parameterised types, which are not used here.
        const QStringList types = text(u"arg_types").split(u',');
        int input = 0;
        // i walks all declared arguments, input only those a caller passes. For names a,x,y with
        // modes i,o,b there are two types: a takes types[0], x is skipped and y takes types[1].
        // The second loop condition covers unnamed arguments, where the name list is shorter than
        // the input count.
        for (qsizetype i = 0; i < names.size() || input < inputCount; ++i) {
            // PostgreSQL leaves the modes null when every argument is a plain input, hence the
            // default "i".
            const QString mode = modes.value(i, u"i"_s);
            if (mode != u"i"_s && mode != u"b"_s && mode != u"v"_s)
                continue;
            // Splitting an empty name list still gives one empty entry; this stops a function
            // without arguments from gaining one.
            if (input >= inputCount)
                break;
            FunctionArg arg;
            arg.name = names.value(i);
            arg.type = types.value(input);
            // Defaults belong to the last inputs: with 3 inputs and 1 default, only index 2 has
            // one.
            arg.hasDefault = input >= inputCount - defaults;
            f.args << arg;
            ++input;
        }
        fns.insert(f.name, f);
    }
    // Assigned last, so a failed load leaves the previous catalogue in use.
    m_tables = tables;
    m_functions = fns;
    return true;
}

// The pointer leads into m_tables and must not be kept across another load(), which replaces the
// map. An unknown name gives nullptr.
const TableInfo *Catalog::table(const QString &name) const
{
    auto it = m_tables.constFind(name);
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

} // namespace tidelark::backend
