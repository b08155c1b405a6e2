/*
 * Runs a wizard that takes a data source and a text file, reads the file's aliases into editors
 * and lets the user review and save them. The sheet holds the import object and the pages reach it
 * through the sheet: Next on the file page calls ReadFile, the finish page lists the items of the
 * editors, and Finish calls SaveAll. That list shows items belonging to the editors, so
 * CloseEditors empties it before closing them. The user's choices are kept in the profile for the
 * next run.
 */
#include "CAdmAliasImportSheet.h"

#include "AdmAliasTexts.h"
#include "CAdmAliasDialogs.h"
#include "CAdmAliasFrame.h"
#include "CAdmAliasListCtrl.h"

#include <KvDialogCore.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlListItemArray.h>
#include <KvlWinApp.h>
#include <PelConnect.h>
#include <PelImportFile.h>
#include <PelListUtils.h>
#include <PelMainFrame.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <mfc/KvHooks.h>

namespace {

constexpr char kImportFileKey[] = "LastAliasImportFile";
constexpr char kImportSkipKey[] = "LastAliasImportSkipFirst";
constexpr char kImportOpenKey[] = "LastAliasImportOpenEditors";
constexpr char kImportRowsKey[] = "LastAliasImportNumSampleRows";
constexpr char kImportKeepKey[] = "LastAliasImportKeepOpen";
constexpr UINT kCaption = 4062, kBitmap = 4015, kBrowseTitle = 4061, kNotAliasFile = 4060, kPreviewCaption = 4079;
constexpr UINT kBadRows = 4814, kCannotOpen = 15009, kNoRights = 15036, kGoOn = 15008;
constexpr int kPreviewColumns = 11;
// One heading text for each preview column, in column order. The table and kPreviewColumns have to
// change together.
constexpr UINT kPreviewHeadings[kPreviewColumns] = {16817, 16821, 16822, 4001, 4003, 4002, 4004, 4005, 4006, 4007, 4008};

CString ProfileValue(const char* key, const char* fallback) {
  return KvlWinApp::App()->GetProfileString(kPelPreviousValues, key, fallback);
}

void SetProfileValue(const char* key, const char* value) {
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, key, value);
}

}  // namespace

CAdmAliasFileImportPage::CAdmAliasFileImportPage(CAdmAliasImportSheet* sheet) : CPropertyPage(IDD), m_pSheet(sheet) {
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  m_file = KvControl<QLineEdit>(this, IDC_FILE);
  // The label of an input field has the field's own id plus 1000; the sample row field below
  // follows the same rule.
  row->addWidget(KvControl<QLabel>(this, IDC_FILE + 1000));
  row->addWidget(m_file, 1);
  auto* browse = KvControl<QPushButton>(this, IDC_BROWSE);
  row->addWidget(browse);
  auto* view = KvControl<QPushButton>(this, IDC_VIEW);
  row->addWidget(view);
  layout->addLayout(row);
  m_openEditors = KvControl<QCheckBox>(this, IDC_OPEN_EDITORS);
  m_skipFirst = KvControl<QCheckBox>(this, IDC_SKIP_FIRST);
  layout->addWidget(m_openEditors);
  layout->addWidget(m_skipFirst);
  auto* previewRow = new QHBoxLayout;
  m_sampleRows = KvControl<QLineEdit>(this, IDC_SAMPLE_ROWS);
  auto* preview = KvControl<QPushButton>(this, IDC_PREVIEW);
  previewRow->addWidget(KvControl<QLabel>(this, IDC_SAMPLE_ROWS + 1000));
  previewRow->addWidget(m_sampleRows);
  previewRow->addWidget(preview);
  previewRow->addStretch(1);
  layout->addLayout(previewRow);
  m_caption = KvControl<QLabel>(this, IDC_PREVIEW_CAPTION);
  layout->addWidget(m_caption);
  m_preview = KvControl<KvlListCtrl>(this, IDC_PREVIEW_LIST);
  layout->addWidget(m_preview, 1);
  QObject::connect(m_file, &QLineEdit::textChanged, this, [this] {
    // The rows shown came from the previous path, so the preview is disabled until it is loaded
    // again.
    m_preview->setEnabled(false);
    UpdateButtons();
  });
  QObject::connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  QObject::connect(view, &QPushButton::clicked, this,
                   [this] { PelViewFile(m_file->text().trimmed().toUtf8().constData()); });
  QObject::connect(preview, &QPushButton::clicked, this, [this] { Preview(); });
  setMinimumSize(560, 360);
}

