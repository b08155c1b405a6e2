#pragma once
// The pages of the profile editor: the base page with the profile's name,
// and the five parameter pages, each built from a table of its fields and
// editing the sheet's page values of the profile directly.
#include "AdmPrfPageChecks.h"

#include <CPropertyPage.h>
#include <mfc/afx.h>

#include <vector>

class CAdmPrfEditSheet;

// A control's label has the control's id plus this.
inline constexpr int kAdmPrfLabelOffset = 1000;
class QFormLayout;

class CAdmPrfBasePage : public CPropertyPage {
public:
  enum : int { IDC_NAME = 15516, IDC_CHOOSE = 15517, IDC_NEW_NAME_NOTE = 7563 };
  CAdmPrfBasePage(UINT templateId, CAdmPrfEditSheet& sheet);
  BOOL OnInitDialog() override;
  BOOL OnQueryCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  CString m_strName;

protected:
  QFormLayout* Form() const { return m_form; }
  CAdmPrfEditSheet& m_sheet;

private:
  void OnNameChanged(const QString& text);
  // Another profile of the same kind into the sheet, after asking about unsaved changes.
  void OnChooseProfile();
  QFormLayout* m_form;
};

// One field of a parameter page.
struct AdmPrfField {
  enum Kind { kEdit, kPassword, kList, kCombo, kFlags };
  int id;
  Kind kind;
  int value;                  // AdmPrfValue, or -1 for AUT
  std::vector<unsigned> entries;
  int limit;                  // 0: none
  int pick = 0;               // the button beside the field that picks its value from the host; 0: none
  unsigned pickTitle = 0;     // the library dialog's title; 0: the button picks a job description
};

class CAdmPrfValuesPage : public CAdmPrfBasePage {
public:
  enum : int { IDC_PICK_GROUP = 7501 };
  CAdmPrfValuesPage(UINT templateId, int page, CAdmPrfEditSheet& sheet, std::vector<AdmPrfField> fields);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

private:
  void Build(const AdmPrfField& field);
  QWidget* WithPickButton(const AdmPrfField& field, QWidget* control);
  // A library (or a job description of the page's library) from the host's list into the field.
  void Pick(const AdmPrfField& field);
  void Take(const AdmPrfField& field);
  CString& ValueOf(const AdmPrfField& field);
  void EnableLibraries();
  void ShowValues();
  // The General page's group from the selection dialog of group profiles.
  void PickGroup();

  int m_page;
  std::vector<AdmPrfField> m_fields;
  bool m_loading = false;
};

// The pages in the sheet's order.
std::vector<AdmPrfField> AdmPrfGeneralFields();
std::vector<AdmPrfField> AdmPrfPrivilegesFields();
std::vector<AdmPrfField> AdmPrfJobFields();
std::vector<AdmPrfField> AdmPrfLocalFields();
std::vector<AdmPrfField> AdmPrfWorkstationFields();
// The special values of the name/library pairs, from the entries of their
// name combos: each entry's text before a tab, not those beginning with "<".
void AdmPrfCollectSpecials(CStringArray specials[kPrfPairCount]);
