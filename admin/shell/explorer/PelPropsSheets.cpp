/*
 * Shows the properties of a catalog list item by matching its exact runtime class, copying its
 * fields into label texts and running a modal sheet. Each Show function first fills the sheet's
 * data source and the General page, then adds a second page for libraries, tables and groups, and
 * ends in Run. The second pages take the data source from the sheet when they load their lists, so
 * it must be set before the sheet opens. Their selected row goes back into
 * PelShowObjectProperties, so sheets nest, for example library, table, column. Controls are looked
 * up by an object name that is the decimal control id.
 */
#include "PelPropsSheets.h"

#include "PelListLoad.h"
#include "PelListUtils.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlApplicationList.h>
#include <KvlApplicationManager.h>
#include <KvlColumnListItem.h>
#include <KvlColumnManager.h>
#include <KvlListCtrl.h>
#include <KvlFavoriteListItem.h>
#include <KvlFolianServerList.h>
#include <KvlListItemArray.h>
#include <KvlOwnerList.h>
#include <KvlProfileList.h>
#include <KvlProfileManager.h>
#include <KvlResultData.h>
#include <KvlSharedImageList.h>
#include <KvlTableListItem.h>
#include <KvlTableManager.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Labels take the id of their text control plus this.
constexpr int kLabelOffset = 1000;
constexpr UINT kNoListText = 2016;
constexpr UINT kCloseText = 15050;

// The ids of the value labels, also used as their object names. The caption beside a value has the
// id plus kLabelOffset, so kLibrarySystem 2526 has its caption at 3526.
enum Control : int {
  kLibrarySystem = 2526, kTableSystem = 2527, kColumnSystem = 2524, kDescription = 2534, kPrivileges = 2505,
  kDataType = 2514, kUserCount = 2529, kProfileType = 2530, kGroupName = 2548, kServerType = 2519,
  kServerHost = 2520, kServerPort = 2521, kListTime = 2515, kListCount = 2516
};

// The meaning of n depends on the item's class: the description is field 4 of a library or table
// row, 3 of a favourite or profile and 11 of a column. Check the class before reusing a number.
CString Field(KvlListItem* item, long n) {
  CString text;
  item->GetField(n, text);
  return text;
}

// Rows of the item's catalog list; the list is the one that holds it.
CString ListCount(KvlListItem* item) {
  // A null item, or one that is not a data row, casts to null and gives an empty text, so the
  // label stays blank instead of claiming 0 rows.
  auto* row = dynamic_cast<KvlDataListItem*>(item);
  KvlResultData* list = row != nullptr ? row->GetResultData() : nullptr;
  if (list == nullptr) return CString();
  return CString(std::to_string(list->GetRecordCount()).c_str());
}

// When the item's catalog list was read, in the locale's long form.
CString ListTime(KvlResultData* list) {
  CFileStatus status{};
  // Without a list or its status the text stays empty, so the zeroed time in status is never
  // formatted.
  if (list == nullptr || !list->GetStatus(status)) return CString();
  return status.m_ctime.Format("%#c");
}

// Finds the list through the row and leaves the null case to the overload above.
CString ListTime(KvlListItem* item) {
  auto* row = dynamic_cast<KvlDataListItem*>(item);
  return ListTime(row != nullptr ? row->GetResultData() : nullptr);
}

// The server list holds one row per attribute, grouped by server: a server
// begins wherever field 0 differs from the row before.
int CountServers(KvlResultData& list) {
  // Rows A, A, B give 2. The count relies on the grouping: A, B, A would give 3, as each name is
  // compared with the row before and no other.
  int servers = 0;
  CString previous;
  for (int row = 0; row < list.GetRecordCount(); ++row) {
    // Moves the list's own current row, which stays at the last row reached. If a move fails, the
    // servers counted so far are returned.
    if (!list.MoveTo(static_cast<long>(row), 1)) break;
    CString name;
    list.GetField(0L, name);
    // Trailing blanks are dropped before the comparison, so padding does not split one server in
    // two.
    name.TrimRight();
    // previous starts empty, so the test for row 0 is what counts a first server whose name is
    // empty.
    if (row == 0 || name != previous) ++servers;
    previous = name;
  }
  return servers;
}

