#pragma once
// The user collection dialog (template 3203): the library whose tables form
// the user's own collection, accepted once the server lists tables of it, or
// when the user keeps it anyway.
#include "PelDataSheets.h"

#include <KvlDatasource.h>

class PEL_EXPORT PelUserCollectionDlg : public PelDataDialog {
public:
  enum : UINT { IDD = 3203 };
  enum : int { IDC_BROWSE = 3507, IDC_LIBRARY = 3508 };
  enum : UINT { IDS_NO_TABLES = 3087 };
  PelUserCollectionDlg(const KvlDatasource& datasource, QWidget* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  CString m_strLibrary;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  bool LibraryHasTables();
  KvlDatasource m_datasource;
};

// The explorer's entry: library in, the chosen one out; IDOK when chosen.
PEL_EXPORT int PelRunUserCollectionDlg(QWidget* parent, KvlDatasource& datasource, CString& library);
