// The alias dialog of one row and the dialog of every language of one object.
#include "AdmAliasTexts.h"
#include "CAdmAliasDialogs.h"
#include "CAdmAliasListCtrl.h"
#include "CAdmAliasManagers.h"

#include <KvDialogCore.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlStringFunctions.h>
#include <PelFilters.h>
#include <PelListUtils.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <mfc/KvHooks.h>

namespace {

constexpr UINT kForbidden = 4025, kTooManyLines = 4026, kLineTooLong = 4027, kControl = 4028, kRefused = 4029;
constexpr UINT kAddTitle = 4021;

// Converts to UTF-8, the encoding used for texts throughout these dialogs.
CString FromQ(const QString& text) { return text.toUtf8().constData(); }

}  // namespace

// Callers choose the row and item before the dialog runs: a row of -1 adds an alias, any other row
// edits it and needs Load first. The texts then pass from the members to the controls in
// WriteControls and back in ReadControls, and Apply writes them into the result set. Next and
// Previous apply the current row before they load another.
CAdmAliasDlg::CAdmAliasDlg(CAdmAliasListCtrl* list, bool columns)
    : PelDialog(columns ? IDD_COLUMN : IDD, list), m_pList(list), m_bColumns(columns) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  m_aliasEdit = KvControl<QLineEdit>(this, IDC_ALIAS);
  m_descriptionEdit = KvControl<QLineEdit>(this, IDC_DESCRIPTION);
  m_languageText = KvControl<QLabel>(this, IDC_LANGUAGE);
  m_languages = KvControl<QComboBox>(this, IDC_LANGUAGES);
  // A label's id is its control's id plus 1000, so the alias field 4501 has label 5501.
  form->addRow(KvControl<QLabel>(this, IDC_ALIAS + 1000), m_aliasEdit);
  form->addRow(KvControl<QLabel>(this, IDC_DESCRIPTION + 1000), m_descriptionEdit);
  auto* languageRow = new QHBoxLayout;
  languageRow->addWidget(m_languageText, 1);
  languageRow->addWidget(m_languages, 1);
  form->addRow(KvControl<QLabel>(this, IDC_LANGUAGE + 1000), languageRow);
  if (m_bColumns) {
    m_headingsEdit = KvControl<QPlainTextEdit>(this, IDC_HEADINGS);
    m_headingsEdit->setFixedHeight(m_headingsEdit->fontMetrics().lineSpacing() * 4 + 10);
    form->addRow(KvControl<QLabel>(this, IDC_HEADINGS + 1000), m_headingsEdit);
    m_joinBox = KvControl<QCheckBox>(this, IDC_ALLOW_JOIN);
    m_listBox = KvControl<QCheckBox>(this, IDC_ALLOW_LIST);
    form->addRow(QString(), m_joinBox);
    form->addRow(QString(), m_listBox);
    // Runs at each change of the text, so a line that is too long is reported while typing and not
    // only at OK.
    QObject::connect(m_headingsEdit, &QPlainTextEdit::textChanged, this, [this] { CheckHeadings(true); });
  }
  layout->addLayout(form);
  layout->addLayout(KvButtonRow(this, {IDC_PREVIOUS, IDC_NEXT, IDOK, IDCANCEL}));
  // textEdited is emitted for the user's edits but not for setText, so loading a row does not mark
  // the alias as changed.
  QObject::connect(m_aliasEdit, &QLineEdit::textEdited, this, [this] {
    m_bDirty = true;
    UpdateButtons();
  });
  QObject::connect(m_languages, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_NEXT), &QPushButton::clicked, this, [this] { Move(1); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_PREVIOUS), &QPushButton::clicked, this, [this] { Move(-1); });
}

BOOL CAdmAliasDlg::OnInitDialog() {
  PelDialog::OnInitDialog();
  const bool adding = m_row < 0;
  GetDlgItem(IDC_NEXT)->setVisible(!adding);
  GetDlgItem(IDC_PREVIOUS)->setVisible(!adding);
  m_languageText->setVisible(!adding);
  m_languages->setVisible(adding);
  if (adding)
    for (UINT id : CAdmAliasInfoManager::GetLanguageIds()) m_languages->addItem(KvResources::LoadString(id));
  // No language is preselected; UpdateButtons keeps OK disabled until the user picks one.
  m_languages->setCurrentIndex(-1);
  // A column's alias is limited to the length of a heading line.
  m_aliasEdit->setMaxLength(m_bColumns ? kAdmAliasMaxHeading : kAdmAliasMaxAlias);
  m_descriptionEdit->setMaxLength(kAdmAliasMaxDescription);
  // The controls are filled before UpdateButtons, which decides by the alias text in the edit
  // field.
  WriteControls();
  UpdateButtons();
  SetDefaultButton(1);
  return TRUE;
}

