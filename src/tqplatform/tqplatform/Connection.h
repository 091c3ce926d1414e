#pragma once

#include <tqplatform/tqplatform_export.h>

#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <memory>

namespace tqplatform {

class Recordset;
namespace Internal {
class PendingRead;
}

enum class DatabaseKind { SQLite, PostgreSQL };

/// An ADO-like connection over a QSqlDatabase. Every failure throws tqplatform::Error
/// with the driver's text; nothing is swallowed.
///
/// A connection that is lost (the server ended the session or went away, or the
/// connection was closed underneath) is opened again once when a statement finds it so:
/// a read runs again on the new connection; a write, and a transaction that was open, is
/// reported as lost (error ConnectionLost) and never repeated blindly, so that a caller
/// that retries decides for itself. When it cannot be opened again, ConnectionLost says
/// so; it never passes for an empty answer.
class TQPLATFORM_EXPORT Connection {
public:
    /// ADO's "the connection cannot be used": the connection to the database was lost.
    static constexpr long ConnectionLost = 3709;
    /// ADO's "the object is closed": a statement on a connection that was closed.
    static constexpr long ConnectionClosed = 3704;
    /// How long a PostgreSQL statement waits for a lock that another workstation holds
    /// before it fails, unless the address says otherwise.
    static constexpr int DefaultLockTimeoutMs = 5000;

    /// Opens a database from a URL: "sqlite:///path/to/file.db", "sqlite://:memory:" or
    /// "postgresql://user:password@host:port/dbname". A PostgreSQL address may end in
    /// "?lock_timeout=SECONDS" (default 5; 0 waits without limit). Every PostgreSQL
    /// session runs with standard_conforming_strings on, client encoding UTF8 and that
    /// lock timeout. Throws tqplatform::Error when it cannot be opened; the message never
    /// shows the address's password.
    explicit Connection(const QString& url);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    DatabaseKind kind() const { return m_kind; }
    const QString& url() const { return m_url; }
    /// The Qt connection, for statements of the caller's own; rows a recordset has still
    /// to read are read first.
    QSqlDatabase& database() {
        settlePendingRead();
        return m_db;
    }
    bool isOpen() const;

    /// Runs a statement that returns no rows; answers the number of rows affected.
    int64_t Execute(const QString& sql);
    /// Runs a query and answers its rows as a client-side recordset.
    Recordset OpenRecordset(const QString& sql);
    /// Runs a query and reads only its first firstRows rows now (see Recordset::fetchMore).
    Recordset OpenRecordset(const QString& sql, int firstRows);
    /// Runs a statement with values bound in order (none: run as written) and answers the
    /// positioned-before-first query. rerunIfReconnected: the statement is a read that
    /// may run again after the connection was opened anew. Throws tqplatform::Error
    /// (DatabaseError with the driver's text, or ConnectionLost); lastFailure() then
    /// holds the driver's error. exactNumbers: NUMERIC values come as exact text.
    QSqlQuery run(const QString& sql, const QVariantList& values = {},
                  bool rerunIfReconnected = false, bool exactNumbers = false);
    /// The driver's error of the last statement that failed in run(), Execute or a
    /// recordset (its nativeErrorCode tells a unique-key violation from other failures).
    const QSqlError& lastFailure() const { return m_lastFailure; }

    /// PostgreSQL: the lock timeout of every session (milliseconds, 0 without limit).
    int lockTimeout() const { return m_lockTimeoutMs; }

    /// Runs a statement that sets up the session (a session setting), now and again each
    /// time the connection is opened anew after it was lost, so that what the session knew
    /// does not quietly go with the old one. A later statement under the same key replaces
    /// the earlier. Throws as run() does.
    void setSessionStatement(const QString& key, const QString& sql, const QVariantList& values);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    /// Nesting depth of open transactions (0 when none); a transaction that a lost
    /// connection took with it counts until it is rolled back.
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
    void openSession();
    [[noreturn]] void failSession(const QString& reason);
    void requireOpen();
    bool isLost();
    /// After a failed statement: false when the connection is sound (the statement itself
    /// failed); true when it was lost and has been opened again. Throws ConnectionLost
    /// when it cannot be opened again.
    bool reopenIfLost();
    [[noreturn]] void throwFailure(const QSqlError& error, const QString& statement);
    /// A read that failed after its statement ran: ConnectionLost when the connection
    /// went (it is opened again), otherwise the driver's error as any statement's.
    [[noreturn]] void failedRead(const QSqlError& error, const QString& statement, bool lost);
    void settlePendingRead();
    QSqlQuery attempt(const QString& sql, const QVariantList& values, bool exactNumbers, bool& ok);

    QString m_url;
    QString m_connectionName;
    DatabaseKind m_kind = DatabaseKind::SQLite;
    QSqlDatabase m_db;
    QSet<QString> m_currencyColumns;
    int m_transactionDepth = 0;
    // The open transaction went with a lost connection: its levels' rollbacks have
    // nothing left to do, a commit or any statement before them reports the loss.
    bool m_transactionLost = false;
    int m_lockTimeoutMs = DefaultLockTimeoutMs;
    QSqlError m_lastFailure;
    struct SessionStatement {
        QString sql;
        QVariantList values;
    };
    QMap<QString, SessionStatement> m_sessionStatements;
    // Recordsets hold a weak reference to this, so that Requery after the connection is
    // gone reports an error instead of touching a dead object.
    std::shared_ptr<Connection*> m_self;
    // A recordset still reading its rows over this connection.
    std::weak_ptr<Internal::PendingRead> m_pendingRead;
};

}  // namespace tqplatform
