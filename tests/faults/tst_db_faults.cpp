// Faults of the database and of what reaches it, on SQLite and PostgreSQL: locks held
// elsewhere, lost connections, refused statements, addresses that do not parse, session
// settings, texts cut to a width, NUL characters, read-only files, case folding, two
// workstations creating one code.

#include "../servicecode/ComponentFixture.h"
#include "../servicecode/PostingScript.h"
#include "Faults.h"
#include "TestMain.h"

#include <tqglobal/Error.h>
#include <tqhost/PracticeHost.h>
#include <tqplatform/ScriptedUi.h>
#include <tqplatform/TextWidth.h>
#include <tqservicecode/codes/ServiceCodeRecord.h>
#include <tqservicecode/codes/ServiceCodeStore.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

namespace {

const QString Emoji = QStringLiteral("\U0001F9B7");  // a tooth: two QString units

/// The message of the error that call throws ("" when it throws none).
template <typename Call>
QString errorOf(Call call) {
    try {
        call();
    } catch (const tqGlobal::Error& error) {
        return error.description();
    }
    return {};
}

/// Writes one to-do row through the host; answers its key (0 when refused).
int32_t saveItem(tqhost::PracticeHost& host, const QString& code = QStringLiteral("X")) {
    int32_t key = 0;
    int16_t success = 0;
    host.SaveRecord(1, "DTTable", "traID", key, {"traCod", "trapID"}, {code, "7"}, true, success);
    return key;
}

/// Cuts the host's connection from outside and lets the server finish with it.
void drop(tqplatform::Connection& connection) {
    tqtest::dropConnection(connection);
    QTest::qWait(300);
}

}  // namespace

class FaultsTest : public QObject {
    Q_OBJECT

private slots:
    void lockHeldElsewhereFailsAfterTheLockTimeout() {
        TQ_FIXTURE(f);
        if (!f.db.isPostgres()) {
            QSKIP("SQLite waits for a lock up to its busy timeout.");
        }
        auto host = tqhost::createHost(f.db.url() + "?lock_timeout=1", f.db.dataPath(), "t");
        host->connection().Execute("SET statement_timeout = 8000");  // the test's own bound
        tqtest::LockHolder other(f.db.url(), "DTTable");
        QElapsedTimer clock;
        clock.start();
        const QString error = errorOf([&] { saveItem(*host); });
        QVERIFY2(error.contains("lock timeout"), qPrintable(error));
        QVERIFY(clock.elapsed() < 4000);
        other.release();
        QVERIFY(saveItem(*host) > 0);
    }

    void lostConnectionIsReopenedOnceAndReported() {
        TQ_FIXTURE(f);
        const int32_t code = f.addCode("D0120");
        tqplatform::Connection& connection = f.host->connection();
        // A read runs again on the reopened connection.
        drop(connection);
        tqservicecode::ServiceCodeRecord record;
        QVERIFY(tqservicecode::FindServiceCodeByCode("D0120", record));
        QCOMPARE(record.SevCodID, code);
        // A change the server may have cut short is reported, not repeated; the next runs.
        drop(connection);
        const QString error = errorOf([&] { saveItem(*f.host); });
        QCOMPARE(error.contains("connection to the database was lost"), f.db.isPostgres());
        QVERIFY(saveItem(*f.host) > 0);
        const int written = f.db.isPostgres() ? 1 : 2;
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM DTTable").toInt(), written);
        // A transaction the connection took with it is reported and its rollback is quiet.
        connection.BeginTrans();
        QVERIFY(saveItem(*f.host) > 0);
        drop(connection);
        QVERIFY(
            errorOf([&] { saveItem(*f.host); }).contains("connection to the database was lost"));
        connection.RollbackTrans();
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM DTTable").toInt(), written);
        // A refused insert keeps its reason (no sequence catch-up in its place).
        tqtest::failStatements(connection, "DTTable", "INSERT", "no postings today");
        QVERIFY(errorOf([&] { saveItem(*f.host); }).contains("no postings today"));
        tqtest::stopFailingStatements(connection, "DTTable", "INSERT");
    }

