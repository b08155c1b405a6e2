#pragma once
// "Target Table Definition": the sheet of a definition's target table with
// its table, columns, indexes and privileges pages over one working list of
// columns; the definition changes only when a page applies.
#include "TargetColumns.h"
#include "TargetIndexes.h"
#include "TargetPrivileges.h"
#include "TargetTable.h"

#include <CPropertySheet.h>

class TargetDetails : public CPropertySheet {
public:
  enum : UINT { IDS_CAPTION = 150 };
  TargetDetails(DulDataSource* target, CTransferDefinition& definition, QWidget* parent);

  TargetTable m_table;
  TargetColumns m_columns;
  TargetIndexes m_indexes;
  TargetPrivileges m_privileges;

private:
  CTargetColumnArray m_working;  // what the three column pages edit
};
