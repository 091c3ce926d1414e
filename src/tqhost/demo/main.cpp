// tqdemo: the demo host application. Opens (or creates) a practice, hands the host to the
// service-code component and shows the practice's patients with the component's roads:
// selecting codes, choosing a category, posting a to-do item, looking a code up.
//
//   tqdemo [--database URL] [--data FOLDER]
//   tqdemo [--screenshot-picker FILE] [--screenshot-buttons FILE]
//          [--screenshot FILE [--lookup CODE] [--post]]
//
// Pictures are taken on a temporary practice with the sample data, never on the user's.

#include "LookupPanel.h"
#include "MainWindow.h"
#include "PickPanel.h"
#include "PostingPanel.h"
#include "ScreenshotPilot.h"

#include <tqglobal/Error.h>
#include <tqhost/Host.h>
#include <tqhost/HostProtocol.h>
#include <tqhost/PracticeHost.h>
#include <tqhost/ReferenceCodes.h>
#include <tqplatform/Connection.h>
#include <tqplatform/Currency.h>
#include <tqplatform/Recordset.h>
#include <tqplatform/ui.h>
#include <tqservicecode/clsServiceCode.h>
#include <tqservicecode/core/HostProtocol.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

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

/// Builds the practice's reference code sets on its first run (a few seconds); the
/// practice works without them, so a failure is only reported.
void ensureReferenceCodes(tqhost::PracticeHost& host) {
    const QString url = host.referenceDatabaseAddress();
    if (tqhost::referenceDatabaseHasSets(url)) {
        return;
    }
    std::printf("tqdemo: building the reference code sets\n");
    std::fflush(stdout);
    try {
        tqhost::createReferenceDatabase(url);
        tqplatform::Connection connection(url);
        tqhost::buildReferenceDatabase(connection, {});
    } catch (const tqGlobal::Error& error) {
        fail(QStringLiteral("the reference code sets could not be built: ") + error.description());
    }
}

/// What a picture run saves: the picker on a charge category with two codes chosen, the
/// category choice, and the main window (after a look-up, or after posting a to-do item).
struct PictureRun {
    QString picker;
    QString buttons;
    QString window;
    QString lookup;
    bool post = false;
};

using tqdemo::ScreenshotPilot;

/// The row of the picker's code list that shows code, -1 when none does.
int rowOfCode(const QListView& list, const QString& code) {
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const QString line = list.model()->index(row, 0).data().toString();
        if (line.section(QLatin1Char('\t'), 0, 0).trimmed() == code) {
            return row;
        }
    }
    return -1;
}

