#pragma once
// The edit sheet of the resource editor: the settings the selected profiles
// share on four pages (general, query limits, batch, options). A setting the
// profiles differ on shows undecided and stays as it is unless set.
#include "CAdmResourceResultData.h"

#include <CPropertyPage.h>
#include <PelDataSheets.h>

#include <vector>

class KvlListCtrl;
class PelComboBox;
class QWidget;

// An editable combo box of the page offering the entries' texts, none shown
// until a value is loaded, so an empty setting is not taken for the first offer.
PelComboBox* AdmResOfferCombo(QWidget* page, int id, const std::vector<UINT>& entries);

// One control of a page and the keyword it edits.
struct AdmResControl {
  enum Kind { TriState, Radios, Combo, Authority, Edit };
  int id;
  Kind kind;
  const char* keyword;
  std::vector<UINT> entries;  // drop-down texts
};

class CAdmResEditPage : public CPropertyPage {
public:
  enum : int { IDC_PROFILES = 15513, IDC_VERIFY = 15512, kLabelOffset = 1000 };
  CAdmResEditPage(UINT templateId, std::vector<AdmResControl> controls, const std::vector<KvlListItem*>& items,
                  AdmResSettings& settings);
  BOOL OnInitDialog() override;
  // Lines of the page's checks; true when none is an error.
  virtual bool Validate(CStringArray&) { return true; }
  void Store();
  bool IsCreated() const { return IsInitialized(); }

protected:
  // The control of that id as its own class (the console's controls have no meta-object).
  template <class W>
  W* Ctl(int id) const {
    return dynamic_cast<W*>(GetDlgItem(id));
  }
  void Load();
  void Verify(const char* caption);
  virtual void AfterLoad() {}
  const std::vector<AdmResControl> m_controls;
  const std::vector<KvlListItem*>& m_items;
  AdmResSettings& m_settings;
};

class CAdmResEditSheet : public PelDataPropertySheet {
public:
  CAdmResEditSheet(const std::vector<KvlListItem*>& items, AdmResSettings& settings, KvlDatasource& datasource,
                   QWidget* parent);
  ~CAdmResEditSheet() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  CAdmResEditPage* Page(int index) const { return m_pages[static_cast<size_t>(index)]; }
  // Runs OK: the visited pages checked and stored, the sheet ended on success.
  bool OnOK();

  int m_startPage = 0;
  int m_passCount = 0;
  KvlDatasource& m_datasource;

private:
  std::vector<CAdmResEditPage*> m_pages;
};
