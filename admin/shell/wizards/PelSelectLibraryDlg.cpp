/*
 * Offers the libraries of a data source, given either as a list item or as a datasource, and fills
 * the base dialog's list by name pattern. BrowseLibrary opens it from other dialogs and may set
 * the caption first.
 */
#include "PelListLoad.h"
#include "PelSelectDialogs.h"

#include <KvQtString.h>
#include <KvlDatasource.h>
#include <KvlListCtrl.h>
#include <KvlOwnerManager.h>

PelSelectLibraryDlg::PelSelectLibraryDlg(KvlDatasourceListItem* item, QWidget* parent)
    : PelSelectObjectDlg(IDD, IDC_RESULT, parent) {
  m_pDatasourceItem = item;
  EndForm(BeginForm());
}

PelSelectLibraryDlg::PelSelectLibraryDlg(KvlDatasource* datasource, QWidget* parent)
    : PelSelectObjectDlg(IDD, IDC_RESULT, parent) {
  m_pDatasource = datasource;
  EndForm(BeginForm());
}

BOOL PelSelectLibraryDlg::OnInitDialog() {
  const BOOL result = PelSelectObjectDlg::OnInitDialog();
  // Comes after the base call, which can set a title of its own when several entries may be
  // selected.
  if (!m_strCaption.IsEmpty()) setWindowTitle(KvToQString(m_strCaption));
  SetDefault(IDC_LIST_BUTTON);
  return result;
}

KvlInfoManager& PelSelectLibraryDlg::Manager() const { return *KvlOwnerManager::GetObjectA(); }

CString PelSelectLibraryDlg::ListObjects(KvlDatasource& datasource) {
  CString pattern = Criterion(IDC_PATTERN);
  if (pattern.IsEmpty()) pattern = "%";
  PelListLoadLibraries(*m_list, datasource, pattern, 0, m_nManageFilter, FALSE);
  return pattern;
}
