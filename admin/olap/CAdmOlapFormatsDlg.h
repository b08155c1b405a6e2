#pragma once
// The number formats of one OLAP database (template 5202): the members of
// a dimension (an Essbase database) or the members that have formats (a
// relational one), and for the selected members the currency symbol,
// thousands separator, percent sign, decimal places and divisor. OK writes
// every DBFormat row of the database anew in one transaction.
#include <PelDialog.h>

#include "AdmOlapTransaction.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <map>
#include <vector>

class KvlEssConnection;
class KvlPivoraDatabaseListItem;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class CAdmOlapFormatsDlg : public PelDialog {
public:
  enum : UINT { IDD = 5202 };
  enum : int {
    IDC_DIMENSION = 5504, IDC_MEMBERS = 5505, IDC_THOUSANDS = 5506, IDC_CURRENCY = 5507, IDC_DECIMALS = 5508,
    IDC_DIVISOR = 5509, IDC_PREVIEW = 5510, IDC_PERCENT = 5511, IDC_DEFAULTS = 5512, IDC_MEMBERS_LABEL = 5542,
    IDC_DIMENSION_LABEL = 5543, IDC_DECIMALS_LABEL = 5544, IDC_DIVISOR_LABEL = 5545
  };
  // DBFormat's columns.
  enum : int { kDatabase = 0, kMember = 1, kRealName = 2, kCurrency = 3, kFlags = 4, kDecimals = 5, kCurrencyShown = 6,
               kDivisor = 9, kColumns = 10 };

  // connection: null for a relational database.
  CAdmOlapFormatsDlg(KvlPivoraDatabaseListItem* item, KvlEssConnection* connection, QWidget* parent);

  bool LoadFormats();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

private:
  struct Row {
    AdmSqlRow values;
    bool changed = false;
  };

  QWidget* Labeled(int labelId, QWidget* control);
  QString DefaultEntry() const;
  CString MemberOf(const QString& listed) const;
  void OnDimensionChanged(int index);
  void ListMembers();
  void OnSelectionChanged();
  void ShowSelection();
  void EnableFormatControls(bool on);
  void OnCheckClicked(QCheckBox* box);
  void OnEdited();
  void OnDefaults();
  void UpdatePreview();
  // Checks the controls and writes them to the selected members' rows.
  bool WriteControls();
  Row& RowFor(const QString& listed);
  bool AnyChanged() const;
  // The rows whose numbers from the host do not read as numbers.
  void RowsWithoutNumbers(CStringArray& named) const;
  bool Store();

  KvlPivoraDatabaseListItem* m_pItem;
  KvlEssConnection* m_pConnection;
  bool m_bRelational;
  CString m_strDatabase;
  CString m_strDimension;
  std::vector<Row> m_rows;
  std::map<CString, size_t> m_rowOf;
  CStringArray m_names;
  CStringArray m_aliases;
  QList<int> m_selection;
  bool m_bDirty = false;
  int m_nCombo = -1;
  // Values shown mixed stay each row's own until the user sets them.
  bool m_bMixed[5] = {};

  QComboBox* m_pDimensions;
  QListWidget* m_pMembers;
  QCheckBox* m_pCurrency;
  QCheckBox* m_pThousands;
  QCheckBox* m_pPercent;
  QLineEdit* m_pDecimals;
  QLineEdit* m_pDivisor;
};
