/*
 * Base of the dialogs that search a data source for objects and let the user choose among the
 * results. A derived constructor calls BeginForm, then AddLibraryRow if it needs one, then
 * EndForm; OnInitDialog later sets up columns, buttons and the data source name. OnList obtains a
 * datasource and has the derived ListObjects fill the list, and OnOK copies the selection into
 * m_result. Editing a criterion marks the list stale until a search finds something again.
 */
#include "PelConnect.h"
#include "PelListImages.h"
#include "PelListUtils.h"
#include "PelSelectDialogs.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlWinApp.h>

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Labels of the fields carry the field's id plus this.
constexpr int kLabelOffset = 1000;
}  // namespace

PelSelectObjectDlg::PelSelectObjectDlg(UINT templateId, int listId, QWidget* parent)
    : PelDataDialog(templateId, parent), m_list(KvControl<KvlListCtrl>(this, listId)) {
  // This calls OnOK directly, not through the button, so it has to check for the selection that
  // otherwise decides whether the button is enabled.
  QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
    if (m_list->selectionModel()->hasSelection()) OnOK();
  });
}

QFormLayout* PelSelectObjectDlg::BeginForm() {
  // The layout belongs to the dialog at once but stays empty until EndForm, which casts layout()
  // back to QVBoxLayout and so depends on this call.
  new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto* datasource = KvControl<QLabel>(this, IDC_DATASOURCE);
  form->addRow(KvControl<QLabel>(this, IDC_DATASOURCE + kLabelOffset), datasource);
  return form;
}

// systemName decides which form of the library name BrowseLibrary writes into the field; a caption
// of 0 leaves the library dialog its own title.
QLineEdit* PelSelectObjectDlg::AddLibraryRow(QFormLayout* form, bool systemName, UINT caption) {
  auto* library = KvControl<QLineEdit>(this, IDC_LIBRARY);
  auto* browse = KvControl<QPushButton>(this, IDC_BROWSE_LIBRARIES);
  AddRow(form, IDC_LIBRARY, library, {browse});
  QObject::connect(browse, &QPushButton::clicked, this,
                   [this, systemName, caption] { BrowseLibrary(systemName, caption); });
  return library;
}

// For dialogs whose pattern is a plain line edit. One with another kind of name field calls the
// other overload and connects its own change handlers, as the job description dialog does.
void PelSelectObjectDlg::EndForm(QFormLayout* form) {
  auto* pattern = KvControl<QLineEdit>(this, IDC_PATTERN);
  EndForm(form, pattern);
  QObject::connect(pattern, &QLineEdit::textChanged, this, [this] {
    Enable(IDC_LIST_BUTTON, true);
    SetDefault(IDC_LIST_BUTTON);
    MarkStale();
  });
}

void PelSelectObjectDlg::EndForm(QFormLayout* form, QWidget* name) {
  auto* list = KvControl<QPushButton>(this, IDC_LIST_BUTTON);
  AddRow(form, IDC_PATTERN, name, {list});
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(form);
  layout->addWidget(m_list, 1);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(list, &QPushButton::clicked, this, [this] { OnList(); });
}

void PelSelectObjectDlg::AddRow(QFormLayout* form, int id, QWidget* field, std::initializer_list<QWidget*> buttons) {
  auto* label = KvControl<QLabel>(this, id + kLabelOffset);
  label->setBuddy(field);
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  for (QWidget* button : buttons) row->addWidget(button);
  form->addRow(label, row);
}

QLineEdit* PelSelectObjectDlg::Edit(int id) const { return GetDlgItem<QLineEdit>(id); }

void PelSelectObjectDlg::SetDefault(int id) {
  if (auto* button = GetDlgItem<QPushButton>(id)) button->setDefault(true);
}

void PelSelectObjectDlg::Enable(int id, bool on) { GetDlgItem(id)->setEnabled(on); }

CString PelSelectObjectDlg::Criterion(int id, bool keepCase) const {
  // Only trailing blanks go; leading ones stay part of the criterion. Without keepCase, " abc  "
  // becomes " ABC".
  QString text = GetDlgItemText(id);
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return KvToCString(keepCase ? text : text.toUpper());
}

