/*
 * Lets a user view, add, change and delete the mappings held by a DataSourceMappingResultData. The
 * list dialog owns that data and fills its rows from it; the editor works on the same data by
 * reference, so a saved change is there when the list is rebuilt. SetItem must load the data
 * before the list dialog is shown, as the entry function does. In the editor, changes to the
 * fields and to the chosen remote source lead to UpdateControls, which decides what may be
 * pressed, while Save checks the port and hands the values to the data object.
 */
#include "PelJdbcMappingDlg.h"

#include "PelBridgeProperties.h"
#include "PelListUtils.h"
#include "PelOdbcSources.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlDisplayColumns.h>
#include <KvlListCtrl.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr UINT kServerHeading = 15907, kDatabaseHeading = 15908, kHostHeading = 15909, kPortHeading = 15910,
               kRemoteHeading = 15911, kAskDelete = 15912, kObjectsCaption = 15913, kAddButton = 15917,
               kSaveButton = 15918, kAddTitle = 15922, kChangeTitle = 15923, kBadPort = 15924, kAddFailed = 15925,
               kChangeFailed = 15926, kInUse = 15927, kPropertyHeading = 16006, kValueHeading = 16007,
               kSaved = 15005;
constexpr int kSourcesLabel = 3643, kServerLabel = 3644, kDatabaseLabel = 3645, kHostLabel = 3646,
              kPortLabel = 3647, kRemotesLabel = 3660, kPropertiesLabel = 3661;
const char kDefaultPort[] = "43419";
constexpr int kMaxPort = 65535;

CString Text(UINT id) { return KvToCString(KvResources::LoadString(id)); }

// A port is a whole number from 1 to 65535, written with digits only.
int PortNumber(const CString& text) {
  // Zero stands for a bad port, so "0" is refused like "abc". Five characters give at most 99999,
  // which an int holds; 70000 then fails the range test, and "00080" is accepted as 80.
  if (text.IsEmpty() || text.GetLength() > 5) return 0;
  int port = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    port = port * 10 + (text[i] - '0');
  }
  return port <= kMaxPort ? port : 0;
}

// Puts each message on a line of its own below the text: a text T with the errors A and B becomes
// T, A and B on three lines.
CString WithErrors(CString text, const CStringArray& errors) {
  for (int i = 0; i < errors.GetSize(); ++i) text += "\n" + errors[i];
  return text;
}

}  // namespace

