#pragma once
// "Change Object Reference": the new library, table and database of one
// reference, typed or picked from the catalog of the definition's server
// (the database only where that server has catalogs, under its own terms).
// OK takes only names that are one ordinary or delimited name each.
#include <CDialog.h>
#include <mfc/CString.h>

#include <memory>

class DulStatement;
class QComboBox;
class QFormLayout;
class ServerConnection;

class CChangeObjectRefDlg : public CDialog {
public:
  enum : UINT { IDD = 147 };
  enum : int { IDC_DATABASE_LABEL = 1280, IDC_DATABASE = 1199, IDC_LIBRARY_LABEL = 1281, IDC_LIBRARY = 1197,
               IDC_FILE_LABEL = 1246, IDC_TABLE = 1198 };

  CChangeObjectRefDlg(BOOL isSource, BOOL isTable, QWidget* parent);
  ~CChangeObjectRefDlg() override;

  CString m_strServer;          // the remote database name whose catalog is offered
  CString m_strDatabaseFilter;  // the database that finds its data source
  CString m_strLibrary;
  CString m_strTable;
  CString m_strDatabase;
  QComboBox* Combo(int id) const;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

private:
  // The catalog's connection and statement; FALSE, with message 338, when
  // the server cannot be reached.
  BOOL OpenCatalog();
  void CloseCatalog();
  void ShowDatabase(bool shown);
  void ShowSourceTerms();
  void OnDropDown(int id);
  void FillCombo(QComboBox* combo, const CString& qualifier, const CString& owner, const CString& table, int column);

  BOOL m_bIsSource;
  BOOL m_bIsTable;
  QFormLayout* m_form;
  std::unique_ptr<ServerConnection> m_catalog;
  DulStatement* m_pStatement = nullptr;
};