CAdmAliasFileImportPage::~CAdmAliasFileImportPage() {
  KvlListDeleteAllItems(*m_preview);
  SetProfileValue(kImportSkipKey, m_skipFirst->isChecked() ? "Yes" : "No");
  SetProfileValue(kImportOpenKey, m_openEditors->isChecked() ? "Yes" : "No");
  // Text that is not a number is stored as 0, and OnInitDialog shows a stored 0 as an empty field:
  // "abc" comes back empty, "20" comes back as 20.
  SetProfileValue(kImportRowsKey, QString::number(m_sampleRows->text().toInt()).toUtf8().constData());
}

BOOL CAdmAliasFileImportPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_file->setText(KvToQString(ProfileValue(kImportFileKey, "")));
  m_skipFirst->setChecked(PelStringToBool(ProfileValue(kImportSkipKey, "No")) != 0);
  m_openEditors->setChecked(PelStringToBool(ProfileValue(kImportOpenKey, "No")) != 0);
  const CString rows = ProfileValue(kImportRowsKey, "");
  m_sampleRows->setText(rows == "0" ? QString() : KvToQString(rows));
  for (int c = 0; c < kPreviewColumns; ++c) {
    const QString heading = KvResources::LoadString(kPreviewHeadings[c]);
    m_preview->AddColumnIndex(c);
    m_preview->InsertColumn(c, heading.toUtf8().constData(), 80);
  }
  // The list holds no rows yet. A successful Preview enables it.
  m_preview->setEnabled(false);
  m_caption->clear();
  return TRUE;
}

BOOL CAdmAliasFileImportPage::OnSetActive() {
  UpdateButtons();
  return CPropertyPage::OnSetActive();
}

void CAdmAliasFileImportPage::UpdateButtons() {
  // A path of blanks counts as none, so neither the preview nor Next can be used with it.
  const bool named = !m_file->text().trimmed().isEmpty();
  GetDlgItem(IDC_PREVIEW)->setEnabled(named);
  if (Sheet() != nullptr) Sheet()->SetWizardButtons(PSWIZB_BACK | (named ? PSWIZB_NEXT : 0u));
}

void CAdmAliasFileImportPage::Browse() {
  const QString path = QFileDialog::getOpenFileName(this, KvResources::LoadString(kBrowseTitle), m_file->text(),
                                                    KvResources::LoadString(kAdmAliasTextFiles) + " (*.txt)");
  // The dialog returns an empty path when the user cancels, and the earlier entry then stays.
  if (!path.isEmpty()) m_file->setText(path);
}

void CAdmAliasFileImportPage::Preview() {
  const QString text = m_sampleRows->text().trimmed();
  bool number = false;
  const int rows = text.isEmpty() ? 0 : text.toInt(&number);
  // An empty field is accepted and gives 0 rows as the argument, so number is tested only when
  // there is text. "25" passes, while "x" and "-1" bring up the message.
  if ((!text.isEmpty() && !number) || rows < 0) {
    AfxMessageBox(kBadRows, MB_OK | MB_ICONSTOP);
    return;
  }
  // If the file cannot be loaded, the caption and the enabled state are left as they were.
  if (!PelListLoadTextFile(*m_preview, m_file->text().toUtf8().constData(), rows, m_skipFirst->isChecked(), -1))
    return;
  m_preview->setEnabled(true);
  m_caption->setText(KvResources::LoadString(kPreviewCaption).arg(m_file->text()));
}