// Enter goes on through the rows the way the user went, turns back at the
// end, and is OK where there is no other row (or a new alias).
void CAdmAliasDlg::SetDefaultButton(int towards) {
  const int rows = m_pList->GetItemCount();
  int id = IDOK;
  if (m_row >= 0 && rows > 1) {
    const bool atEnd = towards > 0 ? m_row + 1 >= rows : m_row <= 0;
    // With five rows, going forward from row 2 gives Next, but at row 4 the end is reached and
    // Previous is chosen. Going back, row 0 turns to Next in the same way.
    id = (towards > 0) != atEnd ? IDC_NEXT : IDC_PREVIOUS;
  }
  GetDlgItem<QPushButton>(id)->setDefault(true);
}

void CAdmAliasDlg::Load(bool updateControls) {
  CString alias, description, language;
  m_pList->GetItemTexts(m_row, alias, description, language);
  m_alias = alias;
  m_description = description;
  m_language = language;
  // In the dialog of all languages the rows are separate items of one object, so m_keepItem holds
  // on to the item set by the caller, through which the changes are made.
  if (!m_keepItem) m_pItem = m_pList->GetItem(m_row);
  if (m_bColumns && m_pItem != nullptr) {
    // The headings come from the shown row, since they differ by language, while the flags below
    // are asked for by the column's key and are shared by all its languages.
    CAdmAliasListItem* row = m_pList->GetItem(m_row);
    const CString first = row->GetValue(3), second = row->GetValue(4), third = row->GetValue(5);
    m_headings = first;
    // An empty second heading keeps its line when a third follows: "A", "" and "C" become
    // "A\r\n\r\nC". Otherwise C would move up to the second place when the text is split again.
    if (!second.IsEmpty() || !third.IsEmpty()) m_headings += "\r\n" + second;
    if (!third.IsEmpty()) m_headings += "\r\n" + third;
    m_allowJoin = m_allowList = true;
    static_cast<CAdmAliasColumnResultData*>(m_pItem->GetAliasResultData())
        ->GetColumnFlags(m_pItem->GetString(), m_allowJoin, m_allowList);
  }
  if (updateControls) WriteControls();
}

void CAdmAliasDlg::WriteControls() {
  m_aliasEdit->setText(KvToQString(m_alias));
  m_descriptionEdit->setText(KvToQString(m_description));
  m_languageText->setText(KvToQString(m_language));
  if (m_headingsEdit != nullptr) {
    // The edit control works with single line feeds, the headings text with CR LF; ReadControls
    // turns them back. Setting the text also emits textChanged, so loaded headings go through
    // CheckHeadings as well.
    m_headingsEdit->setPlainText(KvToQString(m_headings).replace("\r\n", "\n"));
    m_joinBox->setChecked(m_allowJoin);
    m_listBox->setChecked(m_allowList);
  }
  const CString key = m_pItem != nullptr ? m_pItem->GetString() : CString();
  setWindowTitle(KvResources::LoadString(m_title) + ": " + KvToQString(PelReverseObjectPath(key)));
}

// The language is not read here, as it is fixed for an existing row; Apply takes it from the list
// for a new alias.
void CAdmAliasDlg::ReadControls() {
  m_alias = FromQ(m_aliasEdit->text());
  m_description = FromQ(m_descriptionEdit->text());
  if (m_headingsEdit != nullptr) {
    m_headings = FromQ(m_headingsEdit->toPlainText().replace("\n", "\r\n"));
    m_allowJoin = m_joinBox->isChecked();
    m_allowList = m_listBox->isChecked();
  }
}

void CAdmAliasDlg::UpdateButtons() {
  // An alias of blanks counts as empty. It blocks Next and Previous as well as OK, because moving
  // applies the row first.
  const bool filled = !m_aliasEdit->text().trimmed().isEmpty();
  const bool adding = m_row < 0;
  GetDlgItem(IDOK)->setEnabled(filled && (!adding || m_languages->currentIndex() >= 0));
  const int rows = m_pList->GetItemCount();
  GetDlgItem(IDC_PREVIOUS)->setEnabled(!adding && filled && m_row > 0);
  GetDlgItem(IDC_NEXT)->setEnabled(!adding && filled && m_row + 1 < rows);
}

