// The Defaults page: the start-up screen and wizard switches, the default
// target column name, smart joins, the target collection and how a target
// table is emptied.
#include "CDPrefPropSheet.h"

#include "PreferenceProfile.h"
#include "TransferSettings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace TransferSettings;

namespace {

// The radio buttons get the group as parent, since Qt makes those with one parent exclude each
// other; on the page itself both groups would act as one. The order of ids matters too: DDX_Radio
// numbers the buttons from 0, starting at the first.
QGroupBox* RadioGroup(QWidget* page, int groupId, std::initializer_list<int> ids) {
  auto* group = KvControl<QGroupBox>(page, groupId);
  auto* layout = new QVBoxLayout(group);
  for (int id : ids) layout->addWidget(KvControl<QRadioButton>(group, id));
  return group;
}

}  // namespace

Defpage::Defpage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_STARTUP_SCREEN));
  layout->addWidget(KvControl<QCheckBox>(this, IDC_WIZARD));
  layout->addWidget(RadioGroup(this, IDC_NAME_TYPE_GROUP, {IDC_COLUMN_NAME, IDC_SYSTEM_NAME, IDC_DESCRIPTION}));
  layout->addWidget(KvControl<QCheckBox>(this, IDC_SMART_JOIN));
  layout->addWidget(KvControl<QCheckBox>(this, IDC_CREATE_COLLECTION));
  layout->addWidget(RadioGroup(this, IDC_OVERWRITE_GROUP, {IDC_CLEAR_MEMBER, IDC_SQL_DELETE}));
  layout->addStretch();
  // Must come after all controls are made: findChildren also goes into the group boxes and so
  // reaches the radio buttons.
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    connect(button, &QAbstractButton::clicked, this, [this] { SetModified(); });
}

BOOL Defpage::OnInitDialog() {
  m_bStartupScreen = IsOn(ReadSetting(kOptions, kAlwaysUseWarehouseGuide, "Yes"));
  m_bWizard = IsOn(ReadSetting(kPreferences, kAlwaysUseWizard, "Yes"));
  m_nColumnNameType = ReadIntSetting(kPreferences, kColumnNameType, 0);
  // Any stored value but 1 or 2 is taken as 0 and written back at once, so a stored 7 becomes 0 as
  // soon as the page opens.
  if (m_nColumnNameType != 1 && m_nColumnNameType != 2) {
    m_nColumnNameType = 0;
    WriteIntSetting(kPreferences, kColumnNameType, 0);
  }
  ReadGlobalSettings();
  // The comparison ignores case, so the "Yes" that OnOK writes also counts as on here.
  m_bCreateCollection = IsOn(ReadSetting(kPreferences, kCreateCollection, "NO"), "YES");
  // The radio index is the reverse of the stored number: stored 1 selects button 0, stored 0
  // selects button 1. Any other number, such as 5, selects button 0 and is stored as 1.
  m_nOverwrite = ReadIntSetting(kPreferences, kTableOverwriteMethod, 1) != 0 ? 0 : 1;
  if (m_nOverwrite == 0) WriteIntSetting(kPreferences, kTableOverwriteMethod, 1);
  return CPropertyPage::OnInitDialog();
}

// Any smart-join level but none is stored as 1.
void Defpage::ReadGlobalSettings() {
  GlobalProfile global;
  m_bSmartJoin = ReadIntSetting(kOptions, kDefaultJoinLevel, 1) != 0 ? 1 : 0;
  if (m_bSmartJoin) WriteIntSetting(kOptions, kDefaultJoinLevel, 1);
}

void Defpage::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_STARTUP_SCREEN, m_bStartupScreen);
  DDX_Check(pDX, IDC_WIZARD, m_bWizard);
  DDX_Radio(pDX, IDC_COLUMN_NAME, m_nColumnNameType);
  DDX_Check(pDX, IDC_SMART_JOIN, m_bSmartJoin);
  DDX_Check(pDX, IDC_CREATE_COLLECTION, m_bCreateCollection);
  DDX_Radio(pDX, IDC_CLEAR_MEMBER, m_nOverwrite);
}

void Defpage::OnOK() {
  WriteSetting(kOptions, kAlwaysUseWarehouseGuide, YesNo(m_bStartupScreen));
  WriteSetting(kPreferences, kAlwaysUseWizard, YesNo(m_bWizard));
  WriteIntSetting(kPreferences, kColumnNameType, m_nColumnNameType == 2 ? 2 : m_nColumnNameType == 1 ? 1 : 0);
  {
    // The block ends the shared profile's scope before the next writes, which belong in the
    // program's own.
    GlobalProfile global;
    WriteIntSetting(kOptions, kDefaultJoinLevel, m_bSmartJoin ? 1 : 0);
  }
  WriteSetting(kPreferences, kCreateCollection, YesNo(m_bCreateCollection));
  WriteIntSetting(kPreferences, kTableOverwriteMethod, m_nOverwrite == 0 ? 1 : 0);
}
