// Moving a statement to the host stand-in for a user its administrator
// allows run-time access only: a new statement is refused (18034); one whose
// tables all exist is accepted and leaves only the Data Source page.
#include "BuilderWindows.h"
#include "BuilderHostNames.h"
#include "CatalogHostFixture.h"

#include <DulDataSourceReference.h>
#include <DulSelectStatement.h>
#include <DulTableAlias.h>
#include <DulVariableManager.h>
#include <KvlDataSourcePage.h>
#include <KvlDialogAttributes.h>
#include <KvlPropertyPage.h>
#include <KvlPropertySheet.h>
#include <KvlSubQuery.h>


namespace {

// A page of the builder's sheet that applies while the statement may be
// changed, as the pages after the Data Source page do.
class DefinitionPage : public KvlPropertyPage {
public:
    // Only a reference is kept, so the attributes must outlive the page.
    explicit DefinitionPage(const KvlDialogAttributes& attributes) : KvlPropertyPage(900), m_attributes(attributes)
    {
        SetPageTitle(CString("Tables"));
    }
    // The flag is read on each call, so a change made while the sheet is open counts the next time
    // the page is asked.
    BOOL IsValid() const override { return m_attributes.OnlyDisplayDataSource() ? FALSE : TRUE; }

private:
    const KvlDialogAttributes& m_attributes;
};

class RunTimeOnlyHost : public CatalogHostTest<RunTimeOnlyHost> {
public:
    static std::vector<std::string> HostArgs()
    {
        // The user and password must match those given to Open in SetUp, and the resource must
        // name the same user for the restriction to apply to it.
        return {"--user", "RUNNER:SECRET3", "--query-resource", "RUNNER:RUNTIME_ACCESS_ONLY=1"};
    }

protected:
    void SetUp() override
    {
        CatalogHostTest::SetUp();
        // A skip raised in the base's SetUp returns only from that function, so without this check
        // the code below would go on without a host.
        if (IsSkipped())
            return;
        Open("RUNNER", "SECRET3");
        ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kCatalogDsn, 0)));
        m_globals = std::make_unique<DulVariableManager>(nullptr);
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        // The list of boxes is static and outlives a test, so it is emptied before the tests count
        // messages.
        BuilderWindows::Boxes().clear();
    }
    // Puts the table, checked against the catalog, into the FROM clause.
    void AddTable(const char* table)
    {
        DulTableReference reference(*m_statement->GetDataSourceAt(0), NullName(), DulString("KVDEMO"),
                                    DulString(table), NullName(), NullName());
        DulSqlError error;
        // Stops before the insert if the catalog does not know the table, so the FROM clause
        // receives only tables found to exist.
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid);
        KvlSubQuery& select = m_statement->SubQueryAt(0);
        select.FromClause().InsertAlias(DulTableAlias(table, reference, &select.FromClause()), -1);
    }
    // Calls the page's static function directly, with no page needed. The tests expect 0 for a
    // refused move and 1 for an accepted one.
    int MoveToHost(KvlDialogAttributes& attributes)
    {
        CString name(kCatalogDsn);
        return KvlDataSourcePage::SetDataSource(attributes, *m_statement, name, nullptr);
    }
    std::string Source() { return static_cast<const char*>((*m_statement->GetDataSourceAt(0))->Name()); }

    BuilderWindows m_windows;
    std::unique_ptr<DulVariableManager> m_globals;
    // Declared after m_globals, whose raw pointer it was given, so it is destroyed first.
    std::unique_ptr<DulSelectStatement> m_statement;
};

TEST_F(RunTimeOnlyHost, ANewStatementIsRefused)
{
    KvlDialogAttributes attributes;
    EXPECT_EQ(MoveToHost(attributes), 0);
    // Fatal, because the next check reads element 0.
    ASSERT_EQ(BuilderWindows::Boxes().size(), 1u);
    // With start position 0, rfind can match only at the beginning, so this tests the prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(BuilderWindows::Boxes()[0].rfind("Your administrator has set this data source to only allow runtime "
                                                "access.",
                                                0),
              0u)
        << BuilderWindows::Boxes()[0];
}

TEST_F(RunTimeOnlyHost, ExistingTablesAreAcceptedAndOnlyTheDataSourcePageStays)
{
    AddTable("CUSTOMERS");
    AddTable("ORDERS");
    KvlDialogAttributes attributes;
    // Both pages are declared before the sheet that is given their addresses, so they are
    // destroyed after it.
    KvlDataSourcePage page(attributes, *m_statement, nullptr);
    DefinitionPage definition(attributes);
    KvlPropertySheet sheet(18005, nullptr);
    sheet.AddPage(&page);
    sheet.AddPage(&definition);
    // These carry the results out of the modal steps, to be checked once the sheet has closed.
    int pagesBefore = 0, pagesAfter = 0, moved = 0;
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        pagesBefore = shown->GetPageCount();
        moved = MoveToHost(attributes);
        // The move sets the flag that DefinitionPage reads. Asking the pages again then takes that
        // page out, and the count falls from 2 to 1.
        shown->ValidatePages();
        pagesAfter = shown->GetPageCount();
        // Ends DoModal. The statement was already moved by the call above, so cancelling does not
        // undo the new source checked below.
        shown->PressCancel();
    });
    sheet.DoModal();
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(Source(), kCatalogDsn);
    EXPECT_TRUE(attributes.OnlyDisplayDataSource());
    EXPECT_EQ(pagesBefore, 2);
    EXPECT_EQ(pagesAfter, 1);
    // The streamed text is evaluated only when the expectation fails, and then the list has an
    // element 0.
    EXPECT_TRUE(BuilderWindows::Boxes().empty()) << BuilderWindows::Boxes()[0];
}

} // namespace
