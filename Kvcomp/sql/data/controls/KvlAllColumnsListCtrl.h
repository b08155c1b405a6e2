// KvlAllColumnsListCtrl: the columns an expression may use, in one list of
// two modes: a table's columns from the catalog, or the query's own result
// columns; an entry becomes the column's text, or the column qualified
// with its table's correlation name.
#pragma once

#include "DulCatalogInfoListCtrl.h"

class DulFromClause;
class DulSelectClause;
class DulSelectStatement;

class KVSQL_EXPORT KvlAllColumnsListCtrl : public DulCatalogInfoListCtrl {
public:
    explicit KvlAllColumnsListCtrl(QWidget* parent = nullptr);
    ~KvlAllColumnsListCtrl() override;

    using DulCatalogInfoListCtrl::Initialize;
    void Initialize(const DulSelectClause* select, const DulFromClause* from, DulDataSource* dataSource,
                    DrawInfo kind, const CString& nullText, int descriptionFirst, int useRolapNames);
    // The statement's main SELECT's select and FROM clauses.
    void Initialize(const DulSelectStatement* statement, DulDataSource* dataSource, DrawInfo kind,
                    const CString& nullText, int descriptionFirst, int useRolapNames);
    // Catalog mode: a table's columns (tables and views).
    DataEngineReturnStatus RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                              const DulString& table, const DulString& member,
                                              const DulString& column, DrawInfo kind);
    // Select mode: one entry per result column of the clause (the FROM clause stays).
    void RefreshSelectInfo(const DulSelectClause* select);
    void RefreshSelectInfo(const DulSelectStatement* statement);
    bool SelectMode() const { return m_selectMode; }
    // Select mode: the entry of result column i; catalog mode: of catalog row i - 1.
    int AddItem(int i);
    // Select mode: result column i's text as the dialog lists show it;
    // catalog mode: catalog row i's column name.
    void GetColumnAt(int i, CString& text) const;
    // Catalog mode: the alias of the FROM clause's table at `table`, a full
    // stop and the column name quoted (a name that begins with a blank in
    // double quotes); select mode as GetColumnAt.
    void GetAliasedColumn(int i, CString& text, int table) const;
    SqlDataType ResultType(int i) const;
    // The plain list control's: no exchange of fields 0 and 1.
    void AddColumnIndex(int fieldIndex) override;
    // Headings (name and description, with more than 2 columns also type,
    // size and scale) with the widths kept under key.
    void SetColumnHeading(int columns, const CString& key);
    // Shows 2 or 5 columns.
    void RedrawColumns(int columns);

private:
    const DulSelectClause* m_select = nullptr;
    const DulFromClause* m_from = nullptr;
    bool m_selectMode = false;
    int m_useRolapNames = 0;
};
