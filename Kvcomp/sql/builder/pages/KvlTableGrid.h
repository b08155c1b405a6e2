// KvlTableGrid: the Tables page's grid of added tables, one row per table of
// the first SELECT's FROM clause: its join type (a picture picked from the
// join types the data source offers; none for the first table), name,
// description and qualified name. Picks, drags, keys and double clicks go
// straight to the page.
#pragma once

#include "KvlGrid.h"

#include <DulJoinList.h>

class KvlTablesPage;

class KVSQL_EXPORT KvlTableGrid : public KvlGrid {
public:
    // The position no choice list has.
    enum : UINT { kNoPosition = 8 };

    explicit KvlTableGrid(KvlTablesPage* page);

    // Index = join type, value = its line in the choice list (kNoPosition
    // when not offered).
    CUIntArray& JoinTypeMap() { return m_joinTypeMap; }
    // The name of a join type (1 inner ... 6 full outer) in the host's texts.
    static CString JoinTypeName(int type);
    // The join type offered at that line; inner join when none is.
    DulJoinList::JoinType GetJoinType(int choice) const;
    // The join-type cell of a row from the FROM clause.
    void ShowJoinType(int row, int type);
    // Moves the rows from..to before row dest (all 0-based) and redoes every
    // join-type cell.
    void MoveRows(int from, int to, int dest);

protected:
    bool OnChoicePicked(int row, int column, int position) override;
    void OnSelectionChanged() override;
    bool OnRowDropped(int from, int onto) override;
    void OnRowDoubleClicked(int row) override;
    bool ProcessKey(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    KvlTablesPage* m_page;
    CUIntArray m_joinTypeMap;
};
