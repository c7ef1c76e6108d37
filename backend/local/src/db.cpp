#include "db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

QVariant sqlNull()
{
    return QVariant(QMetaType::fromType<QString>());
}

Db::Db(const QString &connectionName, Params params) : m_name(connectionName), m_params(std::move(params)) {}

Db::~Db()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool Db::ensureOpen(QString *error)
{
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(u"QPSQL"_s, m_name);
    if (db.isOpen()) {
        QSqlQuery ping(db);
        if (ping.exec(u"select 1"_s))
            return true;
        db.close();
    }
    db.setHostName(m_params.host);
    db.setPort(m_params.port);
    db.setDatabaseName(m_params.database);
    db.setUserName(m_params.user);
    db.setPassword(m_params.password);
    db.setConnectOptions(u"connect_timeout=5;application_name=tidelark-backend"_s);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

DbResult Db::exec(const QString &sql, const QVariantList &params)
{
    DbResult result;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &p : params)
                q.addBindValue(p);
            ok = q.exec();
        }
    }
    if (!ok) {
        result.ok = false;
        result.sqlState = q.lastError().nativeErrorCode();
        result.message = q.lastError().databaseText().trimmed();
        if (result.message.isEmpty())
            result.message = q.lastError().text();
        return result;
    }
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        result.rows << row;
    }
    return result;
}

bool Db::begin()
{
    return exec(u"begin"_s).ok;
}

bool Db::commit()
{
    return exec(u"commit"_s).ok;
}

void Db::rollback()
{
    exec(u"rollback"_s);
}

bool Catalog::load(Db &db, QString *error)
{
    const DbResult columns = db.exec(uR"(
        select c.relname, a.attname, format_type(a.atttypid, a.atttypmod),
               exists (select 1 from pg_index i
                       where i.indrelid = c.oid and i.indisprimary and a.attnum = any (i.indkey))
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
    for (const auto &row : columns.rows) {
        TableInfo &t = tables[row[0].toString()];
        const QString column = row[1].toString();
        t.columns << column;
        t.types.insert(column, row[2].toString());
        if (row[3].toBool())
            t.primaryKey << column;
    }

    const DbResult functions = db.exec(uR"(
        select p.proname,
               array_to_string(coalesce(p.proargnames, '{}'), ','),
               array_to_string(coalesce(p.proargmodes::text[], '{}'), ','),
               p.pronargs, p.pronargdefaults, p.proretset, p.provolatile,
               format_type(p.prorettype, null), t.typtype,
               (select string_agg(format_type(x, null), ',' order by o)
                from unnest(p.proargtypes::oid[]) with ordinality as u(x, o)),
               t.typrelid <> 0 or p.prorettype = 'record'::regtype
        from pg_proc p
        join pg_namespace n on n.oid = p.pronamespace
        join pg_type t on t.oid = p.prorettype
        where n.nspname = 'public' and p.prokind = 'f')"_s);
    if (!functions.ok) {
        *error = functions.message;
        return false;
    }
    QMultiHash<QString, FunctionInfo> fns;
    for (const auto &row : functions.rows) {
        FunctionInfo f;
        f.name = row[0].toString();
        const QStringList names = row[1].toString().split(u',');
        const QStringList modes = row[2].toString().isEmpty() ? QStringList() : row[2].toString().split(u',');
        const int inputCount = row[3].toInt();
        const int defaults = row[4].toInt();
        f.returnsSet = row[5].toBool();
        f.readOnly = row[6].toString() != u"v"_s;
        f.returnsVoid = row[7].toString() == u"void"_s;
        f.returnsComposite = row[10].toBool();
        // Type names may contain commas only for parameterised types, which are not used here.
        const QStringList types = row[9].toString().split(u',');
        int input = 0;
        for (qsizetype i = 0; i < names.size() || input < inputCount; ++i) {
            const QString mode = modes.value(i, u"i"_s);
            if (mode != u"i"_s && mode != u"b"_s && mode != u"v"_s)
                continue;
            if (input >= inputCount)
                break;
            FunctionArg arg;
            arg.name = names.value(i);
            arg.type = types.value(input);
            arg.hasDefault = input >= inputCount - defaults;
            f.args << arg;
            ++input;
        }
        fns.insert(f.name, f);
    }
    m_tables = tables;
    m_functions = fns;
    return true;
}

const TableInfo *Catalog::table(const QString &name) const
{
    auto it = m_tables.constFind(name);
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

} // namespace tidelark::backend