/// Takes the pictures of run, answering the screens on the way; false when one was not
/// saved.
bool takePictures(tqdemo::MainWindow& window, const PictureRun& run) {
    ScreenshotPilot pilot;
    bool saved = true;
    window.selectPatientRow(0);
    if (!run.picker.isEmpty()) {
        window.pickPanel().setOptions({0, QStringLiteral("Diagnostic"), false, true});
        pilot.onShow(tqservicecode::protocol::screen::SelectCode, [&](QDialog& dialog) {
            if (auto* codes = dialog.findChild<QListView*>(QStringLiteral("List1"))) {
                ScreenshotPilot::clickRow(*codes, 0);
                ScreenshotPilot::clickRow(*codes, 2);
            }
            saved = ScreenshotPilot::save(dialog, run.picker) && saved;
            ScreenshotPilot::clickButton(dialog, QStringLiteral("CMD_1"));
        });
        window.showPanel(&window.pickPanel());
        window.pickPanel().selectCodes();
    }
    if (!run.buttons.isEmpty()) {
        pilot.onShow(tqservicecode::protocol::screen::SelectCode, [&](QDialog& dialog) {
            saved = ScreenshotPilot::save(dialog, run.buttons) && saved;
            ScreenshotPilot::clickButton(dialog, QStringLiteral("cmdCategory_1"));
        });
        window.pickPanel().chooseCategory();
    }
    if (run.window.isEmpty()) {
        return saved;
    }
    // The window shows the last road taken: the posting, else the picked codes, else the
    // look-up.
    window.lookupPanel().lookUp(run.lookup);
    if (run.picker.isEmpty()) {
        window.showPanel(&window.lookupPanel());
    }
    if (run.post) {
        pilot.onShow(tqservicecode::protocol::screen::SelectCode, [](QDialog& dialog) {
            if (auto* codes = dialog.findChild<QListView*>(QStringLiteral("List1"))) {
                ScreenshotPilot::clickRow(*codes,
                                          std::max(0, rowOfCode(*codes, QStringLiteral("RCL6"))));
            }
            ScreenshotPilot::clickButton(dialog, QStringLiteral("CMD_1"));
        });
        pilot.onShow(tqservicecode::protocol::screen::DocList, [](QDialog& dialog) {
            if (auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstDoc"))) {
                list->setCurrentRow(0);
            }
            ScreenshotPilot::clickButton(dialog, QStringLiteral("cmdOK"));
        });
        pilot.onShow(tqservicecode::protocol::screen::Calendar, [](QDialog& dialog) {
            if (auto* calendar = dialog.findChild<QCalendarWidget*>()) {
                calendar->setSelectedDate(QDate::currentDate().addDays(14));
            }
            ScreenshotPilot::clickButton(dialog, QStringLiteral("cmdOK"));
        });
        pilot.onShow(tqhost::protocol::TextEntryScreen, [](QDialog& dialog) {
            if (auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("txtText"))) {
                text->setText(QStringLiteral("Book the six-month recall"));
            }
            ScreenshotPilot::clickButton(dialog, QStringLiteral("cmdOK"));
        });
        if (auto* comment = window.findChild<QPlainTextEdit*>(QStringLiteral("Comment"))) {
            comment->setPlainText(QStringLiteral("Prefers a morning appointment"));
        }
        window.showPanel(&window.postingPanel());
        window.postingPanel().post();
    }
    return ScreenshotPilot::save(window, run.window) && saved;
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
    // No application display name: the platform would add it to every window's title
    // ("Change Fee ... — Tavix Windows"); the windows name themselves, and message boxes
    // take the title below.
    tqplatform::registerCurrencyMetaType();
    tqplatform::ui::setApplicationTitle(QStringLiteral("Tavix Windows"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Service Codes demo host. The picture options work on a temporary "
                       "practice, never on the user's."));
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
        QStringLiteral("Save a picture of the main window to FILE, after --lookup (and "
                       "--post), and exit."),
        QStringLiteral("FILE"));
    const QCommandLineOption lookupOption(QStringLiteral("lookup"),
                                          QStringLiteral("The code looked up for --screenshot."),
                                          QStringLiteral("CODE"), QStringLiteral("2750"));
    const QCommandLineOption postOption(
        QStringLiteral("post"),
        QStringLiteral("With --screenshot: post a to-do item for the first patient first."));
    const QCommandLineOption pickerOption(
        QStringLiteral("screenshot-picker"),
        QStringLiteral("Save a picture of the code picker on a charge category with two codes "
                       "chosen to FILE, post the codes, and exit."),
        QStringLiteral("FILE"));
    const QCommandLineOption buttonsOption(
        QStringLiteral("screenshot-buttons"),
        QStringLiteral("Save a picture of the category choice to FILE and exit."),
        QStringLiteral("FILE"));
    parser.addOptions({databaseOption, dataOption, screenshotOption, lookupOption, postOption,
                       pickerOption, buttonsOption});
    parser.process(app);

    PictureRun run;
    run.picker = parser.value(pickerOption);
    run.buttons = parser.value(buttonsOption);
    run.window = parser.value(screenshotOption);
    run.lookup = parser.value(lookupOption);
    run.post = parser.isSet(postOption);
    const bool pictures = !run.picker.isEmpty() || !run.buttons.isEmpty() || !run.window.isEmpty();

    // A picture run picks and posts: it works on a practice of its own, made for the run.
    std::optional<QTemporaryDir> picturePractice;
    QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (pictures) {
        if (parser.isSet(databaseOption) || parser.isSet(dataOption)) {
            fail(
                QStringLiteral("pictures are taken on a temporary practice: leave out --database "
                               "and --data."));
            return 2;
        }
        picturePractice.emplace();
        appData = picturePractice->path();
    }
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
        ensureReferenceCodes(*host);
    } catch (const tqGlobal::Error& error) {
        fail(QStringLiteral("the practice could not be opened: ") + error.description());
        return 1;
    }

    // The component keeps the host as its GIC; its screens and messages are owned by the
    // main window.
    tqservicecode::clsServiceCode component;
    component.setGIC(host);
    tqdemo::MainWindow window(host, component);
    host->setMainForm(&window);
    // The window comes back where the user left it (on this computer); pictures are taken
    // at the size that fits the screen.
    QSettings settings;
    const QString geometryKey = QStringLiteral("MainWindow/geometry");
    if (!pictures) {
        window.restoreGeometry(settings.value(geometryKey).toByteArray());
    }
    window.show();

    if (pictures) {
        QTimer::singleShot(0, &window, [&window, &app, run] {
            const bool saved = takePictures(window, run);
            if (!saved) {
                fail(QStringLiteral("a picture could not be saved"));
            }
            app.exit(saved ? 0 : 1);
        });
    }
    const int result = app.exec();
    if (!pictures) {
        settings.setValue(geometryKey, window.saveGeometry());
    }
    host->setMainForm(nullptr);
    component.setGIC(nullptr);
    return result;
}