// Reads the list through the application manager, under a name generated from the connection,
// instead of asking the item for its list as ListCount does. A failed read gives an empty text.
CString ApplicationCount(KvlDatasource& datasource) {
  CString name;
  KvlApplicationManager::GenerateListName(datasource.GetConnectionName(), "*ALL", "*USER", name);
  KvlListItemArray items;
  KvlApplicationManager* manager = KvlApplicationManager::GetObjectA();
  if (!manager->GetListItems(datasource, name, "*ALL", 0, items, 2, nullptr, nullptr)) return CString();
  // The size becomes text before FreeResults, so items is not read once the reference has been
  // given back.
  const CString count(std::to_string(items.GetSize()).c_str());
  manager->FreeResults(name, 0);  // only counted: the reference the read took goes again
  return count;
}

// Favourites belong to no catalog list.
void NoCatalogList(PelPropsGeneralPage& page) {
  // The sheet must have been built with all three controls, since SetText drops a text whose label
  // the page lacks.
  const CString text = KvToCString(KvResources::LoadString(kNoListText));
  page.SetText(kPrivileges, text);
  page.SetText(kListTime, text);
  page.SetText(kListCount, text);
}

// Compares the class pointers, so an item of a derived class does not match and neither does null.
// The unchecked static_casts in the Show functions depend on this.
bool IsExactly(KvlListItem* item, const CRuntimeClass* runtimeClass) {
  return item != nullptr && item->GetRuntimeClass() == runtimeClass;
}

// The last step of each Show function: pages and texts must be in place, because DoModal returns
// only when the sheet is closed. The sheet lives on the caller's stack, and so do the item's image
// and name for as long as it is open.
void Run(PelPropsSheet& sheet, KvlListItem* item) {
  sheet.m_imageId = item->GetResource();
  CString name;
  item->GetString(name);
  sheet.m_general.SetText(0, name);
  sheet.DoModal();
}

// The Tables or Columns page after the General page.
void AddListPage(PelPropsSheet& sheet, int nameControl, const CString& name, const CString& library,
                 const CString& table) {
  // The sheet owns the page while AddPage gets a plain pointer, so m_objects must not be reset
  // while the sheet is in use. An empty table makes this the Tables page.
  sheet.m_objects = std::make_unique<PelPropsListPage>(nameControl, name, library, table);
  sheet.AddPage(sheet.m_objects.get());
}

void ShowLibrary(KvlListItem* item, QWidget* parent, bool favourite) {
  PelPropsSheet sheet(2012, 2210, 2533, {kLibrarySystem, kDescription, kPrivileges, kListTime, kListCount}, parent);
  PelPropsGeneralPage& page = sheet.m_general;
  if (favourite) {
    // The cast is not checked at run time: favourite must be true exactly when the item is a
    // KvlFavoriteCollectionListItem, as PelShowObjectProperties arranges.
    auto* collection = static_cast<KvlFavoriteCollectionListItem*>(item);
    collection->GetDatasource(sheet.m_datasource);
    CString system;
    collection->GetOwnerSystemName(system);
    page.SetText(kLibrarySystem, system);
    page.SetText(kDescription, Field(item, 3));
    NoCatalogList(page);
  } else {
    static_cast<KvlDataListItem*>(item)->GetDatasource(sheet.m_datasource);
    page.SetText(kLibrarySystem, Field(item, 7));
    page.SetText(kDescription, Field(item, 4));
    page.SetText(kPrivileges, Field(item, 11));
    page.SetText(kListTime, ListTime(item));
  page.SetText(kListCount, ListCount(item));
  }
  // The system name is read back from the label that either branch has just filled, so this call
  // must follow them. The item's own string is the page's heading, while the system name is what
  // the tables are listed by.
  AddListPage(sheet, 2533, item->GetString(), page.Text(kLibrarySystem), CString());
  Run(sheet, item);
}