BOOL PelSelectObjectDlg::OnInitDialog() {
  const BOOL result = PelDataDialog::OnInitDialog();
  PelListSetManagerColumns(Manager(), *m_list, TRUE);
  PelListSetDisabledColors(*m_list);
  // OK stays off until the selection handler connected below sees a selected row.
  Enable(IDOK, false);
  if (m_nSelectionMode == 1) {
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GetDlgItem<QPushButton>(IDOK)->setText(KvResources::LoadString(2001));
    if (MultipleTitle() != 0) setWindowTitle(KvResources::LoadString(MultipleTitle()));
  } else {
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  CString name;
  if (m_pDatasourceItem != nullptr) {
    name = m_pDatasourceItem->GetString();
  } else if (m_pDatasource != nullptr) {
    name = m_pDatasource->GetConnectionName();
    // Only the part before the first semicolon is shown, so a connection name "SYS1;X" appears as
    // "SYS1".
    if (const int end = name.Find(';'); end >= 0) name = name.Left(end);
  }
  GetDlgItem<QLabel>(IDC_DATASOURCE)->setText(KvToQString(name));
  // This ties the handler to the selection model present now. Setting another model on the view
  // later would bring a new selection model without this connection.
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    Enable(IDOK, m_list->selectionModel()->hasSelection());
    if (m_list->selectionModel()->hasSelection()) SetDefault(IDOK);
  });
  // Comes last because the width is worked out from the columns and the window title set above.
  WidenToContents();
  return result;
}

// Wide enough for the list's columns and the whole title (a library pick's
// names the field it fills), as far as the screen allows.
void PelSelectObjectDlg::WidenToContents() {
  const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
  // The scroll bar's width is counted even while it is hidden, so that its appearance does not
  // cover part of the last column.
  const int list = m_list->header()->length() + 2 * m_list->frameWidth() +
                   m_list->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right();
  // The title shares the frame with its icon and buttons.
  const int title = fontMetrics().horizontalAdvance(windowTitle()) + 8 * fontMetrics().height();
  const QSize hint = sizeHint();
  // The screen limits the wanted width, but the size hint has the last word. A list of 700 and a
  // title of 900 want 900, which an 800 wide screen cuts to 720; a hint of 750 then makes it 750.
  int wanted = std::max(list, title);
  if (const QScreen* shown = screen()) wanted = std::min(wanted, shown->availableGeometry().width() * 9 / 10);
  resize(std::max(wanted, hint.width()), hint.height());
}

void PelSelectObjectDlg::MarkStale() { PelListSetDisabledColors(*m_list); }

void PelSelectObjectDlg::OnList() {
  // The wait cursor and the busy state are both ended before the first return and before the
  // message box, so no path leaves them on.
  KvlWinApp::App()->BeginWaitCursor();
  BeginBusy();
  KvlDatasource datasource;
  bool ready = true;
  // The list item takes precedence over the plain datasource. An unconnected item is connected
  // first, and that counts only if the call returns 1 and the item then reports a connection;
  // otherwise ListObjects is not called and the present rows stay.
  if (m_pDatasourceItem != nullptr) {
    if (!m_pDatasourceItem->IsConnected())
      ready = PelConnectDatasource(m_pDatasourceItem, datasource) == 1 && m_pDatasourceItem->IsConnected();
    else
      m_pDatasourceItem->GetDatasource(datasource);
  } else if (m_pDatasource != nullptr) {
    datasource = *m_pDatasource;
  } else {
    ready = false;
  }
  const CString searched = ready ? ListObjects(datasource) : CString();
  // OK waits for a new selection change, whatever the search returned.
  Enable(IDOK, false);
  EndBusy();
  KvlWinApp::App()->EndWaitCursor();
  if (!ready) return;
  if (m_list->GetItemCount() == 0) {
    AfxMessageBox(KvToCString(KvResources::LoadString(EmptyMessage()).arg(KvToQString(searched))), MB_OK);
    return;
  }
  m_list->setFocus();
  // Reached only when there are rows: the application's own background colours replace the
  // disabled ones that MarkStale set. An empty result has returned above and keeps the disabled
  // look.
  QPalette colours = m_list->palette();
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase})
    colours.setColor(role, QApplication::palette().color(role));
  m_list->setPalette(colours);
  m_list->viewport()->update();
}

void PelSelectObjectDlg::OnOK() {
  m_list->GetSelections(m_result);
  PelDataDialog::OnOK();
}

bool PelSelectObjectDlg::BrowseLibrary(bool systemName, UINT caption) {
  // The item may be null here. The datasource pointer is then handed over instead, so the library
  // dialog searches the same source as this one.
  PelSelectLibraryDlg libraries(m_pDatasourceItem, nullptr);
  if (m_pDatasourceItem == nullptr) libraries.m_pDatasource = m_pDatasource;
  if (caption != 0) libraries.m_strCaption = KvToCString(KvResources::LoadString(caption));
  if (libraries.DoModal() != IDOK || libraries.m_result.GetSize() == 0) return false;
  // Only the first selected library is used, and its text is read while the dialog that listed it
  // is still in scope.
  KvlListItem* library = libraries.m_result[0];
  CString text = systemName ? library->GetField(7L) : library->GetString();
  text.TrimRight();
  Edit(IDC_LIBRARY)->setText(KvToQString(text));
  MarkStale();
  return true;
}
