#pragma once
// "Source Definition": a definition's source SELECT edited on a copy with
// the query builder's tables, columns, conditions and sort pages; OK only
// while the query selects a column.
#include <KvlDialogAttributes.h>
#include <KvlPropertySheet.h>

#include <memory>

class DulSelectStatement;
class KvlAddColumnsPage;
class KvlConditionsPage;
class KvlSortPage;
class KvlTablesPage;

class CSourceDefinitionSheet : public KvlPropertySheet {
public:
  enum : UINT { IDS_CAPTION = 211 };
  CSourceDefinitionSheet(const DulSelectStatement& statement, QWidget* parent);
  ~CSourceDefinitionSheet() override;

  // The edited copy, for the caller to take after IDOK.
  DulSelectStatement& Statement() { return *m_statement; }
  KvlDialogAttributes& Attributes() { return m_attributes; }

protected:
  BOOL OnInitDialog() override;
  bool event(QEvent* event) override;

private:
  void UpdateOkButton();

  std::unique_ptr<DulSelectStatement> m_statement;
  KvlDialogAttributes m_attributes;
  // After the statement, so that they go first.
  std::unique_ptr<KvlTablesPage> m_tables;
  std::unique_ptr<KvlAddColumnsPage> m_columns;
  std::unique_ptr<KvlConditionsPage> m_conditions;
  std::unique_ptr<KvlSortPage> m_sort;
};
