// tqrefcodes: builds or rebuilds a practice's reference database "CODES" from the code set
// files shipped with the program, or loads a licensed practice's own dental or procedure
// code file into it.
//
//   tqrefcodes [--demo | --practice URL [--data FOLDER] | --database URL]
//              [--sets icd9,icd10,...] [--load FILE --set cdt|cpt] [--source FOLDER]
//              [--if-missing]

#include <tqglobal/Error.h>
#include <tqhost/ReferenceCodes.h>
#include <tqplatform/Connection.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "tqrefcodes: %s\n", qPrintable(message));
    return 1;
}

QString setNames() {
    QStringList names;
    for (const tqhost::ReferenceSetInfo& info : tqhost::referenceSets()) {
        names << info.name;
    }
    return names.join(QLatin1Char(','));
}

/// The demo host's own practice: the same place the demo opens it from.
QString demoReferenceUrl() {
    QCoreApplication::setOrganizationName(QStringLiteral("Tavix"));
    QCoreApplication::setApplicationName(QStringLiteral("tqdemo"));
    const QDir appData(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return tqhost::referenceDatabaseUrl(
        QStringLiteral("sqlite://") + appData.filePath(QStringLiteral("practice.db")),
        appData.filePath(QStringLiteral("data")));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds a practice's reference code database (CODES) from the shipped "
                       "code sets, or loads a licensed dental or procedure code file into it."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("The reference database itself: "
                                                     "sqlite:///path/codes.db or "
                                                     "postgresql://user:password@host:port/db."),
                                      QStringLiteral("URL"));
    const QCommandLineOption practice(
        QStringLiteral("practice"),
        QStringLiteral("The practice database whose reference database is built."),
        QStringLiteral("URL"));
    const QCommandLineOption data(
        QStringLiteral("data"),
        QStringLiteral("The practice's data folder (an SQLite practice's reference database "
                       "is codes.db in it; default: data/ beside the practice file)."),
        QStringLiteral("FOLDER"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("The demo host's practice (the default)."));
    const QCommandLineOption sets(
        QStringLiteral("sets"),
        QStringLiteral("The sets to build, comma-separated, of %1 (default: all).").arg(setNames()),
        QStringLiteral("NAMES"));
    const QCommandLineOption load(
        QStringLiteral("load"),
        QStringLiteral(
            "A licensed code file for the set of --set (form: data/codesets/README.md)."),
        QStringLiteral("FILE"));
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("The set the file of --load is for: cdt or cpt."),
                                 QStringLiteral("NAME"), QStringLiteral("cdt"));
    const QCommandLineOption source(
        QStringLiteral("source"),
        QStringLiteral("The folder of the shipped code set files (default: %1).")
            .arg(tqhost::defaultCodeSetFolder()),
        QStringLiteral("FOLDER"));
    const QCommandLineOption ifMissing(
        QStringLiteral("if-missing"),
        QStringLiteral("Build only when the database lacks one of the sets."));
    parser.addOptions({database, practice, data, demo, sets, load, set, source, ifMissing});
    parser.process(app);

    QString url = parser.value(database);
    if (url.isEmpty() && parser.isSet(practice)) {
        const QString practiceUrl = parser.value(practice);
        QString folder = parser.value(data);
        if (folder.isEmpty() && practiceUrl.startsWith(QStringLiteral("sqlite://"))) {
            folder = QFileInfo(practiceUrl.mid(9)).absoluteDir().filePath(QStringLiteral("data"));
        }
        if (folder.isEmpty()) {
            return fail(QStringLiteral("--data is needed with a server practice."));
        }
        url = tqhost::referenceDatabaseUrl(practiceUrl, folder);
    }
    if (url.isEmpty()) {
        url = demoReferenceUrl();
    }

    tqhost::ReferenceBuildOptions options;
    options.sourceFolder = parser.value(source);
    for (const QString& name : parser.value(sets).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const tqhost::ReferenceSetInfo* info = tqhost::referenceSetByName(name);
        if (info == nullptr) {
            return fail(QStringLiteral("no code set %1; the sets are %2.").arg(name, setNames()));
        }
        options.sets << info->set;
    }
    if (parser.isSet(load)) {
        const tqhost::ReferenceSetInfo* info = tqhost::referenceSetByName(parser.value(set));
        if (info == nullptr || (info->set != tqhost::ReferenceSet::Dental &&
                                info->set != tqhost::ReferenceSet::Procedure)) {
            return fail(QStringLiteral("a licensed file is loaded into cdt or cpt."));
        }
        options.licensedFile = parser.value(load);
        options.licensedSet = info->set;
    }
    if (parser.isSet(ifMissing) && tqhost::referenceDatabaseHasSets(url, options.sets)) {
        std::printf("tqrefcodes: the reference database is built already.\n");
        return 0;
    }

    try {
        QElapsedTimer timer;
        timer.start();
        tqhost::createReferenceDatabase(url);
        tqplatform::Connection connection(url);
        const QList<tqhost::ReferenceBuiltSet> built =
            tqhost::buildReferenceDatabase(connection, options);
        for (const tqhost::ReferenceBuiltSet& one : built) {
            std::printf("tqrefcodes: %-6s %6d codes, %4d tree nodes from %s\n",
                        qPrintable(tqhost::referenceSetInfo(one.set).prefix), one.codes, one.nodes,
                        qPrintable(one.source));
        }
        std::printf("tqrefcodes: built in %.1f s\n", static_cast<double>(timer.elapsed()) / 1000);
    } catch (const tqGlobal::Error& error) {
        return fail(error.description());
    }
    return 0;
}
