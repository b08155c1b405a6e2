#pragma once
// The object pages of the quick object sheets: libraries, tables or columns
// added by name or through the selection dialogs, or applications chosen
// from the data source's list; Finish copies every listed object into the
// page's result array for the sheet to hand over.
#include "AdmSecFastRules.h"

#include <CPropertyPage.h>
#include <KvlListItemArray.h>

#include <vector>

class CAdmFastSecSheet;
class KvlDatasource;
class KvlInfoManager;
class KvlListCtrl;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What every object page has: the chosen list, Add, Remove, the data
// source's name, the wizard buttons and Finish.
class CAdmFastSecPage : public CPropertyPage {
public:
  enum : int { IDC_ADD = 3509, IDC_REMOVE = 3510, IDC_DATASOURCE = 3513 };
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;
  KvlListCtrl* Chosen() const { return m_chosen; }

  KvlListItemArray m_result;  // every listed object after Finish

protected:
  CAdmFastSecPage(UINT templateId, int chosenId);
  CAdmFastSecSheet* Owner() const;
  // The manager whose headings the chosen list shows.
  virtual KvlInfoManager& Manager() const = 0;
  // Library and application pages select every row before Finish.
  virtual bool SelectAllOnFinish() const { return false; }
  virtual void OnChosenSelectionChanged();
  void UpdateWizardButtons();
  void OnRemove();
  void SetDefaultButton(int id);
  QVBoxLayout* m_layout;
  KvlListCtrl* m_chosen;
};

// Library, table and column pages: one name entry per level with its
// Browse button, then Add by name.
class CAdmFastNamePage : public CAdmFastSecPage {
public:
  enum : int { IDC_BROWSE_LIBRARIES = 3507, IDC_LIBRARY = 3514, IDC_BROWSE_TABLES = 3515, IDC_TABLE = 3516,
               IDC_BROWSE_COLUMNS = 3518, IDC_COLUMN = 3519 };
  BOOL OnInitDialog() override;
  // The entry's text without trailing blanks, in upper case.
  CString Name(int level) const;
  QLineEdit* Entry(int level) const { return m_entries[level]; }
  void OnAdd();

protected:
  CAdmFastNamePage(UINT templateId, int chosenId, int kind);
  KvlInfoManager& Manager() const override;
  bool SelectAllOnFinish() const override { return m_kind == kAdmFastLibrary; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enables the entries below the first empty one, Add, and the default button.
  void UpdateEntries();
  // Adds what a name or a dialog found, as Add by name does.
  void AddFound(const KvlListItemArray& found);
  // The catalog list that the entries name; FALSE without a connected data source.
  BOOL Lookup(KvlListItemArray& found);
  void OnBrowseLibraries();
  void OnBrowseTables();
  void OnBrowseColumns();

  int m_kind;
  std::vector<QLineEdit*> m_entries;
  std::vector<QPushButton*> m_browse;
};

class CAdmFastLibSecPage : public CAdmFastNamePage {
public:
  enum : UINT { IDD = 3206 };
  enum : int { IDC_CHOSEN = 3512 };
  CAdmFastLibSecPage() : CAdmFastNamePage(IDD, IDC_CHOSEN, kAdmFastLibrary) {}
};

class CAdmFastTableSecPage : public CAdmFastNamePage {
public:
  enum : UINT { IDD = 3207 };
  enum : int { IDC_CHOSEN = 3517 };
  CAdmFastTableSecPage() : CAdmFastNamePage(IDD, IDC_CHOSEN, kAdmFastTable) {}
};

class CAdmFastColumnSecPage : public CAdmFastNamePage {
public:
  enum : UINT { IDD = 3205 };
  enum : int { IDC_CHOSEN = 3520 };
  CAdmFastColumnSecPage() : CAdmFastNamePage(IDD, IDC_CHOSEN, kAdmFastColumn) {}
};

// Applications: the data source's list, read again on every activation,
// and the chosen ones.
class CAdmFastAppSecPage : public CAdmFastSecPage {
public:
  enum : UINT { IDD = 3204 };
  enum : int { IDC_AVAILABLE = 3511, IDC_CHOSEN = 3571 };
  CAdmFastAppSecPage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  KvlListCtrl* Available() const { return m_available; }
  void OnAdd();

protected:
  KvlInfoManager& Manager() const override;
  bool SelectAllOnFinish() const override { return true; }

private:
  void LoadAvailable();
  KvlListCtrl* m_available;
  KvlListItemArray m_items;
};