PelDataSourceMappingDlg::PelDataSourceMappingDlg(QWidget* parent) : PelDataDialog(IDD, parent) {
  auto* layout = new QVBoxLayout(this);
  m_list = KvControl<KvlListCtrl>(this, IDC_LIST);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setMinimumSize(560, 200);
  layout->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  for (int id : {IDC_ADD, IDC_CHANGE, IDC_DELETE}) buttons->addWidget(KvControl<QPushButton>(this, id));
  buttons->addStretch();
  buttons->addWidget(KvControl<QPushButton>(this, IDOK));
  layout->addLayout(buttons);
  // GetDlgItem looks the buttons up by id, so these connections come after the KvControl calls for
  // the same ids.
  QObject::connect(GetDlgItem<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { Add(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_CHANGE), &QPushButton::clicked, this, [this] { Change(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] { Delete(); });
}

// The data object keeps its own copy of the data source, so the local one may go out of scope
// here. On false there are no mappings to show.
bool PelDataSourceMappingDlg::SetItem(KvlDatasourceListItem* item) {
  KvlDatasource datasource;
  item->GetDatasource(datasource);
  return m_data.Load(datasource);
}

BOOL PelDataSourceMappingDlg::OnInitDialog() {
  const BOOL result = PelDataDialog::OnInitDialog();
  KvlDisplayColumnArray headings;
  const auto heading = [&](UINT id, int field, int width) {
    KvlAddColumnHeading(headings, id, "", field, KvlDisplayColumnHeading::kCharacter, width, 1);
  };
  heading(kServerHeading, 0, 16);
  // From here the second argument is the item's field number, kDatabase to kRemote, and must
  // follow that enum.
  heading(kDatabaseHeading, 2, 18);
  heading(kHostHeading, 3, 16);
  heading(kPortHeading, 4, 9);  // five digits and the cell's margins
  heading(kRemoteHeading, 5, 17);
  PelListSetColumns(headings, *m_list, TRUE);
  // Qt gives a view a new selection model when its model is replaced. Code that sets another model
  // on the list must make this connection again.
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { UpdateButtons(); });
  ShowItems();
  return result;
}

// Rebuilds the rows in the order of the data object, so a mapping just added comes last. The rows
// are made from pointers that the data object owns, which is why a change to its items is followed
// by a rebuild. The selection is lost, and UpdateButtons is called directly because a model reset
// in Qt clears a selection without a selectionChanged signal.
void PelDataSourceMappingDlg::ShowItems() {
  m_list->Model()->Clear();
  int row = 0;
  for (const auto& item : m_data.GetItems()) m_list->InsertItem(item.get(), row++);
  UpdateButtons();
}

// Null unless exactly one row is selected and its item is a mapping. The buttons and the handlers
// both rely on this one test.
DataSourceMappingListItem* PelDataSourceMappingDlg::Selected() const {
  KvlListItemArray selected;
  KvlListGetSelections(*m_list, selected);
  return selected.GetSize() == 1 ? dynamic_cast<DataSourceMappingListItem*>(selected[0]) : nullptr;
}

void PelDataSourceMappingDlg::UpdateButtons() {
  const bool one = Selected() != nullptr;
  GetDlgItem(IDC_CHANGE)->setEnabled(one);
  GetDlgItem(IDC_DELETE)->setEnabled(one);
}

void PelDataSourceMappingDlg::Add() {
  PelDataSourceMappingEditDlg editor(m_data, nullptr, this);
  // A null item makes the editor add a mapping. The list is rebuilt whatever the result, which
  // after a cancel shows the same rows again.
  editor.DoModal();
  ShowItems();
}

void PelDataSourceMappingDlg::Change() {
  DataSourceMappingListItem* item = Selected();
  if (item == nullptr) return;
  PelDataSourceMappingEditDlg editor(m_data, item, this);
  if (editor.DoModal() != IDCANCEL) ShowItems();
}

void PelDataSourceMappingDlg::Delete() {
  DataSourceMappingListItem* item = Selected();
  if (item == nullptr || AfxMessageBox(kAskDelete, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  BeginBusy();
  // DeleteMapping frees the item on success, so the list must not paint its row until the call is
  // over.
  m_list->setUpdatesEnabled(false);
  const bool deleted = m_data.DeleteMapping(item);
  m_list->setUpdatesEnabled(true);
  EndBusy();
  if (deleted) {
    ShowItems();
    return;
  }
  // A positive count means the delete was refused because objects use the mapping. Nothing was
  // removed then, so item is still valid for the query below.
  if (m_data.UsingCount() > 0) {
    const QString question = KvResources::LoadString(kInUse).arg(m_data.UsingCount());
    if (AfxMessageBox(KvToCString(question), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CStringArray names;
    m_data.ObjectsUsing(item, names);
    PelStringListDlg list(names, this);
    list.DoModal();
    return;
  }
  // Reached when the delete failed for another reason, with a count of 0 or of -1 for a count that
  // could not be read.
  if (m_data.Errors().GetSize() > 0) AfxMessageBox(WithErrors(CString(), m_data.Errors()), MB_OK | MB_ICONSTOP);
}

// Both data and item are borrowed: the data object must outlive the dialog, and item must be one
// of its own items or null. The signals are connected here, before the controls are filled, so
// RemoteChosen can already run during OnInitDialog.
PelDataSourceMappingEditDlg::PelDataSourceMappingEditDlg(DataSourceMappingResultData& data,
                                                         DataSourceMappingListItem* item, QWidget* parent)
    : PelDataDialog(IDD, parent), m_data(data), m_item(item) {
  auto* layout = new QVBoxLayout(this);
  auto* local = new QHBoxLayout;
  local->addWidget(KvControl<QLabel>(this, kSourcesLabel));
  m_sources = KvControl<QComboBox>(this, IDC_SOURCES);
  local->addWidget(m_sources, 1);
  local->addWidget(KvControl<QPushButton>(this, IDC_READ_ODBC));
  layout->addLayout(local);
  auto* fields = new QFormLayout;
  fields->addRow(KvControl<QLabel>(this, kServerLabel), KvControl<QLineEdit>(this, IDC_SERVER));
  fields->addRow(KvControl<QLabel>(this, kDatabaseLabel), KvControl<QLineEdit>(this, IDC_DATABASE));
  fields->addRow(KvControl<QLabel>(this, kHostLabel), KvControl<QLineEdit>(this, IDC_HOST));
  fields->addRow(KvControl<QLabel>(this, kPortLabel), KvControl<QLineEdit>(this, IDC_PORT));
  layout->addLayout(fields);
  auto* remoteRow = new QHBoxLayout;
  remoteRow->addStretch();
  remoteRow->addWidget(KvControl<QPushButton>(this, IDC_READ_REMOTES));
  layout->addLayout(remoteRow);
  auto* lists = new QGridLayout;
  lists->addWidget(KvControl<QLabel>(this, kRemotesLabel), 0, 0);
  lists->addWidget(KvControl<QLabel>(this, kPropertiesLabel), 0, 1);
  m_remoteList = KvControl<QListWidget>(this, IDC_REMOTES);
  m_properties = KvControl<QTreeWidget>(this, IDC_PROPERTIES);
  m_properties->setRootIsDecorated(false);
  m_properties->setColumnCount(2);
  lists->addWidget(m_remoteList, 1, 0);
  lists->addWidget(m_properties, 1, 1);
  layout->addLayout(lists, 1);
  layout->addLayout(KvButtonRow(this, {IDC_SAVE, IDCANCEL}));
  setMinimumSize(560, 420);
  QObject::connect(GetDlgItem<QPushButton>(IDC_READ_ODBC), &QPushButton::clicked, this, [this] { ReadOdbcInformation(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_READ_REMOTES), &QPushButton::clicked, this,
                   [this] { ReadRemoteDataSources(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, [this] { Save(); });
  QObject::connect(m_remoteList, &QListWidget::currentRowChanged, this, [this] { RemoteChosen(); });
}

BOOL PelDataSourceMappingEditDlg::OnInitDialog() {
  const BOOL result = PelDataDialog::OnInitDialog();
  setWindowTitle(KvResources::LoadString(m_item != nullptr ? kChangeTitle : kAddTitle));
  m_properties->setHeaderLabels({KvResources::LoadString(kPropertyHeading), KvResources::LoadString(kValueHeading)});
  m_properties->setColumnWidth(0, 175);
  m_properties->setColumnWidth(1, 175);
  CStringArray names;
  PelGetOdbcDataSources(names);
  for (int i = 0; i < names.GetSize(); ++i) m_sources->addItem(KvToQString(names[i]));
  // An index of -1 selects nothing, for a machine with no ODBC data source.
  m_sources->setCurrentIndex(m_sources->count() > 0 ? 0 : -1);
  if (m_item != nullptr) {
    GetDlgItem<QLineEdit>(IDC_SERVER)->setText(KvToQString(m_item->GetField(DataSourceMappingListItem::kServer)));
    GetDlgItem<QLineEdit>(IDC_DATABASE)->setText(KvToQString(m_item->GetField(DataSourceMappingListItem::kDatabase)));
    GetDlgItem<QLineEdit>(IDC_HOST)->setText(KvToQString(m_item->GetField(DataSourceMappingListItem::kHost)));
    GetDlgItem<QLineEdit>(IDC_PORT)->setText(KvToQString(m_item->GetField(DataSourceMappingListItem::kPort)));
    m_remoteList->addItem(KvToQString(m_item->GetField(DataSourceMappingListItem::kRemote)));
    // Making the row current runs RemoteChosen. No remote sources have been read yet, so the
    // property list stays empty, but the mapping's own remote name counts as chosen.
    m_remoteList->setCurrentRow(0);
    // A mapping's ODBC side stays: the local sources are not offered.
    m_sources->insertItem(0, QString());
    // The blank entry in front keeps the box from naming a local source that has nothing to do
    // with this mapping.
    m_sources->setCurrentIndex(0);
  } else {
    GetDlgItem<QLineEdit>(IDC_PORT)->setText(kDefaultPort);
  }
  // The snapshot is taken after the fields are filled, because UpdateControls compares against it
  // to see whether a mapping was changed.
  m_opening = Current();
  for (int id : {IDC_SERVER, IDC_DATABASE, IDC_HOST, IDC_PORT})
    QObject::connect(GetDlgItem<QLineEdit>(id), &QLineEdit::textChanged, this, [this] { UpdateControls(); });
  // This call settles the buttons: the one made through RemoteChosen above ran before m_opening
  // was set.
  UpdateControls();
  return result;
}

// Gives the trimmed texts, so blanks at either end neither count as a change nor fill a required
// field.
PelDataSourceMappingEditDlg::Values PelDataSourceMappingEditDlg::Current() const {
  const auto text = [this](int id) { return PelBothTrimmed(KvToCString(GetDlgItem<QLineEdit>(id)->text())); };
  QListWidgetItem* remote = m_remoteList->currentItem();
  // In Qt the current row need not be selected, so both are tested; a row that is merely current
  // yields an empty remote name.
  return {text(IDC_SERVER), text(IDC_DATABASE), text(IDC_HOST), text(IDC_PORT),
          remote != nullptr && remote->isSelected() ? PelBothTrimmed(KvToCString(remote->text())) : CString()};
}

void PelDataSourceMappingEditDlg::UpdateControls() {
  const Values values = Current();
  auto* save = GetDlgItem<QPushButton>(IDC_SAVE);
  save->setText(KvResources::LoadString(m_item != nullptr ? kSaveButton : kAddButton));
  // Saving needs a server or a database, plus host, port and remote name. A change must also
  // differ from the opening values: going from port 43419 to 43420 enables the button, and typing
  // 43419 again disables it. The port is only tested for being filled here; Save checks its range.
  save->setEnabled((!values.server.IsEmpty() || !values.database.IsEmpty()) && !values.host.IsEmpty() &&
                   !values.port.IsEmpty() && !values.remote.IsEmpty() && (m_item == nullptr || !(values == m_opening)));
  m_sources->setEnabled(m_item == nullptr);
  GetDlgItem(IDC_READ_ODBC)->setEnabled(m_item == nullptr);
  GetDlgItem(IDC_READ_REMOTES)->setEnabled(!values.host.IsEmpty() && !values.port.IsEmpty());
}

void PelDataSourceMappingEditDlg::ReadOdbcInformation() {
  CString server, database;
  // When no information comes back, the method leaves before touching the fields, so what was
  // typed is kept.
  if (!PelGetOdbcServerInfo(this, KvToCString(m_sources->currentText()), server, database)) return;
  server = PelBothTrimmed(server);
  database = PelBothTrimmed(database);
  server.MakeUpper();
  database.MakeUpper();
  GetDlgItem<QLineEdit>(IDC_SERVER)->setText(KvToQString(server));
  GetDlgItem<QLineEdit>(IDC_DATABASE)->setText(KvToQString(database));
  UpdateControls();
}

void PelDataSourceMappingEditDlg::ReadRemoteDataSources() {
  BeginBusy();
  m_remoteList->clear();
  m_properties->clear();
  // GetRemoteDataSources appends to the vector, so without this a second read would list the
  // earlier sources again.
  m_remotes.clear();
  const Values values = Current();
  // The message is for a call that ran and returned no rows, not for one that failed to run.
  if (m_data.GetRemoteDataSources(values.host, values.port, m_remotes) && m_remotes.empty())
    AfxMessageBox(16009, MB_OK | MB_ICONINFORMATION);
  // Sources with a blank name are left out of the list but stay in m_remotes, so a row number is
  // not an index into that vector.
  for (const auto& [name, properties] : m_remotes)
    if (!PelBothTrimmed(name).IsEmpty()) m_remoteList->addItem(KvToQString(PelBothTrimmed(name)));
  EndBusy();
  // Filling the list selects nothing, so the remote name is empty now and the save button stays
  // off until a source is chosen.
  UpdateControls();
}

// Shows the properties of the current remote source and refreshes the buttons, also when no row is
// current.
void PelDataSourceMappingEditDlg::RemoteChosen() {
  m_properties->clear();
  QListWidgetItem* chosen = m_remoteList->currentItem();
  if (chosen == nullptr) return UpdateControls();
  const CString name = PelBothTrimmed(KvToCString(chosen->text()));
  for (const auto& [remote, properties] : m_remotes) {
    // The source is found by name, because rows and vector positions can differ: with a blank name
    // first and SALES second, SALES is row 0 but entry 1. Case is ignored, and the first match
    // wins.
    if (PelBothTrimmed(remote).CompareNoCase(name) != 0) continue;
    for (const auto& [property, value] : PelBridgeProperties(KvToQString(properties)))
      new QTreeWidgetItem(m_properties, {property, value});
    break;
  }
  // Qt can make a row current without selecting it, for example when the list gets the keyboard
  // focus. Current() would then ignore it, so it is selected before the buttons are updated.
  chosen->setSelected(true);
  UpdateControls();
}

void PelDataSourceMappingEditDlg::Save() {
  Values values = Current();
  const int port = PortNumber(values.port);
  // The dialog stays open with the port marked, ready to be typed over. Nothing has been sent to
  // the server yet.
  if (port == 0) {
    AfxMessageBox(kBadPort, MB_OK | MB_ICONSTOP);
    auto* edit = GetDlgItem<QLineEdit>(IDC_PORT);
    edit->setFocus();
    edit->selectAll();
    return;
  }
  // Upper case goes into the local copy and from there to the table; the text in the edit field
  // stays as typed.
  values.host.MakeUpper();
  BeginBusy();
  // The port is passed as a number, so an entry of "00080" is stored as "80". A change passes no
  // server or database, since UpdateMapping leaves both alone.
  const bool saved = m_item != nullptr ? m_data.UpdateMapping(values.host, port, values.remote, m_item)
                                       : m_data.AddMapping(values.server, values.database, values.host, port,
                                                           values.remote);
  EndBusy();
  if (!saved) {
    // The general text comes first and the host's messages follow. The return below keeps the
    // editor open, so the user can correct the values and try again.
    AfxMessageBox(WithErrors(Text(m_item != nullptr ? kChangeFailed : kAddFailed), m_data.Errors()),
                  MB_OK | MB_ICONSTOP);
    return;
  }
  AfxMessageBox(kSaved, MB_OK);
  EndDialog(IDOK);
}

PelStringListDlg::PelStringListDlg(const CStringArray& texts, QWidget* parent) : PelDataDialog(IDD, parent) {
  setWindowTitle(KvResources::LoadString(kObjectsCaption));
  auto* layout = new QVBoxLayout(this);
  auto* list = KvControl<QListWidget>(this, IDC_TEXTS);
  // The texts are copied into list rows here, so the array need not live as long as the dialog.
  for (int i = 0; i < texts.GetSize(); ++i) list->addItem(KvToQString(texts[i]));
  layout->addWidget(list, 1);
  layout->addLayout(KvButtonRow(this, {IDOK}));
}

int PelRunJdbcMappingDlg(QWidget* parent, KvlDatasourceListItem* item) {
  PelDataSourceMappingDlg dialog(parent);
  // When the mappings cannot be read, no dialog opens and the caller gets the same result as for a
  // cancel.
  if (!dialog.SetItem(item)) return IDCANCEL;
  return static_cast<int>(dialog.DoModal());
}
