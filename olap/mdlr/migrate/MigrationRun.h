// A migration run over the chosen files: each read from its server, its
// query definition (the whole file, or the block a report file embeds)
// checked against the run's data sources, handed to the host's callback,
// and logged with its status and the messages collected meanwhile.
#pragma once

#include <mfc/CString.h>
#include <mfc/types.h>

#include <vector>

class DulDataSourceManager;
class KvlAutoMigrateLogDlg;
class QWidget;

namespace mdlr {

// The host's migration of one file: remote path, the second and third
// connection values, the analysis-server list's last user and password, the
// OLAP user and password, and 1 for an OLAP report; it gives a status.
using AutoMigrateCallback = int (*)(const char* path, const char* second, const char* third, const char* user,
                                    const char* password, const char* olapUser, const char* olapPassword, int olap);

struct MigrationSettings {
    int mode = 1; // 1 query files, else report files
    AutoMigrateCallback callback = nullptr;
    CString olapUser;
    CString olapPassword;
    DulDataSourceManager* sources = nullptr;
    QWidget* window = nullptr; // the OLAP report engine's checks show over it
};

// What a definition's check found: whether to migrate, and the connection
// string of its data source.
struct DefinitionVerdict {
    int migrate = 0;
    CString connection;
    bool olap = false;
};

// A query document's check: its data source known to the run and looked up
// with success; a definition with variables asks first.
DefinitionVerdict CheckQueryDefinition(const BYTE* data, long length, DulDataSourceManager& sources);
// An OLAP report's check: read and validated by the report engine with the
// OLAP user and password; it has no data source, so no connection string.
DefinitionVerdict CheckOlapDefinition(const BYTE* data, long length, const MigrationSettings& settings);

// One file's status (0 when it is not migrated) and the message of its row.
int MigrateFile(const MigrationSettings& settings, const CString& remotePath, CString& message);

// Every item in turn into the log, until a stop is asked for in the log.
void RunMigration(const MigrationSettings& settings, const std::vector<CString>& items, KvlAutoMigrateLogDlg& log);

} // namespace mdlr
