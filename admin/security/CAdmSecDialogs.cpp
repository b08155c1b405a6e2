/*
 * Builds the security editor's two dialogs on top of its result set. The add sheet collects
 * profiles on its first page and a level on its second, and GetChoice hands both back without
 * changing any data. The details dialog instead reads and writes levels in the result set
 * directly, one profile and one object at a time; its list texts and radio buttons are worked out
 * again from the result set after each change. The lists show items that belong to others, so both
 * destructors empty the lists first.
 */
#include "CAdmSecDialogs.h"

#include "AdmSecTexts.h"
#include "CAdmSecEditFrame.h"
#include "CAdmSecManagers.h"

#include <CPropertySheet.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlColumnListItem.h>
#include <KvlFavoriteListItem.h>
#include <KvlListCtrl.h>
#include <PelListUtils.h>
#include <PelPropsSheets.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kLevelHeading = 9003;
// This array and the next run in parallel: index i stands for level i + 1, so 0 is Read (1), 1 is
// Manage (2) and 2 is Exclude (3). Keep both in that order.
constexpr UINT kLevelImages[] = {9202, 9203, 9204};
constexpr unsigned kLevelTexts[] = {kAdmSecReadText, kAdmSecManageText, kAdmSecExcludeText};

KvlListCtrl* List(QWidget* parent, int id) {
  auto* list = new KvlListCtrl(parent);
  list->setObjectName(QString::number(id));
  list->Create(parent);
  KvlListShowSelectionAlways(*list, TRUE);
  return list;
}

// ClearAndSelect replaces any earlier selection, and Rows extends it over every column of the row.
void SelectRow(KvlListCtrl* list, int row) {
  list->selectionModel()->setCurrentIndex(list->Model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A column can come from the catalog or from the favourites, and the two are separate item
// classes.
bool IsColumn(KvlListItem* item) {
  return dynamic_cast<KvlColumnListItem*>(item) != nullptr || dynamic_cast<KvlFavoriteColumnListItem*>(item) != nullptr;
}

}  // namespace

CAdmAddAuthPrfDefaultsPage::CAdmAddAuthPrfDefaultsPage(CAdmSecResultData* data, CAdmSecInfoManager* manager,
                                                       const KvlListItemArray* chosen)
    : CPropertyPage(IDD), m_pData(data), m_pManager(manager), m_pChosenProfiles(chosen) {
  // These items belong to the page and stay alive while the list switches between levels and
  // profiles, so ShowLevels can insert them again.
  for (int i = 0; i < 3; ++i)
    m_levels[i] = std::make_unique<KvlStringListItem>(AdmSecText(kLevelTexts[i]), kLevelImages[i]);
  auto* layout = new QVBoxLayout(this);
  m_choices = List(this, IDC_CHOICES);
  m_chosen = List(this, IDC_CHOSEN);
  // The chosen profiles are only shown: the list looks read-only and hands the focus on.
  QPalette colours = m_chosen->palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::Button));
  m_chosen->setPalette(colours);
  m_chosen->setFocusPolicy(Qt::NoFocus);
  auto* buttons = new QHBoxLayout;
  auto* levels = KvControl<QPushButton>(this, IDC_LEVELS);
  auto* profiles = KvControl<QPushButton>(this, IDC_PROFILES);
  buttons->addWidget(levels);
  buttons->addWidget(profiles);
  buttons->addStretch(1);
  layout->addWidget(m_choices, 1);
  layout->addLayout(buttons);
  layout->addWidget(m_chosen, 1);
  QObject::connect(levels, &QPushButton::clicked, this, [this] { ShowLevels(); });
  QObject::connect(profiles, &QPushButton::clicked, this, [this] { ShowProfiles(); });
  QObject::connect(m_choices->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { OnSelectionChanged(); });
}

