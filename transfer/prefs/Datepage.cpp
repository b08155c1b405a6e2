// The Date Formats page: how numeric columns of 5 to 8 digits are read as
// dates by default, and the year-2000 window; all under the shared profile.
#include "CDPrefPropSheet.h"

#include "PreferenceProfile.h"
#include "TransferSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <strings.h>

using namespace TransferSettings;

// Compares only as many characters as stored has, ignoring case, so a shortened value finds the
// first choice that begins with it: with the choices "MMDDY" and "YMMDD", a stored "ymm" gives 1.
// An empty stored text matches the first choice, and one that matches nothing also gives 0. The
// list must end with a null pointer.
int DateFormatIndex(const char* const* choices, const char* stored) {
  const size_t length = std::strlen(stored);
  for (int i = 0; choices[i] != nullptr; ++i)
    if (strncasecmp(choices[i], stored, length) == 0) return i;
  return 0;
}

Datepage::Datepage() : CPropertyPage(IDD) {
  auto* layout = new QFormLayout(this);
  for (int i = 0; i < 4; ++i) {
    m_combos[i] = KvControl<QComboBox>(this, IDC_DATE5 + i);
    for (const char* choice : kDateFormatChoices[i].choices)
      if (choice != nullptr) m_combos[i]->addItem(choice);
    layout->addRow(KvControl<QLabel>(this, IDC_DATE5_LABEL + i), m_combos[i]);
    // This signal, like clicked and textEdited below, comes only from the user, so filling the
    // page does not mark it modified.
    connect(m_combos[i], &QComboBox::activated, this, [this] { SetModified(); });
  }
  auto* year2000 = KvControl<QCheckBox>(this, IDC_YEAR2000);
  layout->addRow(year2000);
  auto* watershed = KvControl<QLineEdit>(this, IDC_WATERSHED);
  layout->addRow(KvControl<QLabel>(this, IDC_WATERSHED_LABEL), watershed);
  connect(year2000, &QCheckBox::clicked, this, [this] { SetModified(); });
  connect(watershed, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

BOOL Datepage::OnInitDialog() {
  {
    GlobalProfile global;
    for (int i = 0; i < 4; ++i) {
      const DateFormatChoices& format = kDateFormatChoices[i];
      // Keeps the full spelling from the table, not the stored text, because DDX_CBStringExact
      // looks for a whole item.
      m_formats[i] = format.choices[DateFormatIndex(format.choices, ReadSetting(kDateFormats, format.key, format.choices[0]))];
    }
    m_bYear2000 = IsOn(ReadSetting(kDateFormats, kYear2000Enabled, "Yes"));
    m_nWatershed = ReadIntSetting(kDateFormats, kYear2000Watershed, 40);
  }
  // The members must be set before this call, which in MFC shows them through DoDataExchange.
  return CPropertyPage::OnInitDialog();
}

void Datepage::DoDataExchange(CDataExchange* pDX) {
  for (int i = 0; i < 4; ++i) DDX_CBStringExact(pDX, IDC_DATE5 + i, m_formats[i]);
  DDX_Check(pDX, IDC_YEAR2000, m_bYear2000);
  DDX_Text(pDX, IDC_WATERSHED, m_nWatershed);
  // Must directly follow the DDX call of the same field, as MFC's range checks do; 0 and 99 both
  // pass.
  DDV_MinMaxInt(pDX, m_nWatershed, 0, 99);
}

void Datepage::OnOK() {
  GlobalProfile global;
  for (int i = 0; i < 4; ++i) WriteSetting(kDateFormats, kDateFormatChoices[i].key, m_formats[i]);
  WriteSetting(kDateFormats, kYear2000Enabled, YesNo(m_bYear2000));
  WriteIntSetting(kDateFormats, kYear2000Watershed, m_nWatershed);
}
