/*
 * Lets the user pick a remote path, creates an empty local file to reserve a name, then fetches
 * the remote file into it and passes the local path to ReadQueryFile. A cancelled choice or a
 * failed step ends with Discarded, and the steps after it do not run.
 */
#include "ServerQueryFile.h"
#include "TemporaryCopy.h"
#include "TransferTexts.h"

#include "AnalysisServices.h"

#include <mfc/KvHooks.h>

namespace {

constexpr UINT kServerDialogTitle = 61480;
constexpr UINT kCopyNotMade = 198;
constexpr unsigned kDialogHelp = 1472;
constexpr uint32_t kFileMustExist = 0x1000;
constexpr uint32_t kPathMustExist = 0x0800;
constexpr char kFilter[] = "Kestrova Query Files (*.dbq)|*.dbq|All Files (*.*)|*.*|||";

// The remote path the user chose; empty when the dialog was cancelled.
CString ChooseRemoteFile() {
  char file[256] = "";
  char fileTitle[257] = "";
  const CString title = TransferString(kServerDialogTitle);
  // The filter goes as the call's text, so the record carries none.
  OPENFILENAME record{};
  record.lStructSize = sizeof record;
  record.nFilterIndex = 1;
  // The record holds bare pointers to the two buffers and to the title, so these locals must stay
  // alive until the dialog call returns.
  record.lpstrFile = file;
  record.nMaxFile = sizeof file;
  record.lpstrFileTitle = fileTitle;
  record.nMaxFileTitle = sizeof fileTitle;
  record.lpstrTitle = title;
  record.Flags = kFileMustExist | kPathMustExist;
  if (PromptRemoteFileName(1, &record, nullptr, 0, kDialogHelp, kFilter) == 0) return CString();
  // Forces a terminator into the last of the 256 bytes, so building the CString stays inside the
  // buffer whatever the dialog wrote.
  file[sizeof file - 1] = '\0';
  return CString(file);
}

}  // namespace

QueryFileOutcome ReadServerQueryFile(DulSelectStatement& statement, CString& text, QWidget* window) {
  const CString remote = ChooseRemoteFile();
  if (remote.IsEmpty()) return QueryFileOutcome::Discarded;
  // A named object, so the file is deleted only when the function returns, after ReadQueryFile has
  // finished with the path.
  const TemporaryCopy copy(TemporaryFolder(), remote);
  if (copy.Path().IsEmpty()) {
    CString message;
    message.Format(TransferString(kCopyNotMade), (LPCTSTR)remote);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return QueryFileOutcome::Discarded;
  }
  char entry[21] = "";
  if (OpenRemoteFile(remote, copy.Path(), nullptr, nullptr, entry, nullptr) == 0) return QueryFileOutcome::Discarded;
  return ReadQueryFile(copy.Path(), statement, text, window);
}
