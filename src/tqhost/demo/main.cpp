// tqdemo: the demo host application. Opens (or creates) a practice, hands the host to the
// service-code component and shows the practice's patients with a code look-up.
//
//   tqdemo [--database URL] [--data FOLDER] [--screenshot FILE [--lookup CODE]]

#include "MainWindow.h"

#include <tqglobal/Error.h>
#include <tqhost/Host.h>
#include <tqhost/PracticeHost.h>
#include <tqplatform/Connection.h>
#include <tqplatform/Currency.h>
#include <tqplatform/Recordset.h>
#include <tqplatform/ui.h>
#include <tqservicecode/clsServiceCode.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void fail(const QString& message) {
    std::fprintf(stderr, "tqdemo: %s\n", qPrintable(message));
}

/// The data folder that goes with a database: beside an SQLite file, else in the
/// application's data folder.
QString dataFolderFor(const QString& database, const QString& appData) {
    if (database.startsWith(QStringLiteral("sqlite://"))) {
        const QString file = database.mid(QStringLiteral("sqlite://").size());
        if (file != QStringLiteral(":memory:")) {
            return QFileInfo(file).absoluteDir().filePath(QStringLiteral("data"));
        }
    }
    return QDir(appData).filePath(QStringLiteral("data"));
}

bool codeTableIsEmpty(tqhost::PracticeHost& host) {
    tqplatform::Recordset rs = host.GetConnection().OpenRecordset(
        host.TranslateSql(QStringLiteral("SELECT COUNT(*) FROM SevCodTable"), 0));
    return rs.Eof() || rs.Fields(0).toLongLong() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) {
        fail(
            QStringLiteral("no display. Run it under Xvfb (xvfb-run -a tqdemo) or offscreen "
                           "(QT_QPA_PLATFORM=offscreen tqdemo --screenshot demo.png)."));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tavix"));
    QApplication::setApplicationName(QStringLiteral("tqdemo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavix Windows"));
    tqplatform::registerCurrencyMetaType();
    tqplatform::ui::setApplicationTitle(QStringLiteral("Tavix Windows"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Service Codes demo host"));
    parser.addHelpOption();
    const QCommandLineOption databaseOption(
        QStringLiteral("database"),
        QStringLiteral("The practice database: sqlite:///path/practice.db or "
                       "postgresql://user:password@host:port/dbname."),
        QStringLiteral("URL"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("The practice's data folder."),
                                        QStringLiteral("FOLDER"));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Look a code up, save a picture of the window to FILE and exit."),
        QStringLiteral("FILE"));
    const QCommandLineOption lookupOption(QStringLiteral("lookup"),
                                          QStringLiteral("The code looked up for --screenshot."),
                                          QStringLiteral("CODE"), QStringLiteral("2750"));
    parser.addOptions({databaseOption, dataOption, screenshotOption, lookupOption});
    parser.process(app);

    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString database = parser.value(databaseOption);
    if (database.isEmpty()) {
        QDir().mkpath(appData);
        database =
            QStringLiteral("sqlite://") + QDir(appData).filePath(QStringLiteral("practice.db"));
    }
    const QString dataPath =
        parser.isSet(dataOption) ? parser.value(dataOption) : dataFolderFor(database, appData);
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = QStringLiteral("demo");
    }

    std::shared_ptr<tqhost::PracticeHost> host;
    try {
        host = tqhost::createHost(database, dataPath, user);
        if (codeTableIsEmpty(*host)) {
            tqhost::loadSamplePractice(*host);
        }
    } catch (const tqGlobal::Error& error) {
        fail(QStringLiteral("the practice could not be opened: ") + error.description());
        return 1;
    }

    // The component keeps the host as its GIC; its screens and messages are owned by the
    // main window.
    tqservicecode::clsServiceCode component;
    component.setGIC(host);
    tqdemo::MainWindow window(host);
    host->setMainForm(&window);
    window.show();

    if (parser.isSet(screenshotOption)) {
        const QString file = parser.value(screenshotOption);
        const QString code = parser.value(lookupOption);
        QTimer::singleShot(0, &window, [&window, &app, file, code] {
            window.selectPatientRow(0);
            window.lookUp(code);
            QApplication::processEvents();
            if (!window.grab().save(file)) {
                fail(QStringLiteral("the picture could not be saved to ") + file);
                app.exit(1);
                return;
            }
            app.exit(0);
        });
    }
    const int result = app.exec();
    host->setMainForm(nullptr);
    component.setGIC(nullptr);
    return result;
}
