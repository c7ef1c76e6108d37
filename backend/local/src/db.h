#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tidelark::backend {

struct DbResult {
    bool ok = true;
    QString sqlState;
    QString message;
    QList<QVariantList> rows;

    QVariant value(int row, int column) const { return rows.value(row).value(column); }
    QString text(int row = 0, int column = 0) const { return value(row, column).toString(); }
    bool isEmpty() const { return rows.isEmpty(); }
};

// A typed SQL NULL for binding.
QVariant sqlNull();

// One PostgreSQL connection through Qt SQL. Values are always bound, never spliced into SQL.
class Db
{
public:
    struct Params {
        QString host;
        int port = 5432;
        QString database;
        QString user;
        QString password;
    };

    Db(const QString &connectionName, Params params);
    ~Db();

    bool ensureOpen(QString *error);
    DbResult exec(const QString &sql, const QVariantList &params = {});
    bool begin();
    bool commit();
    void rollback();

private:
    QString m_name;
    Params m_params;
};

struct TableInfo {
    QStringList columns;                 // in table order
    QHash<QString, QString> types;       // column -> formatted type
    QStringList primaryKey;
    bool contains(const QString &column) const { return types.contains(column); }
};

struct FunctionArg {
    QString name;
    QString type;
    bool hasDefault = false;
};

struct FunctionInfo {
    QString name;
    QList<FunctionArg> args;
    bool returnsSet = false;
    bool returnsComposite = false;
    bool returnsVoid = false;
    bool readOnly = false;   // STABLE or IMMUTABLE
};

// What the exposed schema holds; every name in a request is checked against it.
class Catalog
{
public:
    bool load(Db &db, QString *error);
    const TableInfo *table(const QString &name) const;
    QList<FunctionInfo> functions(const QString &name) const { return m_functions.values(name); }

private:
    QHash<QString, TableInfo> m_tables;
    QMultiHash<QString, FunctionInfo> m_functions;
};

} // namespace tidelark::backend
