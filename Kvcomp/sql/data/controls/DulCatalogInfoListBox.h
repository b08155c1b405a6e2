// DulCatalogInfoListBox: an owner-drawn list box of one kind of catalog
// entry of a data source, each entry a row of the catalog list it holds;
// columns show their description, type and size fields too.
#pragma once

#include "DulCatalogRowText.h"
#include "DulCatalogRows.h"
#include "DulOwnerDrawListBox.h"

#include <SqlDataType.h>

class DulDataSource;

class KVSQL_EXPORT DulCatalogInfoListBox : public DulOwnerDrawListBox {
public:
    using DrawInfo = DulCatalogRowText::Kind;

    explicit DulCatalogInfoListBox(QWidget* parent = nullptr);
    ~DulCatalogInfoListBox() override;

    void Initialize(DulDataSource* dataSource, DrawInfo kind, const CString& nullText, int descriptionFirst);
    DulDataSource* DataSource() const { return m_dataSource; }
    // Empties the list; the catalog list stays held.
    void SetDataSource(DulDataSource* dataSource);
    DulCatalogInfo* CatalogInfo(int = 0) const { return m_rows.Info(); }
    // Reads the matching catalog rows and lists them; 4 at once for the
    // filters of the list shown. A join-column list leaves out the columns
    // marked not joinable. A read cancelled from the status window (18)
    // lists what it read and gives 4, and is read again next time.
    DataEngineReturnStatus RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                              const DulString& table, const DulString& member,
                                              const DulString& column, DrawInfo kind, TableType tableType);
    void ClearCatalogInfo();
    // The first entry after `after` whose name is the key's (a CString*); -1 when none.
    int FindItem(const void* key, int after) const;
    void GetNameAt(int index, CString& name) const;
    void GetDescriptionAt(int index, CString& description) const;
    // A column's type (Char when unknown); Char for other kinds.
    SqlDataType ResultType(int index) const;
    void ItemText(int index, CString& text) const override;

private:
    long RowAt(int index) const;

    DrawInfo m_kind = DulCatalogRowText::Tables;
    CString m_nullText;
    DulDataSource* m_dataSource = nullptr;
    DulCatalogRows m_rows;
    int m_descriptionFirst = 1;
};
