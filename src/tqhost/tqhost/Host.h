#pragma once

#include <tqglobal/IHostServices.h>

#include <QString>

#include <memory>

namespace tqhost {

class PracticeHost;

/// A working host on database ("sqlite:///path/to/practice.db" or
/// "postgresql://user:password@host:port/dbname"), its schema created when missing, no
/// sample rows. dataPath is the practice's data folder; user the current user's name. A
/// PostgreSQL address may end in "?lock_timeout=SECONDS" (5 by default): how long a
/// statement waits for a lock another workstation holds before it fails.
/// Throws tqGlobal::Error when the database cannot be opened (the message never shows
/// the password), its schema created, or a practice file written (read-only); the TEMP
/// and STP folders are made only for a practice that opened.
std::shared_ptr<PracticeHost> createHost(const QString& database, const QString& dataPath,
                                         const QString& user);

/// Adds the demo practice: a dental code table over every category, providers and
/// employees, patients with and without fee schedules.
void loadSamplePractice(PracticeHost& host);

}  // namespace tqhost

#include <tqhost/PracticeHost.h>
