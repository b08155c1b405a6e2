#pragma once
// Editing one OLAP database definition (template 5201): its name, its
// connect text and its alias table. OK writes DBDEF, and on a rename
// DBFormat and ViewTab, in one transaction.
#include <PelDialog.h>

#include <mfc/CString.h>

class KvlEssConnection;
class KvlPivoraDatabaseListItem;
class QComboBox;
class QPushButton;

class CAdmOlapEditDatabaseDlg : public PelDialog {
public:
  enum : UINT { IDD = 5201 };
  enum : int { IDC_NAME = 5500, IDC_CONNECT = 5501, IDC_ALIAS = 5502 };
  enum : int { kNameLength = 35, kConnectLength = 200, kAliasLength = 100 };

  CAdmOlapEditDatabaseDlg(KvlPivoraDatabaseListItem* item, KvlEssConnection* connection, QWidget* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  CString m_strName;
  CString m_strConnect;
  CString m_strAlias;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  CString ItemField(long n) const;
  void UpdateOk();
  // The connect text to store for a changed one; false keeps the dialog open.
  bool ResolveConnect(bool aliasChanged, const CString& alias, CString& connect);
  bool ConfirmViews(const CString& name);
  bool Store(bool nameChanged, bool infoChanged, const CString& connect, const CString& alias);

  KvlPivoraDatabaseListItem* m_pItem;
  KvlEssConnection* m_pConnection;
  QComboBox* m_pAliases;
  QPushButton* m_pOk = nullptr;
};
