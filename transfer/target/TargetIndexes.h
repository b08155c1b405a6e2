#pragma once
// The "Indexes" page of the target sheet: the indexes made on the target
// table (copies, written into the definition on Apply) and whether they
// are dropped before each distribution and made again after it.
#include "CTransferDefinition.h"

#include <CPropertyPage.h>

class QTreeWidget;

class TargetIndexes : public CPropertyPage {
public:
  enum : UINT { IDD = 103 };
  enum : int { IDC_LIST = 1010, IDC_EDIT = 1097, IDC_CREATE = 1098, IDC_REMOVE = 1099, IDC_AUTO_DROP = 1056,
               IDC_LIST_LABEL = 1430 };

  TargetIndexes();
  void Bind(CTransferDefinition* definition, CTargetColumnArray* working);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnApply() override;
  LRESULT OnWizardNext() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  const CTargetIndexArray& Indexes() const { return m_indexes; }

  int m_bAutoDrop = TRUE;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowRow(int row);
  void Create();
  void Edit();
  void Remove();
  void UpdateButtons();
  std::vector<int> SelectedRows() const;
  // Runs the index dialog on the values; FALSE when cancelled.
  BOOL RunDialog(CTargetIndex& index, bool isNew);

  CTransferDefinition* m_pDefinition = nullptr;
  CTargetColumnArray* m_pWorking = nullptr;
  CTargetIndexArray m_indexes;
  QTreeWidget* m_list;
};
