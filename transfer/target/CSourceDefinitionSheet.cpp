/*
 * Edits a SELECT through four pages that all work on one private copy of the statement. The
 * constructor prepares the copy and the shared attributes before it builds the pages on them.
 * After that, the OK button is set from the copy's result columns, once at the start and again
 * after each validation message.
 */
#include "CSourceDefinitionSheet.h"

#include "PreferenceProfile.h"
#include "TransferSettings.h"

#include <DulSelectStatement.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>
#include <KvlAddColumnsPage.h>
#include <KvlConditionsPage.h>
#include <KvlSortPage.h>
#include <KvlSubQuery.h>
#include <KvlTablesPage.h>

CSourceDefinitionSheet::CSourceDefinitionSheet(const DulSelectStatement& statement, QWidget* parent)
    : KvlPropertySheet(IDS_CAPTION, KvWnd(parent)), m_statement(std::make_unique<DulSelectStatement>(statement)) {
  for (int member = 0; member < m_statement->NumberOfSubQueries(); ++member)
    m_statement->SubQueryAt(member).ReinitializeFromClause();
  m_attributes.SetForFerrant();
  m_attributes.AllowChangeLink(1);
  // The setting is read once, so a later change shows in the next sheet; a missing one reads as
  // empty text.
  const bool descriptions =
      IsOn(ReadSetting(TransferSettings::kOptions, TransferSettings::kShowDescriptions, ""), "Yes");
  m_attributes.ShowDescriptions(descriptions ? 1 : 0);
  m_attributes.ShowColumnPropNamesPage(0);
  m_tables = std::make_unique<KvlTablesPage>(m_attributes, *m_statement, nullptr);
  m_columns = std::make_unique<KvlAddColumnsPage>(m_attributes, *m_statement, nullptr, 0);
  m_conditions = std::make_unique<KvlConditionsPage>(m_attributes, *m_statement, nullptr);
  m_sort = std::make_unique<KvlSortPage>(m_attributes, *m_statement, nullptr);
  // The sheet gets plain pointers, while the unique_ptr members go on owning the pages.
  AddPage(m_tables.get());
  AddPage(m_columns.get());
  AddPage(m_conditions.get());
  AddPage(m_sort.get());
}

// Defined here because the unique_ptr members need the complete page and statement types to delete
// them.
CSourceDefinitionSheet::~CSourceDefinitionSheet() = default;

BOOL CSourceDefinitionSheet::OnInitDialog() {
  const BOOL result = KvlPropertySheet::OnInitDialog();
  UpdateOkButton();
  return result;
}

bool CSourceDefinitionSheet::event(QEvent* event) {
  auto* message = KvWindowMessage::From(event);
  const bool validating = message != nullptr && message->Message() == KVL_WM_VALIDATE_PAGES;
  const bool handled = KvlPropertySheet::event(event);
  // Updated after the base class has handled the message, so the count includes what that handling
  // changed in the statement.
  if (validating) UpdateOkButton();
  return handled;
}

// A query without a column has nothing to transfer.
void CSourceDefinitionSheet::UpdateOkButton() {
  if (IsWizard()) return;
  if (QWidget* ok = GetDlgItem(IDOK)) ok->setEnabled(m_statement->NumberOfResultColumns(0) > 0);
}
