// DulSelectComboBox: a combo box of the items of one clause of a select
// statement: result columns, tables, WHERE or HAVING conditions (or both),
// sort columns. It holds no copies: entry i shows item i of the clause as
// the statement has it when drawn.
#pragma once

#include "DulOwnerDrawComboBox.h"

class DulConditionClause;
class DulSelectStatement;

class KVSQL_EXPORT DulSelectComboBox : public DulOwnerDrawComboBox {
public:
    enum DrawClause : int { ResultColumns = 0, Tables = 1, Where = 2, Having = 3, SortColumns = 4, Conditions = 5 };

    explicit DulSelectComboBox(QWidget* parent = nullptr);
    ~DulSelectComboBox() override;

    // Appends one entry per item of the clause (none for an unknown clause);
    // entries already there stay.
    void Initialize(DulSelectStatement* statement, DrawClause clause, int described);
    // The entry of the next item, widening tab stops and the list.
    int AddItem();
    // An entry at index, without width work.
    int InsertItem(int index);
    void ItemText(int index, CString& text) const override;
    // A new copy of item index that the caller deletes: a DulResultColumn,
    // DulTableAlias, DulPredicate or DulSortColumn by the clause; null for
    // none.
    void* GetClauseItemAt(int index) const;
    int FindItem(int, void*) const { return -1; }
    // The number of items of the clause.
    int ItemCount() const;

private:
    // The condition clause and predicate of a condition entry.
    const DulConditionClause* ConditionOf(int index, int& predicate) const;

    DulSelectStatement* m_statement = nullptr;
    DrawClause m_clause = ResultColumns;
    int m_described = 1;
};