void ShowTable(KvlListItem* item, QWidget* parent, bool favourite) {
  PelPropsSheet sheet(2014, 2214, 2504, {kLibrarySystem, kTableSystem, kDescription, kPrivileges, kListTime, kListCount}, parent);
  PelPropsGeneralPage& page = sheet.m_general;
  // Collected outside the branches because both names are needed twice, for the labels and for the
  // Columns page.
  CString library, table;
  if (favourite) {
    auto* favouriteTable = static_cast<KvlFavoriteTableListItem*>(item);
    favouriteTable->GetDatasource(sheet.m_datasource);
    favouriteTable->GetOwnerSystemName(library);
    favouriteTable->GetTableSystemName(table);
    page.SetText(kDescription, Field(item, 3));
    NoCatalogList(page);
  } else {
    auto* row = static_cast<KvlTableListItem*>(item);
    row->GetDatasource(sheet.m_datasource);
    row->GetOwnerSystemName(library);
    row->GetTableSystemName(table);
    page.SetText(kDescription, Field(item, 4));
    page.SetText(kPrivileges, Field(item, 9));
    page.SetText(kListTime, ListTime(item));
  page.SetText(kListCount, ListCount(item));
  }
  page.SetText(kLibrarySystem, library);
  page.SetText(kTableSystem, table);
  // The table name decides the kind of page: a non-empty one lists columns, an empty one would
  // list the library's tables instead.
  AddListPage(sheet, 2504, item->GetString(), library, table);
  Run(sheet, item);
}

void ShowColumn(KvlListItem* item, QWidget* parent) {
  PelPropsSheet sheet(2010, 2207, 2523,
                      {kLibrarySystem, kTableSystem, kColumnSystem, kDataType, kDescription, kPrivileges, kListTime, kListCount},
                      parent);
  // A column has no second page. Its system names and data type come from the item's own getters,
  // the description and privileges from numbered fields.
  auto* column = static_cast<KvlColumnListItem*>(item);
  column->GetDatasource(sheet.m_datasource);
  CString library, table, system, type;
  column->GetOwnerSystemName(library);
  column->GetTableSystemName(table);
  column->GetColumnSystemName(system);
  column->GetDataTypeInfo(type);
  PelPropsGeneralPage& page = sheet.m_general;
  page.SetText(kLibrarySystem, library);
  page.SetText(kTableSystem, table);
  page.SetText(kColumnSystem, system);
  page.SetText(kDataType, type);
  page.SetText(kDescription, Field(item, 11));
  page.SetText(kPrivileges, Field(item, 34));
  page.SetText(kListTime, ListTime(item));
  page.SetText(kListCount, ListCount(item));
  Run(sheet, item);
}

void ShowProfile(KvlListItem* item, QWidget* parent, bool group) {
  // One function serves both profile classes, so caption, template, name control and label set
  // must switch together with group. Each set holds the label that the other lacks: kUserCount for
  // a group, kGroupName for a user.
  PelPropsSheet sheet(group ? 2011 : 2015, group ? 2208 : 2216, group ? 2528 : 2547,
                      group ? std::vector<int>{kUserCount, kProfileType, kDescription, kPrivileges, kListTime, kListCount}
                            : std::vector<int>{kProfileType, kGroupName, kDescription, kPrivileges, kListTime, kListCount},
                      parent);
  static_cast<KvlDataListItem*>(item)->GetDatasource(sheet.m_datasource);
  PelPropsGeneralPage& page = sheet.m_general;
  page.SetText(kProfileType, Field(item, 2));
  page.SetText(kDescription, Field(item, 3));
  // A group puts field 5 into kUserCount, a user puts field 4 into kGroupName. Label and field
  // must be chosen by the same flag.
  page.SetText(group ? kUserCount : kGroupName, Field(item, group ? 5 : 4));
  page.SetText(kPrivileges, Field(item, 7));
  page.SetText(kListTime, ListTime(item));
  page.SetText(kListCount, ListCount(item));
  if (group) {
    // Field 5 is passed on as text, so the Users page shows the same count as the General page and
    // does not count its rows.
    sheet.m_users = std::make_unique<PelPropsUsersPage>(item->GetString(), Field(item, 5));
    sheet.AddPage(sheet.m_users.get());
  }
  Run(sheet, item);
}