LRESULT CAdmAliasFileImportPage::OnWizardNext() {
  const CString path = m_file->text().toUtf8().constData();
  // Returning -1 keeps the wizard on this page. The path is stored only after a successful read,
  // so the next run does not offer a file that was refused.
  if (!m_pSheet->ReadFile(path, m_skipFirst->isChecked(), m_openEditors->isChecked())) return -1;
  SetProfileValue(kImportFileKey, path);
  return CPropertyPage::OnWizardNext();
}

BOOL CAdmAliasFileImportPage::OnQueryCancel() {
  m_pSheet->OnPageCancel();
  return TRUE;
}

CAdmAliasImportFinishPage::CAdmAliasImportFinishPage(CAdmAliasImportSheet* sheet)
    : CPropertyPage(IDD), m_pSheet(sheet) {
  auto* layout = new QVBoxLayout(this);
  auto* kinds = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    // The loop index serves as both the offset from IDC_LIBRARIES and the AdmAliasKind value, so
    // control ids and enum values must run in the same order.
    m_kinds[i] = KvControl<QRadioButton>(this, IDC_LIBRARIES + i);
    kinds->addWidget(m_kinds[i]);
    // Qt emits clicked for user action but not for setChecked, so ShowKind can check the button
    // without calling itself again.
    QObject::connect(m_kinds[i], &QRadioButton::clicked, this, [this, i] { ShowKind(static_cast<AdmAliasKind>(i)); });
  }
  kinds->addStretch(1);
  layout->addLayout(kinds);
  m_list = KvControl<CAdmAliasListCtrl>(this, IDC_LIST);
  layout->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  m_keepOpen = KvControl<QCheckBox>(this, IDC_KEEP_OPEN);
  buttons->addWidget(m_keepOpen);
  buttons->addStretch(1);
  auto* edit = KvControl<QPushButton>(this, IDC_EDIT);
  auto* details = KvControl<QPushButton>(this, IDC_DETAILS);
  buttons->addWidget(edit);
  buttons->addWidget(details);
  layout->addLayout(buttons);
  QObject::connect(edit, &QPushButton::clicked, this, [this] { Edit(); });
  QObject::connect(details, &QPushButton::clicked, this, [this] { Details(); });
  // The connection belongs to the list's present selection model. Giving the list another model
  // would replace that one, and the buttons would stop following the selection.
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { UpdateButtons(); });
  setMinimumSize(560, 360);
}

CAdmAliasImportFinishPage::~CAdmAliasImportFinishPage() {
  // The items belong to the editors, so the list lets them go before it is destroyed.
  m_list->Model()->Clear();
  SetProfileValue(kImportKeepKey, m_keepOpen->isChecked() ? "Yes" : "No");
}

BOOL CAdmAliasImportFinishPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_keepOpen->setChecked(PelStringToBool(ProfileValue(kImportKeepKey, "No")) != 0);
  return TRUE;
}

bool CAdmAliasImportFinishPage::KeepOpen() const { return m_keepOpen->isChecked(); }

// Runs at each visit, because going back closes the editors and the next file may hold other
// kinds. Buttons without an editor are disabled and the lowest kind that has one is shown: with
// editors for kinds 1 and 2, first becomes 1.
BOOL CAdmAliasImportFinishPage::OnSetActive() {
  AdmAliasImport* import = m_pSheet->Import();
  int first = -1;
  for (int i = 0; i < 3; ++i) {
    const bool has = import != nullptr && import->Editor(static_cast<AdmAliasKind>(i)) != nullptr;
    m_kinds[i]->setEnabled(has);
    if (has && first < 0) first = i;
  }
  // -1 means that no kind is shown. Details tests for it before using m_kind to find an editor.
  m_kind = -1;
  m_list->Model()->Clear();
  if (first >= 0) {
    m_kinds[first]->setChecked(true);
    ShowKind(static_cast<AdmAliasKind>(first));
  }
  UpdateButtons();
  return CPropertyPage::OnSetActive();
}