    void lookupsDoNotTakeALostConnectionForNotFound() {
        TQ_FIXTURE(f);
        f.addCode("D0120");
        tqservicecode::ServiceCodeRecord record;
        if (f.db.isPostgres()) {
            // The server lets nobody in any more: the connection cannot be opened again.
            QUrl server(f.db.url());
            const QString name = server.path().mid(1);
            server.setPath("/postgres");
            const QString pid = f.scalar("SELECT pg_backend_pid()").toString();
            tqplatform::Connection admin(server.toString());
            admin.Execute("ALTER DATABASE " + name + " ALLOW_CONNECTIONS false");
            admin.OpenRecordset("SELECT pg_terminate_backend(" + pid + ")");
            QTest::qWait(300);
            const QString error =
                errorOf([&] { tqservicecode::FindServiceCodeByCode("D0120", record); });
            QVERIFY2(error.contains("lost and cannot be opened again"), qPrintable(error));
        }
        f.host->connection().Close();
        QVERIFY(errorOf([&] {
                    tqservicecode::FindServiceCodeByCode("D0120", record);
                }).contains("closed"));
    }

    void postingSurvivesADroppedConnection() {
        // The connection goes inside the posting's transaction, after the row is written:
        // the transaction is undone, the retry posts the item once more, whole.
        struct DroppingHost : tqhost::PracticeHost {
            using PracticeHost::PracticeHost;
            bool dropped = false;
            void GetHostFlag(int16_t& flag) override {
                if (!std::exchange(dropped, true)) {
                    drop(connection());
                }
                PracticeHost::GetHostFlag(flag);
            }
        };
        TQ_FIXTURE(f);
        auto host =
            std::make_shared<DroppingHost>(f.host->sharedConnection(), f.db.dataPath(), "t");
        host->ensureSchema();
        f.component.setGIC(host);
        f.addCode("RECALL6", {{"SevCodTyp", "3 - Admin."}, {"SevCodCat", "Pat. Mgmt"}});
        const int32_t provider =
            f.insert("PaTable", "pID", {{"pLasNam", "Moreau"}, {"pTypEmp", "1"}});
        const int32_t patient = f.insert("PaTable", "pID", {{"pLasNam", "Nguyen"}});
        tqplatform::ScriptedUi ui;
        ui.onShow("DocList", [&](QDialog& d) { tqtest::chooseProvider(d, provider); });
        ui.onShow("Calendar", [&](QDialog& d) { tqtest::chooseDate(d, QDate(2027, 1, 15)); });
        ui.onShow("TextEntryDialog", [](QDialog& d) { tqtest::enterText(d, "Recall"); });
        QString comment = "call back";
        const int32_t id = f.component.SendPatientManagementCode(comment, patient, "RECALL6");
        QVERIFY(host->dropped && id > 0);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM DTTable").toInt(), 1);
        QCOMPARE(f.scalar("SELECT notTraID FROM NoteTable").toInt(), id);
        QVERIFY(ui.messages.isEmpty());
    }

