// DulCatalogInfoListCtrl: a query list of one kind of catalog entry of a
// data source, each entry a catalog list item of the list it holds; its
// entries can be dragged to other lists.
#pragma once

#include "DulCatalogRowText.h"
#include "DulCatalogRows.h"
#include "KvlQueryListCtrl.h"

#include <SqlDataType.h>

#include <memory>
#include <vector>

class DulDataSource;
class KvlCatalogListItem;

class KVSQL_EXPORT DulCatalogInfoListCtrl : public KvlQueryListCtrl {
public:
    using DrawInfo = DulCatalogRowText::Kind;

    explicit DulCatalogInfoListCtrl(QWidget* parent = nullptr);
    ~DulCatalogInfoListCtrl() override;

    // The list control's own, which Create calls.
    using KvlQueryListCtrl::Initialize;
    // Also takes drops, and carries its entries to other lists.
    void Initialize(DulDataSource* dataSource, DrawInfo kind, const CString& nullText, int descriptionFirst);
    DulDataSource* DataSource() const { return m_dataSource; }
    // Empties the list; the catalog list stays held.
    void SetDataSource(DulDataSource* dataSource);
    DulCatalogInfo* CatalogInfo(int = 0) const { return m_rows.Info(); }
    // As the catalog list box's: 4 at once for the list shown, joinable
    // columns only in a join-column list, a cancelled read (18) read again.
    DataEngineReturnStatus RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                              const DulString& table, const DulString& member,
                                              const DulString& column, DrawInfo kind, TableType tableType);
    void ClearCatalogInfo();
    // The entry for catalog row rowPlusOne - 1, inserted at that index.
    int AddItem(int rowPlusOne);
    // With descriptions first, fields 0 and 1 change places.
    void AddColumnIndex(int fieldIndex) override;
    // The first catalog row after `after` whose name is the key's (a CString*); -1 when none.
    int FindItem(const void* key, int after) const;
    void GetNameAt(int index, CString& name) const;
    void GetDescriptionAt(int index, CString& description) const;
    SqlDataType ResultType(int index) const;

protected:
    DrawInfo Kind() const { return m_kind; }
    int DescriptionFirst() const { return m_descriptionFirst; }
    // The catalog row of the entry at index; -1 for none.
    long RowAt(int index) const;
    // Empties the list and forgets the entries' items.
    void RemoveEntries();
    std::vector<std::unique_ptr<KvlListItem>>& OwnedItems() { return m_items; }

private:
    DrawInfo m_kind = DulCatalogRowText::Tables;
    CString m_nullText;
    DulDataSource* m_dataSource = nullptr;
    DulCatalogRows m_rows;
    int m_descriptionFirst = 1;
    std::vector<std::unique_ptr<KvlListItem>> m_items;
};
