// The export's host tests: a host stand-in as control server (and source
// library), a SQLite source of the test's own odbc.ini, a fake TWIMPORT first
// on PATH, and the module loaded and called as a host program calls it, with
// the message texts in this program's own string table.
#pragma once

#include "KvExport2Tw.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kvtest {
class HostProcess;
}

class ExportHost : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The fixture's sets, definitions and build plan on the control tables.
    static bool SeedControlTables();
    // Runs statements on the control server as ADMIN; false when one failed.
    static bool RunOnHost(const std::vector<std::string>& statements);
    // A password as the editor stores it.
    static std::string Enciphered(const char* password);
    // Rows of a query as ADMIN, values joined by "|".
    static std::vector<std::string> HostRows(const std::string& sql);

    // A record for the control server as ADMIN, the import tool's first argument set.
    static void FillSettings(KvlExportSettings& settings);
    static unsigned CallExport(KvlExportSettings& settings);
    static unsigned CallSummary(KvlExportSettings& settings);

    // Files of the working directory (".../ISV") and of the folder.
    static std::string Isv(const std::string& name) { return s_folder + "/ISV/" + name; }
    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& text);
    // The arguments the fake import tool was started with, one a line.
    static std::string ImportArguments();
    // The log's message lines (without their header lines).
    static std::vector<std::string> LogMessages(const std::string& log);
    // Runs the Python reader over the working directory; its output.
    static int RunReader(const std::string& script, const std::vector<std::string>& arguments, std::string& output);

    static std::string s_folder;
    static std::string s_sqlite;
    static kvtest::HostProcess* s_host;
    std::string m_previousDirectory;
};

// The texts the export asks for by id, as this host program holds them.
extern const std::map<unsigned, std::string> kHostTexts;
