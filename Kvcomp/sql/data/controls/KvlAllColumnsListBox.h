// KvlAllColumnsListBox: the all-columns list as an owner-drawn list box: a
// table's columns from the catalog, or the query's result columns.
#pragma once

#include "DulCatalogInfoListBox.h"

class DulFromClause;
class DulSelectClause;
class DulSelectStatement;

class KVSQL_EXPORT KvlAllColumnsListBox : public DulCatalogInfoListBox {
public:
    explicit KvlAllColumnsListBox(QWidget* parent = nullptr);
    ~KvlAllColumnsListBox() override;

    void Initialize(const DulSelectClause* select, const DulFromClause* from, DulDataSource* dataSource,
                    DrawInfo kind, const CString& nullText, int descriptionFirst);
    void Initialize(const DulSelectStatement* statement, DulDataSource* dataSource, DrawInfo kind,
                    const CString& nullText, int descriptionFirst);
    // Catalog mode: a table's columns (tables and views).
    DataEngineReturnStatus RefreshCatalogInfo(const DulString& qualifier, const DulString& owner,
                                              const DulString& table, const DulString& member,
                                              const DulString& column, DrawInfo kind);
    // Select mode: one entry per result column.
    void RefreshSelectInfo(const DulSelectClause* select);
    void RefreshSelectInfo(const DulSelectStatement* statement);
    bool SelectMode() const { return m_selectMode; }
    // Select mode: name and description (or the other way round) between a
    // tab, with the user's separators; catalog mode as the catalog list box.
    void ItemText(int index, CString& text) const override;
    void GetColumnAt(int i, CString& text) const;
    // Catalog mode: the table's alias, a full stop and the quoted column name.
    void GetAliasedColumn(int i, CString& text, int table) const;
    SqlDataType ResultType(int i) const;

private:
    const DulSelectClause* m_select = nullptr;
    const DulFromClause* m_from = nullptr;
    bool m_selectMode = false;
    int m_descriptionFirst = 1;
};