bool CAdmAliasDlg::CheckHeadings(bool beep) {
  if (m_headingsEdit == nullptr) return true;
  // A final line break counts as one more line: "A\nB\n" is three lines and passes, "A\nB\nC\n" is
  // four and is refused.
  const QStringList lines = m_headingsEdit->toPlainText().split('\n');
  if (lines.size() > 3) {
    AfxMessageBox(kTooManyLines, MB_OK | MB_ICONSTOP);
    return false;
  }
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].size() > kAdmAliasMaxHeading) {
      if (beep) QApplication::beep();
      // The message counts lines from 1.
      AfxMessageBox(KvResources::LoadString(kLineTooLong).arg(i + 1).toUtf8().constData(), MB_OK | MB_ICONSTOP);
      m_headingsEdit->setFocus();
      return false;
    }
  return true;
}

// Reads the controls, checks them and only then changes the result set, so a failed check returns
// 0 with nothing written. The members keep the values read, and the dialog stays open for
// correction.
int CAdmAliasDlg::Apply() {
  ReadControls();
  // Checked only after the user edited the alias, so a stored alias with such characters does not
  // prevent changes to the description, headings or flags.
  if (m_bDirty && AdmAliasHasForbidden(m_alias)) {
    AfxMessageBox(kForbidden, MB_OK | MB_ICONSTOP);
    return 0;
  }
  // A tab or line end would split the alias file's records.
  if (AdmAliasHasControl(m_alias) || AdmAliasHasControl(m_description)) {
    AfxMessageBox(kControl, MB_OK | MB_ICONSTOP);
    return 0;
  }
  if (!CheckHeadings(false)) {
    m_headingsEdit->setFocus();
    return 0;
  }
  // The list entries can hold several columns separated by tabs; the first is the language.
  if (m_row < 0) m_language = KvlStringGetColumn(FromQ(m_languages->currentText()), 0, '\t');
  m_alias = AdmAliasTrimmed(m_alias);
  m_description = AdmAliasTrimmed(m_description);
  // Filled in after both texts are trimmed, so a description of blanks also becomes the alias.
  if (m_description.IsEmpty()) m_description = m_alias;
  if (m_pItem == nullptr) return 0;
  int result = 0;
  // A column's headings and flags travel with the alias in one call, which takes the flags back if
  // the alias is refused.
  if (m_bColumns)
    result = static_cast<CAdmAliasColumnResultData*>(m_pItem->GetAliasResultData())
                 ->SetColumnAlias(m_pItem->GetString(), m_alias, m_description, m_language, AdmAliasTrimmed(m_headings),
                                  m_allowJoin, m_allowList);
  else
    result = m_pItem->SetAlias(m_alias, m_description, m_language);
  if (result == 0) {
    AfxMessageBox(kRefused, MB_OK | MB_ICONSTOP);
    return 0;
  }
  // Shows the new texts in the list; a new alias has no row yet, so its caller reloads the list
  // instead.
  if (m_row >= 0) m_pList->RefreshRow(m_row);
  return 1;
}

void CAdmAliasDlg::OnOK() {
  if (Apply()) PelDialog::OnOK();
}