void CAdmAliasImportFinishPage::ShowKind(AdmAliasKind kind) {
  CAdmAliasFrame* editor = m_pSheet->Import()->Editor(kind);
  if (editor == nullptr) return;
  m_kind = static_cast<int>(kind);
  m_kinds[m_kind]->setChecked(true);
  m_pSheet->BeginBusy();
  // The columns depend on the kind, so they are set from the editor's manager before its items are
  // filled in.
  PelListSetManagerColumns(*editor->Manager(), *m_list, FALSE);
  m_list->Model()->Clear();
  editor->FillList(*m_list);
  m_pSheet->EndBusy();
  UpdateButtons();
}

void CAdmAliasImportFinishPage::UpdateButtons() {
  const bool selected = m_list->selectionModel()->hasSelection();
  GetDlgItem(IDC_EDIT)->setEnabled(selected);
  GetDlgItem(IDC_DETAILS)->setEnabled(selected);
  AdmAliasImport* import = m_pSheet->Import();
  if (Sheet() != nullptr)
    Sheet()->SetWizardButtons(PSWIZB_BACK | (import != nullptr && import->IsModified() ? PSWIZB_FINISH : 0u));
}

void CAdmAliasImportFinishPage::Edit() {
  CUIntArray rows;
  m_list->GetSelections(rows);
  if (rows.GetSize() == 0) return;
  const int row = static_cast<int>(rows[0]);
  CAdmAliasDlg dialog(m_list, m_kind == static_cast<int>(AdmAliasKind::kColumn));
  dialog.SetRow(row);
  dialog.SetItem(m_list->GetItem(row));
  dialog.Load(false);
  dialog.DoModal();
  m_list->RefreshRow(row);
  UpdateButtons();
}

void CAdmAliasImportFinishPage::Details() {
  CUIntArray rows;
  m_list->GetSelections(rows);
  if (rows.GetSize() == 0 || m_kind < 0) return;
  CAdmAliasFrame* editor = m_pSheet->Import()->Editor(static_cast<AdmAliasKind>(m_kind));
  CAdmAliasShowDlg dialog(this);
  dialog.Init(m_list->GetItem(static_cast<int>(rows[0])), editor->ResultData(), editor->Manager());
  dialog.DoModal();
  m_list->RefreshRow(static_cast<int>(rows[0]));
  UpdateButtons();
}

LRESULT CAdmAliasImportFinishPage::OnWizardBack() {
  // The editors come from the file read last, so they are closed before the user can choose
  // another file.
  m_pSheet->CloseEditors();
  return CPropertyPage::OnWizardBack();
}

// A FALSE from SaveAll keeps the wizard open, so the user can correct the aliases and try again.
BOOL CAdmAliasImportFinishPage::OnWizardFinish() { return m_pSheet->SaveAll(); }

BOOL CAdmAliasImportFinishPage::OnQueryCancel() {
  m_pSheet->OnPageCancel();
  return TRUE;
}

CAdmAliasImportSheet::CAdmAliasImportSheet(PelMainFrame* main)
    : PelDataPropertySheet(kCaption, main, 0), m_filePage(this), m_finishPage(this), m_pMainFrame(main) {
  m_datasourcePage.m_nBitmapId = kBitmap;
  AddPage(&m_datasourcePage);
  AddPage(&m_filePage);
  AddPage(&m_finishPage);
  m_psh.dwFlags |= PSH_WIZARD;
}

CAdmAliasImportSheet::~CAdmAliasImportSheet() = default;

// item may be null. Otherwise it gives the data source chosen at the start and receives the user's
// choice, but only when the wizard ends with Finish; after a cancel it is unchanged.
void CAdmAliasImportSheet::DoImport(PelMainFrame* main, KvlDatasourceListItem** item) {
  CAdmAliasImportSheet sheet(main);
  sheet.m_datasourcePage.m_pDatasourceItem = item != nullptr ? *item : nullptr;
  if (sheet.DoModal() == ID_WIZFINISH && item != nullptr && sheet.m_datasourcePage.m_pDatasourceItem != nullptr)
    *item = sheet.m_datasourcePage.m_pDatasourceItem;
}