void ShowApplication(KvlListItem* item, QWidget* parent) {
  PelPropsSheet sheet(2009, 2206, 2517, {kPrivileges, kListTime, kListCount}, parent);
  static_cast<KvlDataListItem*>(item)->GetDatasource(sheet.m_datasource);
  sheet.m_general.SetText(kPrivileges, Field(item, 12));
  sheet.m_general.SetText(kListTime, ListTime(item));
  // Needs the data source that GetDatasource stored above, since the count is read through it.
  sheet.m_general.SetText(kListCount, ApplicationCount(sheet.m_datasource));
  Run(sheet, item);
}

void ShowServer(KvlListItem* item, QWidget* parent) {
  PelPropsSheet sheet(2017, 2220, 3500, {kServerType, kServerHost, kServerPort, kListTime, kListCount}, parent);
  auto* server = static_cast<KvlDataListItem*>(item);
  server->GetDatasource(sheet.m_datasource);
  PelPropsGeneralPage& page = sheet.m_general;
  page.SetText(kServerType, Field(item, 1));
  page.SetText(kServerHost, Field(item, 2));
  page.SetText(kServerPort, Field(item, 3));
  // Without a list the time and count labels keep no text from here.
  if (KvlResultData* list = server->GetResultData()) {
    page.SetText(kListTime, ListTime(list));
    // ListCount would count attribute rows: two servers with three rows each would show as 6
    // instead of 2.
    page.SetText(kListCount, CString(std::to_string(CountServers(*list)).c_str()));
  }
  Run(sheet, item);
}

}  // namespace

// Creates the name label and a caption and value pair per id, all children of the page. SetText
// can therefore fill them before the sheet is opened.
PelPropsGeneralPage::PelPropsGeneralPage(UINT templateId, int nameControl, std::vector<int> controls)
    : CPropertyPage(templateId), m_nameControl(nameControl), m_controls(std::move(controls)) {
  auto* layout = new QVBoxLayout(this);
  auto* name = KvControl<QLabel>(this, m_nameControl);
  // With plain text, a name or description that holds angle brackets appears as it is and is not
  // read as rich text.
  name->setTextFormat(Qt::PlainText);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  layout->addWidget(name);
  auto* form = new QFormLayout;
  for (int id : m_controls) {
    auto* text = KvControl<QLabel>(this, id);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(KvControl<QLabel>(this, id + kLabelOffset), text);
  }
  layout->addLayout(form);
  layout->addStretch();
}

// Control 0 is the name.
void PelPropsGeneralPage::SetText(int control, const CString& text) {
  // A control the page does not have is ignored without a message, so each id passed here must
  // also be in the list given to the constructor.
  if (auto* label = findChild<QLabel*>(QString::number(control == 0 ? m_nameControl : control)))
    label->setText(KvToQString(text));
}

// Returns what the label shows at the moment, so it is of use only after SetText. A missing label
// gives an empty text.
CString PelPropsGeneralPage::Text(int control) const {
  auto* label = findChild<QLabel*>(QString::number(control == 0 ? m_nameControl : control));
  return label != nullptr ? KvToCString(label->text()) : CString();
}

BOOL PelPropsGeneralPage::OnInitDialog() {
  // The texts were set before the page was first shown; the template's own are labels only.
  std::vector<QString> texts;
  // Saved in the order of m_controls, which the loop after the base call uses to put each text
  // back. The lookups need no null test because the constructor made a label for each id.
  for (int id : m_controls) texts.push_back(findChild<QLabel*>(QString::number(id))->text());
  const QString name = findChild<QLabel*>(QString::number(m_nameControl))->text();
  // The base call can put the template's texts into the labels, so saving comes before it and
  // restoring after it.
  const BOOL result = CPropertyPage::OnInitDialog();
  for (size_t i = 0; i < m_controls.size(); ++i)
    findChild<QLabel*>(QString::number(m_controls[i]))->setText(texts[i]);
  findChild<QLabel*>(QString::number(m_nameControl))->setText(name);
  return result;
}

