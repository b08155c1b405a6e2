// KvlQuerySheet: the transfer editor's pages, in the order the sheet shows them.
#include "KvlQuerySheet.h"

#include "DulSelectStatement.h"
#include "KvlAddColumnsPage.h"
#include "KvlConditionsPage.h"
#include "KvlSortPage.h"
#include "KvlDialogAttributes.h"
#include "KvlSubQuery.h"
#include "KvlTablesPage.h"

// Builds the transfer editor's sheet and supplies the shared test for pages that need a select
// list. The sheet owns its pages through m_pages, while the base sheet works with plain pointers
// to them.
BOOL KvlAppliesWithColumns(const DulSelectStatement& statement, const KvlDialogAttributes& attributes)
{
    KvlSubQuery& query = statement.SubQueryAt(0);
    return query.SelectClause().GetNumberOfColumns() > 0 && query.FromClause().GetNumberOfTables() > 0 &&
           !attributes.OnlyDisplayDataSource();
}

KvlQuerySheet::KvlQuerySheet(unsigned captionId, KvlDialogAttributes& attributes, DulSelectStatement& statement,
                             CWnd* parent)
    : KvlPropertySheet(captionId, parent)
{
    // Tables, Columns, Conditions, Sort: one line each, in this order.
    AddOwnedPage(std::make_unique<KvlTablesPage>(attributes, statement, nullptr));
    AddOwnedPage(std::make_unique<KvlAddColumnsPage>(attributes, statement, nullptr, 0));
    AddOwnedPage(std::make_unique<KvlConditionsPage>(attributes, statement, nullptr));
    AddOwnedPage(std::make_unique<KvlSortPage>(attributes, statement, nullptr));
}

KvlQuerySheet::~KvlQuerySheet() = default;

void KvlQuerySheet::AddOwnedPage(std::unique_ptr<KvlPropertyPage> page)
{
    // Ownership is taken before the page is handed on. The plain pointer stays valid when the
    // vector grows, since only the unique_ptr moves and not the page.
    m_pages.push_back(std::move(page));
    AddPage(m_pages.back().get());
}
