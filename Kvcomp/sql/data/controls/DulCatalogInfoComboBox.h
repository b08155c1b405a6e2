// DulCatalogInfoComboBox: a combo box listing one kind of catalog entry of a
// data source (qualifiers, owners, tables, members or columns), read through
// the data engine when the box asks its owner to fill it.
#pragma once

#include "DulCatalogRows.h"
#include "DulOwnerDrawComboBox.h"

#include <DataEngineReturnStatus.h>
#include <DulStatementTypes.h>
#include <DulString.h>

class DulCatalogInfo;
class DulDataSource;

class KVSQL_EXPORT DulCatalogInfoComboBox : public DulOwnerDrawComboBox {
public:
    enum DrawInfo : int { Qualifiers = 0, Owners = 1, Tables = 2, Members = 3, Columns = 4 };

    explicit DulCatalogInfoComboBox(QWidget* parent = nullptr);
    ~DulCatalogInfoComboBox() override;

    // Empties the list and forgets the filters it was filled with.
    void ResetContent();
    // nullText stands for a null name; an item shows the system name and a
    // tab (showSystemNames), the name, and a tab and the description
    // (showDescriptions).
    void Initialize(DulDataSource* dataSource, DrawInfo kind, const CString& nullText, int showDescriptions,
                    int showSystemNames);
    // Reads the matching catalog rows (with a status window unless a column
    // pattern is given) and fills the list; 4 at once for the filters of
    // the list shown. 4 or 7 on success, else the data source's error. A
    // read cancelled from the status window (18) shows what it read and
    // gives 4, but the next call reads again.
    DataEngineReturnStatus RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                              const DulString& table, const DulString& member,
                                              const DulString& column, DrawInfo kind, TableType tableType);

    DulDataSource* DataSource() const { return m_dataSource; }
    // The catalog rows of the list (null before the first fill).
    DulCatalogInfo* CatalogInfo() const { return m_rows.Info(); }
    // The catalog name of the item at index (empty for the null entry).
    void GetNameAt(int index, CString& name) const;
    // The host system name of a catalog row.
    void GetSystemNameAt(long row, CString& name) const;
    // The first catalog row after `after` whose name (system name) is the
    // text, a const char*; -1 when none.
    int FindItem(const void* text, int after, int caseSensitive) const;
    int FindSystemName(const void* text, int after, int caseSensitive) const;
    // An entry shows its own catalog row.
    void ItemText(int index, CString& text) const override;

    // Fill the list when it is empty, find the item whose name (or system
    // name) is the text, again without its quotes when that finds none, and
    // give the text its catalog name or its host system name. The text
    // stays as it is when no item matches.
    void GetName(CString& name);
    void GetSystemName(CString& name);

protected:
    // Only a row whose name is null: a table named "NULL" is listed.
    bool IsNullEntry(int index, const CString& text) const override;
    // The null-entry rule for a catalog row shown as text.
    bool IsNullRow(long row, const CString& text) const;

private:
    void FillFromList();
    CString RowText(long row) const;
    long RowAt(int index) const;
    int FindRow(const CString& text, int after, int caseSensitive, int which) const;
    CString Read(long row, int which) const;
    int FindByName(const CString& name);

    DulDataSource* m_dataSource = nullptr;
    DrawInfo m_kind = Tables;
    CString m_nullText;
    int m_showDescriptions = 0;
    int m_showSystemNames = 0;
    DulCatalogRows m_rows;
};
