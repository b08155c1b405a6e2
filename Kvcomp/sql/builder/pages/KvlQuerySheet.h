// KvlQuerySheet: the query builder's sheet as the transfer editor runs it:
// the Tables and Columns pages, then the pages that work on the select list,
// which apply from the first result column on (the Columns page has the
// sheet revalidate when its first column comes and its last goes).
#pragma once

#include "KvsqlExport.h"
#include "KvlPropertySheet.h"

#include <memory>
#include <vector>

class CWnd;
class DulSelectStatement;
class KvlDialogAttributes;
class KvlPropertyPage;

// The test of a page that works on the select list: the main SELECT has a
// result column and a table, and the attributes show more than the data source.
KVSQL_EXPORT BOOL KvlAppliesWithColumns(const DulSelectStatement& statement, const KvlDialogAttributes& attributes);

class KVSQL_EXPORT KvlQuerySheet : public KvlPropertySheet {
public:
    KvlQuerySheet(unsigned captionId, KvlDialogAttributes& attributes, DulSelectStatement& statement, CWnd* parent);
    ~KvlQuerySheet() override;

    // Adds a page the sheet keeps until it goes, after the pages before it.
    void AddOwnedPage(std::unique_ptr<KvlPropertyPage> page);

private:
    std::vector<std::unique_ptr<KvlPropertyPage>> m_pages;
};
