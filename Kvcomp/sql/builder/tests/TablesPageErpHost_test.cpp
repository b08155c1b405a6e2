// The Tables page on a host that announces an ERP environment and keeps the
// database name from the user: the prefix pass runs even with default joins
// switched off in the profile. A program of its own, for its own ini files.
#include "TablesPageHostFixture.h"

namespace {

// A host that announces an ERP environment and keeps the database name
// from the user: the prefix pass runs even with default joins switched off.
class TablesPageErpHost : public TablesPageHostTest<TablesPageErpHost> {
public:
    static std::vector<std::string> HostArgs()
    {
        return {"--catalog-names", "--erp-environment", "--query-resource", "TESTER:ALLOW_VIEW_DBN=0"};
    }
};

TEST_F(TablesPageErpHost, JoinsOnPrefixedKeysWithoutTheProfile)
{
    const CString previous = KvlTablesPage::ChangeProfile("Global");
    KvProfile::WriteString("Options", "DefaultJoinLevel", "0");
    KvlTablesPage::RestoreProfile(previous);
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        auto* database = page.findChild<QLineEdit*>(QString::number(KvlTablesPage::IDC_DATABASE));
        EXPECT_TRUE(database->text().isEmpty()) << "the administrator keeps the database name";
        Add(page, "TESTER", "F0101");
        Add(page, "TESTER", "F0301");
    });
    EXPECT_EQ(Conditions(1), std::vector<std::string>{"F0101.ABAN8 = F0301.AIAN8"});
    EXPECT_TRUE(BuilderWindows::Boxes().empty());
}

} // namespace