// The lists are child widgets and are destroyed after m_levels, so their models must drop the
// level items before those go.
CAdmAddAuthPrfDefaultsPage::~CAdmAddAuthPrfDefaultsPage() {
  m_choices->Model()->Clear();
  m_chosen->Model()->Clear();
}

BOOL CAdmAddAuthPrfDefaultsPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  ShowLevels();
  return result;
}

BOOL CAdmAddAuthPrfDefaultsPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  // Filled again on each activation, because the user may have gone back and changed the profiles
  // on the first page. The pointer leads to that page's own array, so the current choice is seen
  // here.
  m_chosen->Model()->Clear();
  if (m_pChosenProfiles != nullptr) KvlListInsertItems(*m_chosen, *m_pChosenProfiles, 0, TRUE);
  OnSelectionChanged();
  return result;
}

void CAdmAddAuthPrfDefaultsPage::ShowLevels() {
  m_choices->Model()->Clear();
  // ShowProfiles may have left the manager's columns behind; they go before the single level
  // heading is put in.
  m_choices->ClearColumnIndexes();
  m_choices->InsertColumn(0, AdmSecText(kLevelHeading));
  for (int i = 0; i < 3; ++i) {
    // Columns have no Manage level.
    if (i == 1 && m_pData->GetKind() == AdmSecKind::kColumn) continue;
    KvlListInsertItem(*m_choices, m_levels[i].get(), -1, TRUE);
  }
  OnSelectionChanged();
}

// Shows the profiles already in the editor, under the manager's headings, in the same list that
// ShowLevels uses. The items belong to the result set.
void CAdmAddAuthPrfDefaultsPage::ShowProfiles() {
  m_choices->Model()->Clear();
  PelListSetManagerColumns(*m_pManager, *m_choices, FALSE);
  for (KvlListItem* item : m_pData->GetItems()) KvlListInsertItem(*m_choices, item, -1, TRUE);
  OnSelectionChanged();
}