void PelPropsGeneralPage::paintEvent(QPaintEvent* event) {
  CPropertyPage::paintEvent(event);
  const PelPropsBaseSheet* sheet = nullptr;
  // The page need not be a direct child of the sheet, so the search climbs until it meets one.
  // Outside such a sheet no picture is drawn.
  for (QWidget* up = parentWidget(); up != nullptr && sheet == nullptr; up = up->parentWidget())
    sheet = dynamic_cast<const PelPropsBaseSheet*>(up);
  if (sheet == nullptr) return;
  const QPixmap picture = KvlSharedImageList::IconFor(sheet->GetBitmapId()).pixmap(32, 32);
  if (picture.isNull()) return;
  QPainter painter(this);
  const QRect area = rect().adjusted(6, 6, -6, -6);
  // QRect::right() is the last pixel inside, hence the + 1. On a page 400 wide the area ends at
  // 393, so a picture 32 wide starts at 362 and leaves 6 pixels free.
  painter.drawPixmap(area.right() - picture.width() + 1, area.top(), picture);
}

// The base class is initialised before the members, so the template is chosen from the parameter
// table and not through Columns(), which reads m_table.
PelPropsListPage::PelPropsListPage(int nameControl, const CString& name, const CString& library, const CString& table)
    : CPropertyPage(table.IsEmpty() ? 2211 : 2215), m_nameControl(nameControl), m_name(name), m_library(library),
      m_table(table) {
  auto* layout = new QVBoxLayout(this);
  auto* title = KvControl<QLabel>(this, m_nameControl);
  title->setTextFormat(Qt::PlainText);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  auto* row = new QHBoxLayout;
  auto* pattern = KvControl<QComboBox>(this, IDC_PATTERN);
  pattern->setEditable(true);
  row->addWidget(KvControl<QLabel>(this, IDC_PATTERN_LABEL));
  row->addWidget(pattern, 1);
  auto* list = KvControl<QPushButton>(this, IDC_LIST_BUTTON);
  row->addWidget(list);
  layout->addLayout(row);
  m_list = KvControl<KvlListCtrl>(this, IDC_LIST);
  // Several rows can be selected, but OpenSelected opens the first of them.
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(m_list, 1);
  auto* properties = KvControl<QPushButton>(this, IDC_PROPERTIES);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(properties);
  layout->addLayout(buttons);
  QObject::connect(list, &QPushButton::clicked, this, [this] { ListObjects(); });
  QObject::connect(properties, &QPushButton::clicked, this, [this] { OpenSelected(); });
  QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
    // On the Columns page a double click opens a sheet only with exactly one row selected; on the
    // Tables page one or more will do.
    const int selected = static_cast<int>(m_list->selectionModel()->selectedRows().size());
    if (Columns() ? selected == 1 : selected > 0) OpenSelected();
  });
}

BOOL PelPropsListPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  KvlListShowSelectionAlways(*m_list, TRUE);
  if (Columns())
    PelListSetManagerColumns(*KvlColumnManager::GetObjectA(), *m_list, TRUE);
  else
    PelListSetManagerColumns(*KvlTableManager::GetObjectA(), *m_list, TRUE);
  // Set after the base call so that the template's text cannot replace it. Here the name is kept
  // in m_name, so nothing has to be saved from the label.
  findChild<QLabel*>(QString::number(m_nameControl))->setText(KvToQString(m_name));
  // The list is still empty at this point. Later the button follows the selection.
  findChild<QPushButton*>(QString::number(IDC_PROPERTIES))->setEnabled(false);
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    findChild<QPushButton*>(QString::number(IDC_PROPERTIES))->setEnabled(m_list->selectionModel()->hasSelection());
  });
  return result;
}

void PelPropsListPage::ListObjects() {
  // The page's top-level window is expected to be the sheet, which supplies the busy state and the
  // data source. Without one the load runs with a default data source.
  auto* sheet = dynamic_cast<PelPropsBaseSheet*>(window());
  if (sheet != nullptr) sheet->BeginBusy();
  CString pattern = KvToCString(findChild<QComboBox*>(QString::number(IDC_PATTERN))->currentText());
  pattern.TrimLeft();
  pattern.TrimRight();
  if (pattern.IsEmpty()) pattern = "%";
  KvlDatasource datasource = sheet != nullptr ? sheet->m_datasource : KvlDatasource();
  if (Columns())
    PelListLoadColumns(*m_list, datasource, m_library, m_table, pattern, 0, 0, 0);
  else
    PelListLoadTables(*m_list, datasource, m_library, pattern, 0, 0, 0);
  // Selecting the first row lets Properties work at once after a listing.
  if (m_list->GetItemCount() > 0) KvlListSelectItem(*m_list, 0);
  // Set directly as well, because Qt clears a selection on a model reset without sending
  // selectionChanged, and an empty result selects nothing.
  findChild<QPushButton*>(QString::number(IDC_PROPERTIES))->setEnabled(m_list->GetItemCount() > 0);
  // Pairs with BeginBusy above. A return added in between would leave the sheet busy.
  if (sheet != nullptr) sheet->EndBusy();
}

