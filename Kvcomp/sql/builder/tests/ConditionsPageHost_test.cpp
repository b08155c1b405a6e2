// The Conditions page on the host stand-in through the suite's own driver:
// a group negated, an IN list typed and a list variable, run on the host
// and compared with a hand-written query's rows.
#include "TablesPageHostSuite.h"

#include "ConditionsPageSteps.h"

#include <DulVariable.h>

namespace {

using Steps = ConditionsPageSteps;

TEST_F(TablesPageHost, ConditionsBuiltOnThePageRunOnTheHost)
{
    ASSERT_FALSE(
        m_statement->SetText("SELECT C.NAME FROM TESTER.CUST C WHERE C.CUSTNO > 0 AND C.CUSTNO = 1 OR C.CUSTNO = 3")
            ->HasError());
    ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    auto* names = new DulVariable("&&NAMES", SqlVarChar, ListOfValues);
    m_globals->AddVariable(names);
    Steps::OnConditions(m_attributes, *m_statement, [](KvlConditionsPage& page) {
        Steps::SelectLines(page, 1, 2);
        Steps::Click(page, KvlConditionsPage::IDC_GROUP);
        Steps::Click(page, KvlConditionsPage::IDC_NOT);
        Picture(page.window(), "conditions-page-host");
        Steps::SelectLines(page, 2, 2);
        Steps::AddCondition(page, 0, 0, "IN", "Ann, Bo,Cy");
        Steps::AddCondition(page, 0, 0, "NOT IN", "&&NAMES");
        EXPECT_EQ(Steps::Shown(page), (Steps::Lines{"CUSTNO > 0", "AND NOT ( CUSTNO = 1", "OR CUSTNO = 3 )",
                                                    "AND NAME IN( 'Ann', 'Bo', 'Cy' )",
                                                    "AND NAME NOT IN( &&NAMES )"}));
    });
    EXPECT_TRUE(BuilderWindows::Boxes().empty()) << BuilderWindows::Boxes()[0];
    names->AppendValue("Zed");
    names->AppendValue("Ann");
    EXPECT_EQ(Sorted(StatementRows()), "Bo;");
    EXPECT_EQ(Sorted(StatementRows()),
              Sorted(QueryRows("SELECT C.NAME FROM TESTER.CUST C WHERE C.CUSTNO > 0 AND NOT (C.CUSTNO = 1 OR "
                               "C.CUSTNO = 3) AND C.NAME IN ('Ann', 'Bo', 'Cy') AND C.NAME NOT IN ('Zed', 'Ann')")));
}

} // namespace
