/*
 * Routes the main frame's hooks and commands to the functions installed in PelEntries(). Each hook
 * tests its entry first and does nothing when it is null, so a hook may be called even though its
 * command is disabled. The quick sheets share one path: a number from 0 to 7 picks a table row,
 * which becomes the request given to a single entry. Opening an explorer and running the wizard
 * chooser are done here directly, and the chooser is given an explorer to work with whenever one
 * can be had.
 */
#include "CTrbMainFrame.h"

#include "CTrbExplorerFrame.h"

#include <KvResourceModule.h>
#include <PelTexts.h>
#include <PelWizardChooserDlg.h>

namespace {

// The two words are string ids whose texts are put into the prompt. A check of 4 marks the rows
// that also need the alias editor.
struct QuickSheetRow {
  int sheet;
  UINT caption;
  UINT objectWord;
  UINT purposeWord;
  int check;
  UINT bitmap;
};

// The eight quick sheets in the order of their hooks and commands.
constexpr QuickSheetRow kQuickSheets[] = {
    {0, 0, 15019, 15040, 1, 0},   {1, 0, 15020, 15040, 1, 0},   {2, 0, 15021, 15040, 1, 0},
    {1, 0, 15020, 15039, 2, 3021}, {3, 0, 15022, 15040, 0, 0},  {0, 131, 15019, 15041, 4, 0},
    {1, 132, 15020, 15041, 4, 0}, {2, 133, 15021, 15041, 4, 0},
};
// Runs parallel to kQuickSheets, so both must change together: 15832 is at position 5 and means
// row 5, sheet 0 with caption 131. 15831 is left out because it has an entry of its own.
constexpr UINT kQuickCommands[] = {15826, 15827, 15828, 15829, 15830, 15832, 15833, 15834};
// The position is the kind handed to the profile sheet, so 15882 means kind 3; reordering the ids
// would open other sheets.
constexpr UINT kProfileSheetCommands[] = {15835, 15836, 15837, 15882};

QString Lower(UINT id) { return KvResources::LoadString(id).toLower(); }

// A template, so that it takes entries of different types as long as they compare with nullptr.
template <typename Entry>
int Enabled(Entry entry) {
  return entry != nullptr ? 1 : 0;
}

}  // namespace

PelQuickSheetRequest CTrbMainFrame::QuickSheetRequest(int n) const {
  // n is not checked and must be 0 to 7. Rows 1 and 3 both open sheet 1: row 3 differs in its
  // purpose word, 15039 for 15040, in check 2 for 1, and in having bitmap 3021.
  const QuickSheetRow& row = kQuickSheets[n];
  PelQuickSheetRequest request;
  request.sheet = row.sheet;
  request.captionId = row.caption;
  const QString object = Lower(row.objectWord);
  // The object word fills the first and third places of the prompt, the purpose word the second.
  // Giving all three in one call replaces them in one pass, so a % sign inside a word is not taken
  // for a place.
  request.prompt = KvResources::LoadString(kPelQuickPrompt).arg(object, Lower(row.purposeWord), object).toUtf8().constData();
  request.check = row.check;
  request.bitmapId = row.bitmap;
  request.item = m_pDatasourceItem;
  return request;
}

void CTrbMainFrame::RunQuickSheet(int n) {
  // The request is built only when there is an entry to take it.
  if (PelEntries().quickSheet != nullptr) PelEntries().quickSheet(this, QuickSheetRequest(n));
}

CAdmExplorerFrame* CTrbMainFrame::FirstExplorer() const {
  for (PelChildFrame* child : ChildFrames())
    if (auto* explorer = dynamic_cast<CAdmExplorerFrame*>(child)) return explorer;
  // Null means that no explorer is open; RunWizards then opens one.
  return nullptr;
}

void CTrbMainFrame::NotifyExplorers(LPARAM arg) {
  // The argument must carry a data source item's pointer or 0, since it is cast back unchecked.
  // Every open explorer is told, not just the active one.
  for (PelChildFrame* child : ChildFrames())
    if (auto* explorer = dynamic_cast<CAdmExplorerFrame*>(child))
      explorer->RefreshProfiles(reinterpret_cast<KvlDatasourceListItem*>(arg));
}

CAdmExplorerFrame* CTrbMainFrame::OpenExplorer() {
  // Asked before the new explorer is made, so that the new frame has no part in the answer.
  const bool maximized = ShouldMaximizeFrames() != 0;
  auto* explorer = new CTrbExplorerFrame(this);
  if (!explorer->Create(KvResources::LoadString(kPelExplorerTitle), maximized)) {
    delete explorer;
    return nullptr;
  }
  // The root is expanded first; the selection then moves on from it to the current data source.
  explorer->TreeView()->SelectRootAndExpand();
  explorer->TreeView()->SelectCurrentDatasource();
  return explorer;
}

