/*
 * Carries a security text file into the security editors by way of a wizard sheet with a data
 * source, a file and a review page. RunImport reads the file, connects the chosen data source
 * where needed and checks its permission, then turns the lines into records and applies them in
 * the editors. Messages from reading and from applying gather in one list, which the user sees in
 * line order and can turn down. The editors belong to the sheet and are replaced whenever they are
 * closed, so the pages find an object there at each step.
 */
#include "CAdmSecurityImportSheet.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlWinApp.h>
#include <PelConnect.h>
#include <PelProfile.h>
#include <PelImportFile.h>
#include <PelMainFrame.h>
#include <PelMessageListDlg.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr UINT kCaption = 9020, kCannotOpen = 15009, kFewFields = 9049, kNotAllowed = 15036, kGoOn = 15008,
               kReadFailed = 9169, kLineMessage = 9178;

// The list item's image carries the connection state; these three images mean connected, whoever
// owns the source.
bool IsConnectedImage(UINT image) {
  return image == KvlDatasourceListItem::kOwnConnected || image == KvlDatasourceListItem::kDemoConnected ||
         image == KvlDatasourceListItem::kOtherConnected;
}

void ShowCannotOpen(const QString& path, const QString& reason) {
  // Both values go in with one arg call, so a path that holds "%2" isn't filled a second time.
  AfxMessageBox(KvToCString(KvResources::LoadString(kCannotOpen).arg(path, reason)), MB_OK);
}

// "I - heading", a line feed, then the line's number and the detail.
CString MessageText(const AdmSecImportMessage& message) {
  // One pass over the placeholders, so that a value holding "%2" stays as it is.
  QString v[4];
  // Values past the fourth are dropped: with five values the first four are filled in and the last
  // arg call below is used.
  for (size_t i = 0; i < message.values.size() && i < 4; ++i) v[i] = QString::fromUtf8(message.values[i].c_str());
  const QString text = KvResources::LoadString(message.detail);
  const size_t count = message.values.size();
  const QString detail = count == 0   ? text
                         : count == 1 ? text.arg(v[0])
                         : count == 2 ? text.arg(v[0], v[1])
                         : count == 3 ? text.arg(v[0], v[1], v[2])
                                      : text.arg(v[0], v[1], v[2], v[3]);
  const QString line = KvResources::LoadString(kLineMessage).arg(QString::number(message.line), detail);
  return KvToCString("I - " + KvResources::LoadString(message.heading) + "\n" + line);
}

