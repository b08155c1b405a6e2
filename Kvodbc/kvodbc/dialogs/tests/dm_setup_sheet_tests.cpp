// The data-source sheet as the installer shows it: SQLConfigDataSource with
// a window reaches ConfigDSN in KVODBCDLG.so, whose sheet is answered here
// under the offscreen platform; the ini files are then read as text.
#include "dm_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>

#include <odbcinst.h>

using namespace dmtest;
using namespace dmdialog;

namespace {

using Env = DriverEnvironment;

constexpr int kSystemLabel = 1033;  // only the sheet has it

bool Configure(WORD request, const char* attributes)
{
    return SQLConfigDataSource(kForeignWindow, request, "Kestrova ODBC", attributes) != 0;
}

TEST(SetupSheetThroughInstaller, AddWritesTheSheetsValuesAndApplications)
{
    Env& env = Env::Get();
    EnsureApplication();
    WhenModal(kSystemLabel, [](QWidget* sheet) {
        Type(sheet, 1001, "Made in the sheet");
        Type(sheet, 1005, "HOSTX");
        sheet->findChild<QTabWidget*>()->setCurrentIndex(1);
        WhenModal(1004, [](QWidget* add) {
            Type(add, 1004, "REPORTS");
            Press(add, kOk);
        });
        Press(sheet, 1003);
        Press(sheet, kOk);
    });
    ASSERT_TRUE(Configure(ODBC_ADD_DSN, "DSN=SHEETDS\0"));
    EXPECT_EQ(env.IniValue("odbc.ini", "SHEETDS", "Description"), "Made in the sheet");
    EXPECT_EQ(env.IniValue("odbc.ini", "SHEETDS", "System"), "HOSTX");
    EXPECT_EQ(env.IniValue("odbc.ini", "SHEETDS", "ConnectionType"), "TCP/IP");  // the driver's default kept
    EXPECT_EQ(env.IniValue("odbcinst.ini", "Kestrova Applications", "REPORTS"), "Installed");
    // A new application starts with the data source's own switches.
    EXPECT_EQ(env.IniValue("odbc.ini", "SHEETDS;REPORTS", "CollectionRequired"),
              env.IniValue("odbc.ini", "SHEETDS", "CollectionRequired"));

    WhenModal(kSystemLabel, [](QWidget* sheet) {
        Type(sheet, 1001, "Changed and cancelled");
        Press(sheet, kCancel);
    });
    EXPECT_TRUE(Configure(ODBC_CONFIG_DSN, "DSN=SHEETDS\0"));
    EXPECT_EQ(env.IniValue("odbc.ini", "SHEETDS", "Description"), "Made in the sheet");
}

} // namespace