// Checks the file, the connection and the user's rights before touching the editors of an earlier
// read, so a refusal at one of these steps leaves them in place. FALSE keeps the wizard on the
// file page.
BOOL CAdmAliasImportSheet::ReadFile(const CString& path, bool skipFirst, bool openEditors) {
  QFile file(KvToQString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    AfxMessageBox(KvResources::LoadString(kCannotOpen).arg(file.fileName(), file.errorString()).toUtf8().constData(),
                  MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  const QByteArray data = file.readAll();
  file.close();
  // A first line that fails the check for 5 columns is questioned, not refused. No is the default
  // button, so pressing Enter by habit does not import a wrong file.
  if (!PelFirstLineHasColumns(std::string_view(data.constData(), static_cast<size_t>(data.size())), 5) &&
      AfxMessageBox(KvResources::LoadString(kNotAliasFile).arg(file.fileName()).toUtf8().constData(),
                    MB_YESNO | MB_DEFBUTTON2) != IDYES)
    return FALSE;
  KvlDatasourceListItem* item = m_datasourcePage.m_pDatasourceItem;
  if (item == nullptr || !PelConnectDatasource(item, m_datasource)) return FALSE;
  if (!item->IsAliasManagerAllowed()) {
    AfxMessageBox(kNoRights, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BeginBusy();
  // Has to come before m_import is replaced, because the editors of the earlier read are reached
  // through the old object.
  CloseEditors();
  m_datasource.Attach();
  m_import = std::make_unique<AdmAliasImport>(m_pMainFrame, m_datasource.GetConnection());
  m_datasource.Release();
  CStringArray messages;
  const BOOL read = m_import->Read(std::string(data.constData(), static_cast<size_t>(data.size())), skipFirst,
                                   openEditors, messages);
  EndBusy();
  QApplication::restoreOverrideCursor();
  if (!read) return FALSE;
  // A read can succeed and still bring messages. If the user then declines to go on, the editors
  // just made are closed again.
  if (!messages.IsEmpty()) {
    PelMessageListDlg list(&messages, "", this);
    list.DoModal();
    if (AfxMessageBox(kGoOn, MB_YESNO) != IDYES) {
      CloseEditors();
      return FALSE;
    }
  }
  return TRUE;
}

// Needs an import object, which holds because UpdateButtons enables Finish only when there is one
// with changes.
BOOL CAdmAliasImportSheet::SaveAll() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BeginBusy();
  CStringArray messages;
  const BOOL saved = m_import->SaveAll(messages);
  EndBusy();
  QApplication::restoreOverrideCursor();
  if (!messages.IsEmpty()) {
    PelMessageListDlg list(&messages, AdmAliasText(kAdmAliasSaveMessages), this);
    list.DoModal();
  }
  // The editors stay open after a failed save, so the review list remains usable.
  if (!saved) {
    AfxMessageBox(kAdmAliasNotSaved, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  AfxMessageBox(kAdmAliasSaved, MB_OK | MB_ICONINFORMATION);
  if (m_finishPage.KeepOpen())
    m_import->BringEditorsToTop();
  else
    CloseEditors();
  return TRUE;
}

void CAdmAliasImportSheet::CloseEditors() {
  // The review list shows the editors' items: it lets them go first.
  m_finishPage.List()->Model()->Clear();
  if (m_import != nullptr) m_import->CloseEditors();
}

void CAdmAliasImportSheet::OnPageCancel() {
  // Of two calls in a row only the first acts: it finds the count at 0 and raises it to 1. The
  // second raises it to 2, does nothing else and resets it to 0, so a later cancel acts again.
  if (m_cancelCount++ == 0 && m_import != nullptr) {
    // The keep-open box gets its stored state in OnInitDialog, so it is consulted only if the
    // finish page has been initialised. Otherwise the editors are closed.
    if (m_finishPage.IsInitialized() && m_finishPage.KeepOpen())
      m_import->BringEditorsToTop();
    else
      CloseEditors();
  }
  if (m_cancelCount >= 2) m_cancelCount = 0;
}
