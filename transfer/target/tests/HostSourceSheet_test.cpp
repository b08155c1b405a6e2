// The source definition sheet over the editor's SQLite source: its options
// for the editor, the statement edited on a copy, and OK only while the
// query selects a column.
#include "CSourceDefinitionSheet.h"
#include "HostTransfer.h"
#include "TransferObjects.h"

#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>

#include <QPushButton>

namespace {

class HostSourceSheet : public HostTransfer {
protected:
  void SetUp() override {
    HostTransfer::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(StartConnected());
    ASSERT_TRUE(DulSucceeded(g_pDataSourceManager->SetDefaultDataSource("Transfer Sqlite", 0)));
    TakeMessages();
  }
};

TEST_F(HostSourceSheet, OkIsOfferedOnlyWhileTheQuerySelectsAColumn) {
  const struct {
    const char* sql;
    bool ok;
  } cases[] = {{"SELECT id FROM items", true}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    DulSelectStatement original(c.sql, nullptr, nullptr, g_pDataSourceManager);
    original.Validate();  // as the document holds it: columns bound to the source
    CSourceDefinitionSheet sheet(original, nullptr);
    const KvlDialogAttributes& options = sheet.Attributes();
    EXPECT_TRUE(options.AS400only() && options.AllowChangeLink() && options.ShowDefaultDataSource());
    EXPECT_FALSE(options.UsePrompts() || options.UsesVariables() || options.UseMembers() ||
                 options.ShowColumnPropNamesPage() || options.ShowDescriptions());
    EXPECT_EQ(options.RowLimit(), 0);
    bool offered = !c.ok;
    WhenModal([&](QWidget*) {
      offered = sheet.findChild<QPushButton*>("1")->isEnabled();
      SaveWindowPicture(&sheet, "source-definition");
      sheet.PressCancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(offered, c.ok);
    EXPECT_NE(&sheet.Statement(), &original);
    EXPECT_EQ(sheet.Statement().NumberOfResultColumns(0), original.NumberOfResultColumns(0));
  }
}

}  // namespace
