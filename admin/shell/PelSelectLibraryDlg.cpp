/*
 * Lists the libraries of one data source that match a name pattern. The source comes in as a list
 * item or as a data source, and both constructors share Build for the controls and signals.
 * Editing the pattern marks the result stale and makes the list button the default; ListObjects
 * then reloads the rows.
 */
#include "PelListLoad.h"
#include "PelSelectDialogs.h"

#include <KvQtString.h>
#include <KvlDatasource.h>
#include <KvlListCtrl.h>
#include <KvlOwnerManager.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PelSelectLibraryDlg::PelSelectLibraryDlg(KvlDatasourceListItem* item, QWidget* parent)
    : PelSelectObjectDlg(IDD, IDC_RESULT, parent) {
  m_pDatasourceItem = item;
  Build();
}

PelSelectLibraryDlg::PelSelectLibraryDlg(KvlDatasource* datasource, QWidget* parent)
    : PelSelectObjectDlg(IDD, IDC_RESULT, parent) {
  m_pDatasource = datasource;
  Build();
}

void PelSelectLibraryDlg::Build() {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  AddRow(form, IDC_DATASOURCE, KvControl<QLabel>(this, IDC_DATASOURCE));
  auto* pattern = KvControl<QLineEdit>(this, IDC_PATTERN);
  auto* list = KvControl<QPushButton>(this, IDC_LIST_BUTTON);
  AddRow(form, IDC_PATTERN, pattern, {list});
  layout->addLayout(form);
  layout->addWidget(m_list, 1);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(list, &QPushButton::clicked, this, [this] { OnList(); });
  QObject::connect(pattern, &QLineEdit::textChanged, this, [this] {
    SetDefault(IDC_LIST_BUTTON);
    Enable(IDC_LIST_BUTTON, true);
    MarkStale();
  });
}

BOOL PelSelectLibraryDlg::OnInitDialog() {
  const BOOL result = PelSelectObjectDlg::OnInitDialog();
  // With no caption given, the title stays as the base class left it.
  if (!m_strCaption.IsEmpty()) setWindowTitle(KvToQString(m_strCaption));
  // No field has to be filled first, so listing is the default from the start.
  SetDefault(IDC_LIST_BUTTON);
  return result;
}

KvlInfoManager& PelSelectLibraryDlg::Manager() const { return *KvlOwnerManager::GetObjectA(); }

CString PelSelectLibraryDlg::ListObjects(KvlDatasource& datasource) {
  CString pattern = Criterion(IDC_PATTERN);
  // Replaced before loading, so the returned text also shows "%", the pattern really used.
  if (pattern.IsEmpty()) pattern = "%";
  PelListLoadLibraries(*m_list, datasource, pattern, 0, m_nManageFilter, FALSE);
  return pattern;
}
