/*
 * Copies the target columns into the working list, then binds each page before adding it; the
 * privileges page works without that list.
 */
#include "TargetDetails.h"

TargetDetails::TargetDetails(DulDataSource* target, CTransferDefinition& definition, QWidget* parent)
    : CPropertySheet(IDS_CAPTION, parent) {
  m_working = definition.m_colsTarget;
  m_table.Bind(target, &definition, &m_working);
  m_columns.Bind(&definition, &m_working);
  m_indexes.Bind(&definition, &m_working);
  m_privileges.Bind(&definition);
  AddPage(&m_table);
  AddPage(&m_columns);
  AddPage(&m_indexes);
  AddPage(&m_privileges);
}