void CAdmAddAuthPrfDefaultsPage::OnSelectionChanged() {
  KvlListItemArray selected;
  m_choices->GetSelections(selected);
  if (selected.GetSize() > 0) {
    // The level is found by text, not by row, because columns have no Manage row. Exclude is then
    // row 1, yet it matches m_levels[2] and gives level 3.
    const CString text = static_cast<KvlListItem*>(selected[0])->GetString();
    for (int i = 0; i < 3; ++i)
      if (text == m_levels[i]->GetString()) m_level = i + 1;
  }
  // Finish stays disabled until something is selected. The page may have no sheet yet when this
  // runs, hence the test.
  if (CPropertySheet* sheet = Sheet())
    sheet->SetWizardButtons(PSWIZB_BACK | (selected.GetSize() > 0 ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

// The defaults page keeps the address of the profiles page's array, so m_profilesPage must stay
// declared before m_defaultsPage: it is then built first and destroyed last.
CAdmSecAddPrfSheet::CAdmSecAddPrfSheet(const KvlDatasource& datasource, const char* kindName,
                                       CAdmSecInfoManager* manager, CAdmSecResultData* data, QWidget* parent)
    : PelDataPropertySheet(kAdmSecAddSheetCaption, parent, 0),
      m_defaultsPage(data, manager, &m_profilesPage.m_profiles) {
  m_profilesPage.m_datasource = datasource;
  AddPage(&m_profilesPage);
  AddPage(&m_defaultsPage);
  m_psh.dwFlags |= PSH_WIZARD;
  SetTitle(KvResources::LoadString(kAdmSecAddSheetTitle).arg(QString::fromUtf8(kindName)));
}

CAdmSecAddPrfSheet::~CAdmSecAddPrfSheet() = default;

// Names are appended, so pass an empty array to get just this choice. The level is the defaults
// page's m_level, which starts at -1.
void CAdmSecAddPrfSheet::GetChoice(CStringArray& profiles, int& level) const {
  for (int i = 0; i < m_profilesPage.m_profiles.GetSize(); ++i)
    profiles.Add(static_cast<KvlListItem*>(m_profilesPage.m_profiles[i])->GetString());
  level = m_defaultsPage.m_level;
}

CAdmSecDetailsDlg::CAdmSecDetailsDlg(CAdmSecResultData* data, const CObArray& profiles, const CObArray& objects,
                                     QWidget* parent)
    : PelDialog(IDD, parent), m_pData(data) {
  // The arrays are copied but the items are not: they must outlive the dialog.
  m_profileItems.Append(profiles);
  m_objectItems.Append(objects);
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  m_profiles = List(this, IDC_PROFILES);
  m_objects = List(this, IDC_OBJECTS);
  // The star is worked out each time the row is painted, so after a change a repaint is enough and
  // no row has to be replaced.
  m_profiles->Model()->SetTextSource([this](KvlListItem* item, int) {
    return KvToQString(item->GetString() + (m_pData->IsItemModified(item->GetString()) ? " *" : ""));
  });
  // An object's text depends on the selected profile. A changed row at level 2 reads as the
  // object's name followed by " * - (M)"; without a selected profile, or without a level from 1 to
  // 3, no level mark is added.
  m_objects->Model()->SetTextSource([this](KvlListItem* item, int) {
    CString text = item->GetString();
    KvlListItem* profile = Selected(m_profiles);
    if (profile == nullptr) return KvToQString(text);
    const CString key = ObjectKey(item);
    if (m_pData->IsRowModified(key, profile->GetString())) text += " *";
    int level = -1;
    static const char* const marks[] = {"", " - (R)", " - (M)", " - (X)"};
    if (m_pData->GetLevel(key, profile->GetString(), level) && level >= 1 && level <= 3) text += marks[level];
    return KvToQString(text);
  });
  lists->addWidget(m_profiles, 1);
  lists->addWidget(m_objects, 2);
  layout->addLayout(lists, 1);
  auto* radios = new QHBoxLayout;
  // The position in this array gives the level (Read 1, Manage 2, Exclude 3). The control numbers
  // run the other way, so the level must not be derived from them.
  const int ids[] = {IDC_READ, IDC_MANAGE, IDC_EXCLUDE};
  auto* group = new QButtonGroup(this);
  // Neither the group nor the buttons are exclusive, because Qt would otherwise not let
  // UpdateButtons clear all three when the pair has no level. UpdateButtons keeps at most one of
  // them checked.
  group->setExclusive(false);
  for (int i = 0; i < 3; ++i) {
    m_radios[i] = KvControl<QRadioButton>(this, ids[i]);
    m_radios[i]->setAutoExclusive(false);
    radios->addWidget(m_radios[i]);
    // Connected to clicked, which Qt sends for user action and not for setChecked, so
    // UpdateButtons can set the buttons without calling SetLevel.
    QObject::connect(m_radios[i], &QRadioButton::clicked, this, [this, i] { SetLevel(i + 1); });
  }
  auto* profileProperties = KvControl<QPushButton>(this, IDC_PROFILE_PROPERTIES);
  auto* objectProperties = KvControl<QPushButton>(this, IDC_OBJECT_PROPERTIES);
  radios->addStretch(1);
  radios->addWidget(profileProperties);
  radios->addWidget(objectProperties);
  layout->addLayout(radios);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(profileProperties, &QPushButton::clicked, this, [this] {
    if (auto* item = dynamic_cast<PelListItem*>(Selected(m_profiles)))
      if (KvlListItem* profile = item->GetProfileItem()) PelShowObjectProperties(profile, this);
  });
  QObject::connect(objectProperties, &QPushButton::clicked, this, [this] {
    if (KvlListItem* object = Selected(m_objects)) PelShowObjectProperties(object, this);
  });
  QObject::connect(m_profiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // The level marks in the object list belong to the selected profile, so another profile means
    // painting all visible objects again.
    m_objects->viewport()->update();
    UpdateButtons();
  });
  QObject::connect(m_objects->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { UpdateButtons(); });
}

CAdmSecDetailsDlg::~CAdmSecDetailsDlg() {
  m_profiles->Model()->Clear();
  m_objects->Model()->Clear();
}

BOOL CAdmSecDetailsDlg::OnInitDialog() {
  PelDialog::OnInitDialog();
  for (int i = 0; i < m_profileItems.GetSize(); ++i)
    KvlListInsertItem(*m_profiles, static_cast<KvlListItem*>(m_profileItems[i]), -1, TRUE);
  for (int i = 0; i < m_objectItems.GetSize(); ++i)
    KvlListInsertItem(*m_objects, static_cast<KvlListItem*>(m_objectItems[i]), -1, TRUE);
  // A profile is selected first because the search below asks for its levels.
  if (m_profiles->GetItemCount() > 0) SelectRow(m_profiles, 0);
  if (KvlListItem* profile = Selected(m_profiles))
    for (int row = 0; row < m_objects->GetItemCount(); ++row) {
      int level = -1;
      // Looks for the first object on which that profile has a level. If the first two objects
      // have none and the third does, row 2 is selected; if none has one, no object is selected
      // here.
      if (!m_pData->GetLevel(ObjectKey(m_objects->GetListItem(row)), profile->GetString(), level)) continue;
      SelectRow(m_objects, row);
      break;
    }
  // Columns have no Manage level. The first object decides for the whole list, which relies on the
  // objects being of one kind.
  if (m_objectItems.GetSize() > 0 && IsColumn(static_cast<KvlListItem*>(m_objectItems[0]))) m_radios[1]->hide();
  UpdateButtons();
  return TRUE;
}

// Gives the first selected item, or null when nothing is selected.
KvlListItem* CAdmSecDetailsDlg::Selected(KvlListCtrl* list) const {
  KvlListItemArray items;
  list->GetSelections(items);
  return items.GetSize() > 0 ? static_cast<KvlListItem*>(items[0]) : nullptr;
}

// The object's key as the result set keys its rows.
CString CAdmSecDetailsDlg::ObjectKey(KvlListItem* object) const { return m_pData->GetItemKey(object); }

void CAdmSecDetailsDlg::UpdateButtons() {
  KvlListItem* profile = Selected(m_profiles);
  KvlListItem* object = Selected(m_objects);
  // Level -1 matches no button, so a missing selection or a pair without a level leaves all three
  // unchecked.
  int level = -1;
  if (profile != nullptr && object != nullptr) m_pData->GetLevel(ObjectKey(object), profile->GetString(), level);
  for (int i = 0; i < 3; ++i) {
    m_radios[i]->setChecked(level == i + 1);
    m_radios[i]->setEnabled(profile != nullptr && object != nullptr);
  }
  // The profile's properties need the profile item behind the row, which can be missing; the
  // object's properties need just a selection.
  auto* item = dynamic_cast<PelListItem*>(profile);
  GetDlgItem(IDC_PROFILE_PROPERTIES)->setEnabled(item != nullptr && item->GetProfileItem() != nullptr);
  GetDlgItem(IDC_OBJECT_PROPERTIES)->setEnabled(object != nullptr);
}

// Level is 1 to 3, as the radio buttons pass it. The order matters: the result set changes first,
// because the profile's image, both lists' texts and the buttons are then read back from it.
void CAdmSecDetailsDlg::SetLevel(int level) {
  KvlListItem* profile = Selected(m_profiles);
  KvlListItem* object = Selected(m_objects);
  if (profile == nullptr || object == nullptr) return;
  const CString name = profile->GetString();
  m_pData->SetLevel(ObjectKey(object), name, level);
  profile->SetResource(m_pData->GetItemImage(name));
  m_profiles->viewport()->update();
  m_objects->viewport()->update();
  UpdateButtons();
}