// The whole file; FALSE with the message shown when it cannot be read to its end.
BOOL ReadWholeFile(const QString& path, QByteArray& data) {
  // A directory is turned away before the open, with the system's own text for EISDIR as the
  // reason.
  if (QFileInfo(path).isDir()) {
    ShowCannotOpen(path, QString::fromLocal8Bit(std::strerror(EISDIR)));
    return FALSE;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowCannotOpen(path, file.errorString());
    return FALSE;
  }
  data = file.readAll();
  // A short read counts as a failure even without an error code. A size of 0 skips the comparison,
  // so an empty file passes with empty data.
  if (file.error() != QFileDevice::NoError || (file.size() > 0 && data.size() < file.size())) {
    AfxMessageBox(KvToCString(KvResources::LoadString(kReadFailed).arg(path, file.errorString())), MB_OK);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

CAdmSecurityImportSheet::CAdmSecurityImportSheet(PelMainFrame* main, KvlDatasourceListItem* item)
    : PelDataPropertySheet(kCaption, main, 0), m_pMainFrame(main),
      m_editors(std::make_unique<AdmSecImportEditors>(main)) {
  // The wizard flag has to be set before DoModal builds the sheet, and the order of the AddPage
  // calls is the order of the pages.
  m_psh.dwFlags |= PSH_WIZARD;
  m_datasourcePage.m_pDatasourceItem = item;
  AddPage(&m_datasourcePage);
  AddPage(&m_filePage);
  AddPage(&m_finishPage);
}

CAdmSecurityImportSheet::~CAdmSecurityImportSheet() = default;

void CAdmSecurityImportSheet::DoImport(PelMainFrame* main, KvlDatasourceListItem** item) {
  CAdmSecurityImportSheet sheet(main, item != nullptr ? *item : nullptr);
  // After a cancel the caller's item stays as it was; a null item only means that nothing is
  // handed back.
  if (sheet.DoModal() == ID_WIZFINISH && item != nullptr) *item = sheet.m_datasourcePage.m_pDatasourceItem;
}

void CAdmSecurityImportSheet::CloseEditors() {
  m_editors->CloseDiscarding();
  // A new object takes the place of the closed one, so Editors() doesn't turn null, but a pointer
  // taken from it earlier is no longer valid.
  m_editors = std::make_unique<AdmSecImportEditors>(m_pMainFrame);
}

void CAdmSecurityImportSheet::reject() {
  // Cancel keeps the editors with their changes only when the review asked to.
  if (m_finishPage.IsInitialized() && m_finishPage.m_keepOpen && GetActivePage() == &m_finishPage)
    m_editors->ShowAndRelease();
  else
    CloseEditors();
  PelDataPropertySheet::reject();
}

BOOL CAdmSecurityImportSheet::RunImport() {
  const QString path = KvToQString(m_filePage.m_strFile);
  QByteArray data;
  BeginBusy();
  const BOOL read = ReadWholeFile(path, data);
  EndBusy();
  if (!read) return FALSE;
  // A first line without five columns hints at a wrong file, so the user is asked, with No as the
  // default button.
  if (!PelFirstLineHasColumns(std::string_view(data.constData(), data.size()), 5) &&
      AfxMessageBox(KvToCString(KvResources::LoadString(kFewFields).arg(path)), MB_YESNO | MB_DEFBUTTON2) != IDYES)
    return FALSE;
  KvlDatasourceListItem* item = m_datasourcePage.m_pDatasourceItem;
  if (item == nullptr) return FALSE;
  KvlDatasource datasource;
  if (!IsConnectedImage(item->GetResource())) {
    BeginBusy();
    const int connected = PelConnectDatasource(item, datasource);
    EndBusy();
    if (!connected) return FALSE;
  }
  // Fetched after the connect step, so that it reflects the item as connected.
  item->GetDatasource(datasource);
  if (!item->IsSecurityManagerAllowed()) {
    AfxMessageBox(kNotAllowed, MB_OK);
    return FALSE;
  }
  // Changes from an earlier run are thrown away first; otherwise going back and running again
  // would add the file's changes on top of them.
  CloseEditors();
  BeginBusy();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  AdmSecImportRead lines = AdmSecReadImport(std::string_view(data.constData(), data.size()), m_filePage.m_skipHeader);
  const bool show = m_filePage.m_showEditors;
  BOOL opened = datasource.Attach();
  KvlConnection* connection = datasource.GetConnection();
  if (opened) datasource.Release();
  opened = opened && m_editors->Open(lines.records, connection, show);
  if (opened) m_editors->Apply(lines.records, lines.messages);
  QApplication::restoreOverrideCursor();
  if (opened) m_editors->Finish(show);
  EndBusy();
  if (!opened) {
    CloseEditors();
    return FALSE;
  }
  if (!lines.messages.empty()) {
    // Apply adds its messages to those of the reading, so they are put in line order before they
    // are shown.
    std::sort(lines.messages.begin(), lines.messages.end(),
              [](const AdmSecImportMessage& a, const AdmSecImportMessage& b) { return a.line < b.line; });
    CStringArray texts;
    for (const AdmSecImportMessage& message : lines.messages) texts.Add(MessageText(message));
    PelMessageListDlg list(&texts, nullptr, this);
    list.DoModal();
    // Answering No closes the editors, and with them the changes from the lines that did apply.
    if (AfxMessageBox(kGoOn, MB_YESNO) != IDYES) {
      CloseEditors();
      return FALSE;
    }
  }
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, "LastSecImportFile", m_filePage.m_strFile);
  return TRUE;
}
