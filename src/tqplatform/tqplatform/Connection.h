#pragma once

#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <memory>

namespace tqplatform {

class Recordset;

enum class DatabaseKind { SQLite, PostgreSQL };

/// An ADO-like connection over a QSqlDatabase. Every failure throws tqGlobal::Error
/// with the driver's text; nothing is swallowed.
class Connection {
public:
    /// Opens a database from a URL: "sqlite:///path/to/file.db", "sqlite://:memory:" or
    /// "postgresql://user:password@host:port/dbname". Throws tqGlobal::Error when it
    /// cannot be opened.
    explicit Connection(const QString& url);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    DatabaseKind kind() const { return m_kind; }
    const QString& url() const { return m_url; }
    QSqlDatabase& database() { return m_db; }
    bool isOpen() const;

    /// Runs a statement that returns no rows; answers the number of rows affected.
    int64_t Execute(const QString& sql);
    /// Runs a query and answers its rows as a client-side recordset.
    Recordset OpenRecordset(const QString& sql);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    /// Nesting depth of open transactions (0 when none).
    int transactionDepth() const { return m_transactionDepth; }
    void Close();

    /// Columns (lower-case names) whose values are money: they are read as Currency and
    /// carry ADO's currency type (6).
    void setCurrencyColumns(const QSet<QString>& lowerCaseNames) {
        m_currencyColumns = lowerCaseNames;
    }
    const QSet<QString>& currencyColumns() const { return m_currencyColumns; }

private:
    friend class Recordset;
    void savepoint(const QString& verb);

    QString m_url;
    QString m_connectionName;
    DatabaseKind m_kind = DatabaseKind::SQLite;
    QSqlDatabase m_db;
    QSet<QString> m_currencyColumns;
    int m_transactionDepth = 0;
    // Recordsets hold a weak reference to this, so that Requery after the connection is
    // gone reports an error instead of touching a dead object.
    std::shared_ptr<Connection*> m_self;
};

}  // namespace tqplatform