void PelPropsListPage::OpenSelected() {
  KvlListItemArray selected;
  // Opens a further modal sheet over this one. An empty selection does nothing, and a row of a
  // class without a sheet opens nothing.
  if (m_list->GetSelections(selected) > 0) PelShowObjectProperties(selected[0], this);
}

// Both texts go straight into the labels. The group's name is also kept in m_group, because the
// members are loaded by it later.
PelPropsUsersPage::PelPropsUsersPage(const CString& group, const CString& users)
    : CPropertyPage(2209), m_group(group) {
  auto* layout = new QVBoxLayout(this);
  auto* title = KvControl<QLabel>(this, IDC_GROUP);
  title->setTextFormat(Qt::PlainText);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setText(KvToQString(group));
  auto* form = new QFormLayout;
  auto* count = KvControl<QLabel>(this, IDC_USER_COUNT);
  count->setTextFormat(Qt::PlainText);
  count->setText(KvToQString(users));
  layout->addWidget(title);
  form->addRow(KvControl<QLabel>(this, IDC_USER_COUNT + kLabelOffset), count);
  layout->addLayout(form);
  m_list = KvControl<KvlListCtrl>(this, IDC_MEMBERS);
  layout->addWidget(m_list, 1);
  auto* properties = KvControl<QPushButton>(this, IDC_PROPERTIES);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(properties);
  layout->addLayout(buttons);
  QObject::connect(properties, &QPushButton::clicked, this, [this] { OpenSelected(); });
  QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
    if (m_list->selectionModel()->selectedRows().size() == 1) OpenSelected();
  });
}

BOOL PelPropsUsersPage::OnInitDialog() {
  // Both labels were filled in the constructor, so their texts are carried across the base call as
  // on the General page.
  const QString group = findChild<QLabel*>(QString::number(IDC_GROUP))->text();
  const QString users = findChild<QLabel*>(QString::number(IDC_USER_COUNT))->text();
  const BOOL result = CPropertyPage::OnInitDialog();
  findChild<QLabel*>(QString::number(IDC_GROUP))->setText(group);
  findChild<QLabel*>(QString::number(IDC_USER_COUNT))->setText(users);
  // The members are loaded during initialisation, so the sheet's data source must already be set
  // when DoModal is called.
  auto* sheet = dynamic_cast<PelPropsBaseSheet*>(window());
  if (sheet != nullptr) sheet->BeginBusy();
  KvlListShowSelectionAlways(*m_list, TRUE);
  PelListSetManagerColumns(*KvlProfileManager::GetObjectA(), *m_list, TRUE);
  KvlDatasource datasource = sheet != nullptr ? sheet->m_datasource : KvlDatasource();
  PelListLoadProfiles(*m_list, datasource, m_group, 2, 0, FALSE);
  if (m_list->GetItemCount() > 0) KvlListSelectItem(*m_list, 0);
  auto* properties = findChild<QPushButton*>(QString::number(IDC_PROPERTIES));
  // The first row was selected before the handler below is connected, so the opening state of the
  // button has to be set here.
  properties->setEnabled(m_list->GetItemCount() > 0);
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this, properties] { properties->setEnabled(m_list->selectionModel()->hasSelection()); });
  if (sheet != nullptr) sheet->EndBusy();
  return result;
}

void PelPropsUsersPage::OpenSelected() {
  KvlListItemArray selected;
  // The button is enabled for any selection, so with several members selected the first one is
  // opened.
  if (m_list->GetSelections(selected) > 0) PelShowObjectProperties(selected[0], this);
}