void CAdmAliasDlg::Move(int step) {
  auto* next = GetDlgItem<QPushButton>(IDC_NEXT);
  auto* previous = GetDlgItem<QPushButton>(IDC_PREVIOUS);
  // Remembered before Apply and the focus change at the end, since the mouse is to follow only
  // when one of these buttons was in use.
  const bool focusOnButton = focusWidget() == next || focusWidget() == previous;
  // The current row is written before it is left; if that fails, the dialog stays on it with the
  // user's input.
  if (!Apply()) return;
  const int target = m_row + step;
  if (target < 0 || target >= m_pList->GetItemCount()) return;
  m_pList->selectionModel()->clearSelection();
  m_pList->selectionModel()->select(m_pList->Model()->index(target, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  m_pList->scrollTo(m_pList->Model()->index(target, 0));
  m_row = target;
  // Loads the new row into members and controls. The alias counts as untouched again, and the
  // buttons are updated before their state is used to place the mouse.
  Load(true);
  m_bDirty = false;
  UpdateButtons();
  if (!m_bUserMoved) {
    PlaceAtRow();
    // The mouse follows the button it pressed, so a user can click on through the rows.
    if (focusOnButton) {
      // On the last row Next is disabled, so the mouse goes to Previous, the way back.
      QPushButton* under = next->isEnabled() ? next : previous;
      QCursor::setPos(under->mapToGlobal(under->rect().center()));
    }
  }
  m_aliasEdit->setFocus();
  m_aliasEdit->selectAll();
  // The step gives the direction, so Enter continues the way the user was going.
  SetDefaultButton(step);
}

// Works in global coordinates. It tries below the row first, then above, and returns to below when
// there is no room at the top either.
void CAdmAliasDlg::PlaceAtRow() {
  if (m_row < 0 || m_row >= m_pList->GetItemCount()) return;
  QScreen* shown = screen() != nullptr ? screen() : m_pList->screen();
  if (shown == nullptr) return;
  const QRect area = shown->geometry();
  // The row is made visible first, so the dialog sits where the row is drawn.
  m_pList->scrollTo(m_pList->Model()->index(m_row, 0));
  const QRect cell = m_pList->visualRect(m_pList->Model()->index(m_row, 0));
  const QRect row(m_pList->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  const QSize size = frameGeometry().size();
  int left = row.left();
  // QRect's right and bottom lie inside the rectangle, hence the + 1. With an area from 0 to 1919
  // and a dialog 400 wide, a left of 1700 would reach 2100, past 1920, so it becomes 1520.
  if (left + size.width() > area.right() + 1) left = area.right() + 1 - size.width();
  // Checked last, so a dialog wider than the screen keeps its left edge visible.
  if (left < area.left()) left = area.left();
  int top = row.bottom() + 1;
  // Once the dialog has gone above a row it stays above for the following ones, so it does not
  // jump from side to side during a walk through the rows. Only a lack of room at the top resets
  // m_bAbove.
  if (top + size.height() > area.bottom() + 1 || m_bAbove) {
    top = row.top() - size.height();
    m_bAbove = true;
  }
  if (top < area.top()) {
    top = row.bottom() + 1;
    m_bAbove = false;
  }
  // Marks the move as the dialog's own, so moveEvent does not take it for the user's. The position
  // is stored as well, for a report that arrives after the mark is cleared.
  m_bPlacing = true;
  move(left, top);
  m_placed = pos();
  m_bPlacing = false;
}

void CAdmAliasDlg::showEvent(QShowEvent* event) {
  PelDialog::showEvent(event);
  // Only the first showing places the dialog; showing it again leaves it where it is. m_bPlacing
  // starts as true, so moves before this point do not count as the user's.
  if (m_bShown) return;
  m_bShown = true;
  if (m_row >= 0) PlaceAtRow();
  m_bPlacing = false;
}

void CAdmAliasDlg::moveEvent(QMoveEvent* event) {
  PelDialog::moveEvent(event);
  // Once set, m_bUserMoved stays set, and Move then leaves both the dialog and the mouse where
  // they are.
  if (!m_bPlacing && isVisible() && pos() != m_placed) m_bUserMoved = true;
}

// The selected row drives the buttons, and each change goes to the result set followed by Reload,
// which rebuilds the list from it. Init must be called before the dialog runs, since OnInitDialog
// uses the item, the data and the manager without a check.
CAdmAliasShowDlg::CAdmAliasShowDlg(QWidget* parent) : PelDialog(IDD, parent) {
  auto* layout = new QVBoxLayout(this);
  m_object = KvControl<QLabel>(this, IDC_OBJECT);
  m_list = KvControl<CAdmAliasListCtrl>(this, IDC_LIST);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // The list's own edit request takes the same path as the Edit button.
  m_list->m_onEdit = [this] { EditSelected(); };
  layout->addWidget(m_object);
  layout->addWidget(m_list, 1);
  layout->addLayout(KvButtonRow(this, {IDC_ADD, IDC_EDIT, IDC_DELETE, IDCLOSE}));
  QObject::connect(GetDlgItem<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { Add(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_EDIT), &QPushButton::clicked, this, [this] { EditSelected(); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] { DeleteSelected(); });
  QObject::connect(GetDlgItem<QPushButton>(IDCLOSE), &QPushButton::clicked, this, [this] { done(IDCLOSE); });
  resize(560, 300);
}

CAdmAliasShowDlg::~CAdmAliasShowDlg() { ClearItems(); }

void CAdmAliasShowDlg::Init(CAdmAliasListItem* item, CAdmAliasResultData* data, CAdmAliasInfoManager* manager) {
  m_pItem = item;
  m_pData = data;
  m_pManager = manager;
}

BOOL CAdmAliasShowDlg::OnInitDialog() {
  PelDialog::OnInitDialog();
  m_object->setText(KvToQString(PelReverseObjectPath(m_pItem->GetString())));
  PelListSetColumns(*m_pManager->GetDetailHeadings(), *m_list, FALSE);
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { UpdateButtons(); });
  Reload();
  return TRUE;
}

void CAdmAliasShowDlg::ClearItems() {
  // The model lets go of the items before they are deleted, and the vector is emptied so that the
  // next Reload or the destructor does not delete them again.
  m_list->Model()->Clear();
  for (KvlListItem* item : m_items) delete item;
  m_items.clear();
}

void CAdmAliasShowDlg::Reload() {
  const int row = SelectedRow();
  // Copied before ClearItems deletes the item it is read from.
  const CString language = row >= 0 ? m_list->GetItem(row)->GetLanguage() : CString();
  ClearItems();
  // The items returned belong to this dialog, which deletes them in ClearItems.
  m_items = m_pData->GetObjectAliases(m_pItem);
  for (KvlListItem* item : m_items) KvlListInsertItem(*m_list, item, -1, TRUE);
  // The row of the same language keeps the selection.
  for (int r = 0; !language.IsEmpty() && r < m_list->GetItemCount(); ++r)
    if (m_list->GetItem(r)->GetLanguage() == language)
      m_list->selectionModel()->select(m_list->Model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  UpdateButtons();
}

int CAdmAliasShowDlg::SelectedRow() const {
  CUIntArray rows;
  m_list->GetSelections(rows);
  return rows.GetSize() > 0 ? static_cast<int>(rows[0]) : -1;
}

void CAdmAliasShowDlg::UpdateButtons() {
  const int row = SelectedRow();
  GetDlgItem(IDC_EDIT)->setEnabled(row >= 0);
  bool deletable = row >= 0;
  // Among several rows, a language already marked as deleted cannot be deleted again. A single row
  // skips this test.
  if (deletable && m_list->GetItemCount() > 1)
    deletable = !m_pData->IsAliasDeleted(m_pItem->GetString(), m_list->GetItem(row)->GetLanguage());
  GetDlgItem(IDC_DELETE)->setEnabled(deletable);
}

void CAdmAliasShowDlg::Add() {
  const bool columns = m_pData->GetKind() == AdmAliasKind::kColumn;
  CAdmAliasDlg dialog(m_list, columns);
  dialog.SetRow(-1);
  dialog.SetItem(m_pItem);
  dialog.m_title = kAddTitle;
  // Load is not called for a new alias, so the column's present flags are filled in here;
  // otherwise both would start as allowed and OK would overwrite a cleared flag.
  if (columns)
    static_cast<CAdmAliasColumnResultData*>(m_pData)->GetColumnFlags(m_pItem->GetString(), dialog.m_allowJoin,
                                                                      dialog.m_allowList);
  if (dialog.DoModal() != IDOK) return;
  Reload();
  for (int r = 0; r < m_list->GetItemCount(); ++r)
    if (m_list->GetItem(r)->GetLanguage() == dialog.m_language)
      m_list->selectionModel()->select(m_list->Model()->index(r, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CAdmAliasShowDlg::EditSelected() {
  const int row = SelectedRow();
  if (row < 0) return;
  CAdmAliasDlg dialog(m_list, m_pData->GetKind() == AdmAliasKind::kColumn);
  dialog.SetRow(row);
  dialog.SetItem(m_pItem);
  dialog.m_keepItem = true;
  // The item and m_keepItem must be set before this, as Load uses both. The controls are not
  // written yet; OnInitDialog fills them from the members.
  dialog.Load(false);
  // Rows changed through Next or Previous have been written and refreshed by Apply already, so
  // they stay changed after Cancel.
  if (dialog.DoModal() == IDOK) Reload();
}

void CAdmAliasShowDlg::DeleteSelected() {
  const int row = SelectedRow();
  if (row < 0) return;
  // Both arguments are read from items that are still alive; Reload then replaces the rows.
  m_pData->DeleteAlias(m_pItem->GetString(), m_list->GetItem(row)->GetLanguage());
  Reload();
}
