#pragma once
// The console's main frame: every hook opens the explorer, an editor, a
// quick sheet, a profile sheet, an import sheet or a wizard through the
// console's entry points; commands without their entry are disabled.
#include <PelEntryPoints.h>
#include <PelMainFrame.h>

class CTrbMainFrame : public PelMainFrame {
public:
  UINT GetToolBarId() const override { return 128; }
  UINT GetMenuId() const override { return 128; }
  UINT GetCommonMenuId() const override { return 172; }
  UINT GetSecondCommonMenuId() const override { return 168; }
  void NotifyExplorers(LPARAM arg) override;
  void ImportAliases() override;
  void ImportSecurity() override;
  CAdmExplorerFrame* OpenExplorer() override;
  void OpenSecurityEditor(KvlDatasourceListItem* item, const KvlListItemArray& items) override;
  void OpenRowSecurityEditor(KvlDatasourceListItem* item, const KvlListItemArray& items) override;
  void OpenAliasEditor(KvlDatasourceListItem* item, const KvlListItemArray& show,
                       const KvlListItemArray& select) override;
  void OpenResourceEditor(KvlDatasourceListItem* item, KvlListItem* application) override;
  void ChangeProfile(KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) override;
  void CreateGroupProfile(KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) override;
  void CreateUserProfile(KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) override;
  void CopyProfile(KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) override;
  void DeleteProfiles(KvlDatasourceListItem* item, const KvlListItemArray& profiles,
                      KvlWaitCallBackData* wait) override;
  void ManageGroupMembers(KvlDatasourceListItem* item, const KvlListItemArray& profiles,
                          KvlWaitCallBackData* wait) override;
  void RunWizards() override;
  void QuickLibrarySecurity() override { RunQuickSheet(0); }
  void QuickTableSecurity() override { RunQuickSheet(1); }
  void QuickColumnSecurity() override { RunQuickSheet(2); }
  void QuickTableSecurityNoCheck() override { RunQuickSheet(3); }
  void QuickApplicationSecurity() override { RunQuickSheet(4); }
  void QuickLibraryAliases() override { RunQuickSheet(5); }
  void QuickTableAliases() override { RunQuickSheet(6); }
  void QuickColumnAliases() override { RunQuickSheet(7); }
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  // The sheet, caption, prompt, check and picture of quick sheet n (0 to 7,
  // in the order of the hooks).
  PelQuickSheetRequest QuickSheetRequest(int n) const;

private:
  void RunQuickSheet(int n);
  CAdmExplorerFrame* FirstExplorer() const;
};