PelPropsBaseSheet::PelPropsBaseSheet(UINT captionId, QWidget* parent) : PelDataPropertySheet(captionId, parent, 0) {}

BOOL PelPropsBaseSheet::OnInitDialog() {
  const BOOL result = PelDataPropertySheet::OnInitDialog();
  CString name;
  // Read once, here: a data source set after the sheet has opened would not reach the title. A
  // caption "Table" with source "PROD" becomes "Table (PROD)".
  m_datasource.GetDatasourceName(name);
  SetTitle(windowTitle() + " (" + KvToQString(name) + ")");
  return result;
}

// One button, where Apply was, closes the sheet.
void PelPropsBaseSheet::showEvent(QShowEvent* event) {
  PelDataPropertySheet::showEvent(event);
  // Show events can come again, for instance when a minimised window is restored, while the
  // buttons need changing once.
  if (!m_bFirstShow) return;
  m_bFirstShow = 0;
  for (int id : {static_cast<int>(ID_APPLY_NOW), IDCANCEL})
    if (QWidget* button = GetDlgItem(id)) {
      button->setEnabled(false);
      button->hide();
    }
  // OK keeps its id and its closing behaviour; only its text changes.
  if (auto* ok = GetDlgItem<QPushButton>(IDOK)) ok->setText(KvResources::LoadString(kCloseText));
}

// The General page is added in the body because m_general is constructed after the base sheet. It
// comes first, since the launchers add their second page later.
PelPropsSheet::PelPropsSheet(UINT captionId, UINT pageTemplate, int nameControl, std::vector<int> controls,
                             QWidget* parent)
    : PelPropsBaseSheet(captionId, parent), m_general(pageTemplate, nameControl, std::move(controls)) {
  AddPage(&m_general);
}

// Must name the same classes as PelShowObjectProperties. A class added to one alone would either
// offer a sheet that never opens or hide one that would. Null gives FALSE.
BOOL PelHasObjectProperties(KvlListItem* item) {
  return IsExactly(item, RUNTIME_CLASS(KvlOwnerListItem)) || IsExactly(item, RUNTIME_CLASS(KvlFavoriteCollectionListItem)) ||
         IsExactly(item, RUNTIME_CLASS(KvlTableListItem)) || IsExactly(item, RUNTIME_CLASS(KvlFavoriteTableListItem)) ||
         IsExactly(item, RUNTIME_CLASS(KvlColumnListItem)) || IsExactly(item, RUNTIME_CLASS(KvlGroupProfileListItem)) ||
         IsExactly(item, RUNTIME_CLASS(KvlUserProfileListItem)) || IsExactly(item, RUNTIME_CLASS(KvlApplicationListItem)) ||
         IsExactly(item, RUNTIME_CLASS(KvlFolianServerListItem));
}

// The class test is what makes each launcher's cast valid, and it also sets the favourite or group
// flag. A new class needs its own branch, since a derived class is not caught by its base.
void PelShowObjectProperties(KvlListItem* item, QWidget* parent) {
  if (IsExactly(item, RUNTIME_CLASS(KvlOwnerListItem))) ShowLibrary(item, parent, false);
  else if (IsExactly(item, RUNTIME_CLASS(KvlFavoriteCollectionListItem))) ShowLibrary(item, parent, true);
  else if (IsExactly(item, RUNTIME_CLASS(KvlTableListItem))) ShowTable(item, parent, false);
  else if (IsExactly(item, RUNTIME_CLASS(KvlFavoriteTableListItem))) ShowTable(item, parent, true);
  else if (IsExactly(item, RUNTIME_CLASS(KvlColumnListItem))) ShowColumn(item, parent);
  else if (IsExactly(item, RUNTIME_CLASS(KvlGroupProfileListItem))) ShowProfile(item, parent, true);
  else if (IsExactly(item, RUNTIME_CLASS(KvlUserProfileListItem))) ShowProfile(item, parent, false);
  else if (IsExactly(item, RUNTIME_CLASS(KvlApplicationListItem))) ShowApplication(item, parent);
  else if (IsExactly(item, RUNTIME_CLASS(KvlFolianServerListItem))) ShowServer(item, parent);
}