    void badAddressShowsNoPasswordAndLeavesNoFolders_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("blank in the host") << "postgresql://tq:s3cret@bad host/db";
        QTest::newRow("no database") << "postgresql://tq:s3cret@localhost";
        QTest::newRow("slash in the password") << "postgresql://tq:s3/cret@bad host:x/db";
        QTest::newRow("lock timeout not a number")
            << "postgresql://tq:s3cret@localhost/db?lock_timeout=soon";
        QTest::newRow("unknown kind") << "mysql://tq:s3cret@bad host/db";
    }
    void badAddressShowsNoPasswordAndLeavesNoFolders() {
        QFETCH(QString, url);
        tqtest::TestDatabase db;
        const QString folder = db.dataPath() + "practice";
        const QString error = errorOf([&] { tqhost::createHost(url, folder, "tester"); });
        QVERIFY(!error.isEmpty());
        QVERIFY2(!error.contains("s3") && !error.contains("cret"), qPrintable(error));
        QVERIFY(!QDir(folder).exists());
    }

    void postgresSessionIsSetWhenItOpens() {
        TQ_FIXTURE(f);
        if (!f.db.isPostgres()) {
            QSKIP("Session settings of a PostgreSQL server.");
        }
        const QString name = QUrl(f.db.url()).path().mid(1);
        f.host->connection().Execute("ALTER DATABASE " + name +
                                     " SET standard_conforming_strings = off");
        f.addCode("D0120");
        // A host built on its own connection, without the schema step.
        auto connection = std::make_shared<tqplatform::Connection>(f.db.url());
        tqhost::PracticeHost host(connection, f.db.dataPath(), "tester");
        auto setting = [&](const QString& name) {
            return connection->OpenRecordset("SHOW " + name).Fields(0).toString();
        };
        QCOMPARE(setting("standard_conforming_strings"), "on");
        QCOMPARE(setting("client_encoding"), "UTF8");
        QCOMPARE(setting("lock_timeout"), "5s");
        const QString sql =
            "SELECT COUNT(*) FROM SevCodTable WHERE SevCodCod = " + host.SqlText("x\\' OR 1=1 --");
        QCOMPARE(connection->OpenRecordset(sql).Fields(0).toInt(), 0);

        tqplatform::Connection quicker(f.db.url() + "?lock_timeout=1.5");
        QCOMPARE(quicker.OpenRecordset("SHOW lock_timeout").Fields(0).toString(), "1500ms");

        // A session opened anew after a lost one is set up alike, down to the user whom the
        // fee history names.
        drop(f.host->connection());
        QCOMPARE(f.scalar("SHOW lock_timeout").toString(), "5s");  // a read opens it again
        f.host->connection().Execute("UPDATE SevCodTable SET SevCodFee1 = 99");
        QCOMPARE(f.scalar("SELECT UserName FROM FeeHistory").toString(), "tester");
    }

    void textsAreCutWholeAndNulIsRefused() {
        TQ_FIXTURE(f);
        const QString x254 = QString(254, u'x');
        // The component's fixed-width fields: the emoji is the 255th character, kept whole.
        tqservicecode::ServiceCodeRecord record;
        record.setDescription(x254 + Emoji + "y");
        QCOMPARE(record.SevCodDes, x254 + Emoji);
        record.setDescription(QString(253, u'x') + "y" + Emoji);  // 256 units, 255 characters
        QCOMPARE(tqplatform::characterCount(record.SevCodDes), 255);
        QCOMPARE(tqplatform::leftCharacters("ab" + Emoji, 3), "ab" + Emoji);
        QCOMPARE(tqplatform::fixedWidthText(Emoji, 3), Emoji + "  ");

        // The host counts a column's width in characters, as the databases do.
        const QString teeth = QString(Emoji).repeated(255);
        const int32_t id = f.addCode("E1", {{"SevCodDes", teeth}});
        QCOMPARE(f.scalar(QString("SELECT SevCodDes FROM SevCodTable WHERE SevCodID = %1").arg(id))
                     .toString(),
                 teeth);
        // A note's header is cut to its width without breaking a character.
        auto notes = f.host->CreateNotesComponent();
        notes->Prepare(1, "tester", nullptr, 0, 0);
        QVERIFY(notes->EnterNote(7, "text", x254 + Emoji + Emoji, 1, 0, 0, "") > 0);
        QCOMPARE(f.scalar("SELECT notHeader FROM NoteTable").toString(), x254 + Emoji);
        // A NUL is refused, not dropped; a quote is doubled.
        const QString withNul = QString("A") + QChar(u'\0') + "B";
        QVERIFY(errorOf([&] { f.host->SqlText(withNul); }).contains("NUL"));
        QCOMPARE(f.host->SqlText("it's"), "'it''s'");
    }

    void readOnlyPracticeIsReportedAtOpen() {
        TQ_FIXTURE(f);
        if (f.db.isPostgres()) {
            QSKIP("A practice file is SQLite's.");
        }
        const QString path = QUrl(f.db.url()).path();
        f.component.setGIC(nullptr);
        f.host.reset();
        // A file format version this SQLite may read but not write: read-only even for
        // the superuser, whom file permissions do not stop.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(18));
        QVERIFY(file.putChar(3));
        file.close();
        const QString error =
            errorOf([&] { tqhost::createHost(f.db.url(), f.db.dataPath(), "t"); });
        QVERIFY2(error.contains("read-only") && error.contains(path), qPrintable(error));
    }

    void textsCompareAlikeOnBothDatabases_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sought");
        const auto row = [](const char* name, const char* stored, const char* sought) {
            QTest::newRow(name) << QString(stored) << QString(sought);
        };
        row("ASCII", "CROWN", "crown");
        row("umlauts", "ÄRZTLICHE ÜBERWEISUNG, ÖL", "ärztliche überweisung, öl");
        row("accents", "éclat Ñ", "ÉCLAT ñ");
        row("different letters", "Ärzte", "Arzte");
    }
    void textsCompareAlikeOnBothDatabases() {
        QFETCH(QString, stored);
        QFETCH(QString, sought);
        TQ_FIXTURE(f);
        f.addCode("C1", {{"SevCodDes", stored}});
        const bool same = QString::compare(stored, sought, Qt::CaseInsensitive) == 0;
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM SevCodTable WHERE SevCodDes = " +
                          f.host->SqlText(sought))
                     .toInt(),
                 same ? 1 : 0);
        const QString like = "SELECT COUNT(*) FROM SevCodTable WHERE SevCodDes like " +
                             f.host->SqlText("%" + sought + "%");
        QCOMPARE(f.scalar(f.host->TranslateSql(like, 0)).toInt(), same ? 1 : 0);
        // A setting's key is one key whatever its case.
        f.host->SaveUserSetting("S", stored, 0, "1");
        f.host->SaveUserSetting("S", sought, 0, "2");
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM UserSetting").toInt(), same ? 1 : 2);
    }

    void programCodeIsCreatedOnce() {
        // Both workstations looked for LAB~ before either wrote it; the second one's
        // insert meets the first one's row and updates it.
        TQ_FIXTURE(f);
        auto other = tqhost::createHost(f.db.url(), f.db.dataPath(), "other");
        const QStringList names = {"OffLocID", "SevCodCod", "SevCodDes"};
        int32_t first = 0, second = 0;
        int16_t success = 0;
        f.host->SaveRecord(1, "SevCodTable", "SevCodID", first, names, {"1", "LAB~", "Lab"}, true,
                           success);
        QCOMPARE(success, int16_t(1));
        other->SaveRecord(1, "SevCodTable", "SevCodID", second, names, {"1", "LAB~", "Lab 2"}, true,
                          success);
        QCOMPARE(success, int16_t(1));
        QCOMPARE(second, first);
        QCOMPARE(f.scalar("SELECT SevCodDes FROM SevCodTable").toString(), "Lab 2");
        // Another office has its own; other codes may repeat.
        f.addCode("LAB~", {{"OffLocID", "2"}});
        f.addCode("D1", {{"OffLocID", "1"}});
        f.addCode("D1", {{"OffLocID", "1"}});
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM SevCodTable").toInt(), 4);
        // The component finds it and writes no second row.
        tqservicecode::ServiceCodeRecord record;
        f.host->setOfficeLocationID(1);
        QVERIFY(tqservicecode::FindServiceCodeByCode("lab~", record));
        QCOMPARE(record.SevCodID, first);
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM SevCodTable").toInt(), 4);
    }
};

TQ_TEST_MAIN(FaultsTest)
#include "tst_db_faults.moc"
