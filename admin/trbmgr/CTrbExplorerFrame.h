#pragma once
// The console's explorer: the context menus of the analysis-server objects,
// the commands on OLAP database definitions with their busy state, and the
// Delete key on profiles, favourites and OLAP databases.
#include <CAdmExplorerFrame.h>
#include <PelEntryPoints.h>

class CTrbExplorerFrame : public CAdmExplorerFrame {
public:
  explicit CTrbExplorerFrame(PelMainFrame* mainFrame) : CAdmExplorerFrame(mainFrame) {}
  BOOL OnCreateClient() override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;
  // The Delete key in either view; true when it was taken.
  bool OnDeleteKey();
  // The views' keys: Delete is the frame's, and never reaches the view.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The OLAP command of id: its enabling test, status text and action.
  struct OlapCommand {
    UINT id;
    BOOL single;
    int kind;  // 0 database class, 1 database, 2 database of the first kind
    UINT status;
    PelEntryPoints::OlapAction PelEntryPoints::*action;
  };
  static const OlapCommand* FindOlapCommand(UINT id);
  BOOL OlapSelection(const OlapCommand& command);
  void RunOlapCommand(const OlapCommand& command);
  void DeleteKindsOf(const KvlListItemArray& items);
};
