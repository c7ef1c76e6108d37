#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct pg_conn;

namespace tidelark::backend {

struct DbResult
{
    bool ok = true;
    QString sqlState;
    QString message;     // "message[\nDETAIL: …][\nHINT: …]"
    QStringList columns; // the result's column names, in order
    QList<QVariantList> rows;

    // Values are read by column name, so a reordered select list cannot shift them; an unknown
    // name reads as null.
    QVariant value(int row, QStringView column) const { return rows.value(row).value(columns.indexOf(column)); }
    QVariant value(QStringView column) const { return value(0, column); }
    QString text(int row, QStringView column) const { return value(row, column).toString(); }
    QString text(QStringView column) const { return text(0, column); }
    // The one value of a one-column, one-row answer.
    QVariant scalar() const { return rows.value(0).value(0); }
    QString text() const { return scalar().toString(); }
    bool isEmpty() const { return rows.isEmpty(); }
    // The connection itself failed (class 08): the database is away, not the statement wrong.
    bool connectionLost() const { return sqlState.startsWith(QLatin1String("08")); }
};

// A typed SQL NULL for binding.
QVariant sqlNull();

// '?' markers outside quotes become $1, $2, … in order.
QString numberPlaceholders(const QString &sql);

// One PostgreSQL connection through libpq. Every statement is sent with PQexecParams as an
// unnamed statement, so nothing stays behind in the session when a statement fails; values
// are always bound, never spliced into SQL.
class Db
{
public:
    struct Params
    {
        QString host; // a socket folder or a host name
        int port = 5432;
        QString database;
        QString user;
        QString password;
        QString applicationName = QStringLiteral("tidelark-backend");
        int statementTimeoutMs = 0; // 0: the server's default
    };
    using Clock = std::function<qint64()>; // milliseconds

    explicit Db(Params params, Clock clock = {});
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // Connects when needed. After a failed attempt the next one waits (100 ms, doubling up to
    // 2 s), so an outage costs one attempt per pause, not one per request.
    bool ensureOpen(QString *error);
    bool isOpen() const;
    int connectAttempts() const { return m_attempts; } // for diagnostics and tests
    DbResult exec(const QString &sql, const QVariantList &params = {});
    bool begin();
    bool commit();
    void rollback();

private:
    void drop();

    Params m_params;
    Clock m_clock;
    pg_conn *m_conn = nullptr;
    int m_failures = 0;
    int m_attempts = 0;
    qint64 m_nextAttemptMs = 0;
    QString m_lastError;
};

// One transaction: rolled back when it goes out of scope without commit().
class Transaction
{
public:
    explicit Transaction(Db &db)
        : m_db(db)
        , m_active(db.begin())
    {
    }
    ~Transaction()
    {
        if (m_active)
            m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool active() const { return m_active; }
    bool commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        if (m_db.commit())
            return true;
        m_db.rollback();
        return false;
    }
    void rollback()
    {
        if (m_active)
            m_db.rollback();
        m_active = false;
    }

private:
    Db &m_db;
    bool m_active;
};

struct TableInfo
{
    QStringList columns;           // in table order
    QHash<QString, QString> types; // column -> formatted type
    QStringList primaryKey;
    QHash<QString, QString> defaults; // column -> default expression, from the catalogue
    bool contains(const QString &column) const { return types.contains(column); }
};

struct FunctionArg
{
    QString name;
    QString type;
    bool hasDefault = false;
};

struct FunctionInfo
{
    QString name;
    QList<FunctionArg> args;
    bool returnsSet = false;
    bool returnsComposite = false;
    bool returnsVoid = false;
    bool readOnly = false; // STABLE or IMMUTABLE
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
