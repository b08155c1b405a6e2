// The application's recent-file list: made from the profile, kept there after
// each change, and its entries' commands.
#include "KvlWinApp.h"

#include "KvlRecentFileList.h"

namespace {

// The entry of that text, ignoring case; -1 when none.
int FindEntry(const KvlRecentFileList& list, const CString& text) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (!list[i].IsEmpty() && list[i].CompareNoCase(text) == 0) return i;
  return -1;
}

}  // namespace

void KvlWinApp::LoadStdProfileSettings(UINT maxMRU) {
  m_pRecentFileList = std::make_unique<KvlRecentFileList>(static_cast<int>(maxMRU));
  m_pRecentFileList->ReadList();
}

void KvlWinApp::AddToRecentFileList(const char* pathName) {
  if (m_pRecentFileList == nullptr || pathName == nullptr || *pathName == '\0') return;
  m_pRecentFileList->Add(pathName);
  m_pRecentFileList->WriteList();
}

BOOL KvlWinApp::OnOpenRecentFile(UINT id) {
  if (OnUpdateRecentFile(id) < 0) return FALSE;
  if (OnUpdateRecentFile(id) == 0) return TRUE;
  // The list may change while the document opens: the entry is found again
  // by its text afterwards.
  const CString name = (*m_pRecentFileList)[static_cast<int>(id - ID_FILE_MRU_FILE1)];
  if (OpenRecentDocument(name)) {
    AddToRecentFileList(name);
    return TRUE;
  }
  const int index = FindEntry(*m_pRecentFileList, name);
  if (index >= 0) {
    m_pRecentFileList->Remove(index);
    m_pRecentFileList->WriteList();
  }
  return TRUE;
}

int KvlWinApp::OnUpdateRecentFile(UINT id) const {
  if (m_pRecentFileList == nullptr || id < ID_FILE_MRU_FILE1 ||
      id >= ID_FILE_MRU_FILE1 + static_cast<UINT>(m_pRecentFileList->GetSize()))
    return -1;
  return (*m_pRecentFileList)[static_cast<int>(id - ID_FILE_MRU_FILE1)].IsEmpty() ? 0 : 1;
}