void CTrbMainFrame::RunWizards() {
  CAdmExplorerFrame* explorer = FirstExplorer();
  // Opening can fail as well, so explorer may still be null below, and the chooser then runs
  // without one.
  if (explorer == nullptr) explorer = OpenExplorer();
  PelWizardChooserDlg chooser(this);
  chooser.m_pDatasourceItem = m_pDatasourceItem;
  chooser.m_pExplorerFrame = explorer;
  // Keeps the tree's selection visible while the chooser has the focus. It is set to FALSE
  // afterwards whatever it was before, and explorer must outlive the dialog for that.
  if (explorer != nullptr) explorer->TreeView()->SetShowSelectionAlways(TRUE);
  chooser.DoModal();
  if (explorer != nullptr) explorer->TreeView()->SetShowSelectionAlways(FALSE);
}

void CTrbMainFrame::ImportAliases() {
  // The address is passed, not the item, so the entry can change the frame's current data source.
  // ImportSecurity and the query resource sheet do the same.
  if (PelEntries().importAliases) PelEntries().importAliases(this, &m_pDatasourceItem);
}

void CTrbMainFrame::ImportSecurity() {
  if (PelEntries().importSecurity) PelEntries().importSecurity(this, &m_pDatasourceItem);
}

void CTrbMainFrame::OpenSecurityEditor(KvlDatasourceListItem* item, const KvlListItemArray& items) {
  // The data source is the caller's here, as in the other editors, and not the frame's current
  // one.
  if (PelEntries().securityEditor) PelEntries().securityEditor(this, item, items);
}

void CTrbMainFrame::OpenRowSecurityEditor(KvlDatasourceListItem* item, const KvlListItemArray& items) {
  if (PelEntries().rowSecurityEditor) PelEntries().rowSecurityEditor(this, item, items);
}

void CTrbMainFrame::OpenAliasEditor(KvlDatasourceListItem* item, const KvlListItemArray& show,
                                    const KvlListItemArray& select) {
  if (PelEntries().aliasEditor) PelEntries().aliasEditor(this, item, show, select);
}

void CTrbMainFrame::OpenResourceEditor(KvlDatasourceListItem* item, KvlListItem* application) {
  if (PelEntries().resourceEditor) PelEntries().resourceEditor(this, item, application);
}

// Writes a whole method: name is the hook, entry the member of PelEntries() it calls. A new hook
// also needs its declaration in the class.
#define KV_PROFILE_HOOK(name, entry)                                                                       \
  void CTrbMainFrame::name(KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) { \
    if (PelEntries().entry) PelEntries().entry(this, item, object, wait);                                  \
  }
KV_PROFILE_HOOK(ChangeProfile, changeProfile)
KV_PROFILE_HOOK(CreateGroupProfile, createGroupProfile)
KV_PROFILE_HOOK(CreateUserProfile, createUserProfile)
KV_PROFILE_HOOK(CopyProfile, copyProfile)
#undef KV_PROFILE_HOOK
#define KV_PROFILES_HOOK(name, entry)                                                                      \
  void CTrbMainFrame::name(KvlDatasourceListItem* item, const KvlListItemArray& profiles,                  \
                           KvlWaitCallBackData* wait) {                                                    \
    if (PelEntries().entry) PelEntries().entry(this, item, profiles, wait);                                \
  }
KV_PROFILES_HOOK(DeleteProfiles, deleteProfiles)
KV_PROFILES_HOOK(ManageGroupMembers, manageGroupMembers)
#undef KV_PROFILES_HOOK

BOOL CTrbMainFrame::OnCommand(UINT id) {
  // Handled even when the entry is null, so the base class does not see this id. The quick sheet
  // ids are not matched in this method and go on to it.
  if (id == 15831) {
    if (PelEntries().queryResourceSheet) PelEntries().queryResourceSheet(this, &m_pDatasourceItem);
    return TRUE;
  }
  // The bound must equal the length of kProfileSheetCommands.
  for (int kind = 0; kind < 4; ++kind)
    if (kProfileSheetCommands[kind] == id) {
      if (PelEntries().quickProfileSheet) PelEntries().quickProfileSheet(this, m_pDatasourceItem, kind);
      return TRUE;
    }
  return PelMainFrame::OnCommand(id);
}

int CTrbMainFrame::OnUpdateCommand(UINT id) {
  const PelEntryPoints& entries = PelEntries();
  if (id == 15821) return Enabled(entries.importAliases);
  if (id == 15822) return Enabled(entries.importSecurity);
  if (id == 15831) return Enabled(entries.queryResourceSheet);
  // 15833 is found at n = 6, whose check is 4, so it needs both quickSheet and aliasEditor; 15827
  // at n = 1 needs quickSheet alone.
  for (int n = 0; n < 8; ++n)
    if (kQuickCommands[n] == id) {
      // The last three hand their objects to the alias editor.
      const bool aliases = kQuickSheets[n].check == 4;
      return Enabled(entries.quickSheet) && (!aliases || entries.aliasEditor != nullptr) ? 1 : 0;
    }
  // One entry serves all four kinds, so the position does not matter here as it does in OnCommand.
  for (UINT command : kProfileSheetCommands)
    if (command == id) return Enabled(entries.quickProfileSheet);
  return PelMainFrame::OnUpdateCommand(id);
}
