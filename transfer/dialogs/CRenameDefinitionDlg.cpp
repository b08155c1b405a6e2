/*
 * Asks for a new name while showing the current one beside it. DoDataExchange loads both strings
 * into the window and reads back the new name alone, so the caller sets them before the dialog is
 * shown.
 */
#include "CRenameDefinitionDlg.h"

#include "DataSourceList.h"

#include <KvQtString.h>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CRenameDefinitionDlg::CRenameDefinitionDlg(QWidget* parent) : CDialog(IDD, parent) {
  auto* form = new QFormLayout;
  form->addRow(KvControl<QLabel>(this, IDC_CURRENT_LABEL), DataLabel(this, IDC_CURRENT));
  form->addRow(KvControl<QLabel>(this, IDC_NEW_LABEL), KvControl<QLineEdit>(this, IDC_NEW));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

void CRenameDefinitionDlg::DoDataExchange(CDataExchange* pDX) {
  // One way only: m_strCurrentName is the same after saving as before.
  if (!pDX->m_bSaveAndValidate) SetDlgItemText(IDC_CURRENT, KvToQString(m_strCurrentName));
  DDX_Text(pDX, IDC_NEW, m_strNewName);
  // As long a name as Save As takes; a longer one keeps the dialog open.
  DDV_MaxChars(pDX, m_strNewName, kMaxName);
}
