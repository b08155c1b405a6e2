// The main frame's commands: routing to the active child, the hooks, and
// the enabling of menu and toolbar entries.
#include "PelChildFrame.h"
#include "PelEntryPoints.h"
#include "PelMainFrame.h"
#include "PelWinApp.h"

#include <KvResourceModule.h>
#include <KvWindowMessage.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {

// The quick sheets' commands, in the order of their hooks.
constexpr UINT kQuickCommands[] = {15826, 15827, 15828, 15829, 15830, 15832, 15833, 15834};
// These are enabled at all times; OnCommand maps them to help contexts.
constexpr UINT kHelpCommands[] = {57667, 57669, 57670, 57671};

bool IsOneOf(UINT id, const UINT* first, const UINT* last) { return std::find(first, last, id) != last; }

}  // namespace

// Menu and toolbar commands arrive as window messages with the command id in WParam. Result 0 and
// true mark the message as handled; other events take Qt's normal path.
bool PelMainFrame::event(QEvent* event) {
  if (auto* message = KvWindowMessage::From(event); message && message->Message() == KV_WM_COMMAND) {
    RouteCommand(static_cast<UINT>(message->WParam()));
    message->SetResult(0);
    return true;
  }
  return QMainWindow::event(event);
}

// The enabled test is repeated here because a command can arrive without passing through a greyed
// action. The child gets the command first and the frame only when the child declines it.
// Afterwards both toolbars are refreshed, and the active child is fetched again because the
// command may have closed or switched it.
void PelMainFrame::RouteCommand(UINT id) {
  if (!IsCommandEnabled(id)) return;
  PelChildFrame* child = ActiveChildFrame();
  if (child == nullptr || !child->OnCommand(id)) OnCommand(id);
  if (QToolBar* bar = findChild<QToolBar*>(QString::number(GetToolBarId()))) UpdateCommandUI(bar->actions());
  if (PelChildFrame* active = ActiveChildFrame()) active->UpdateToolBar();
}

// A child's 0 is final and disables the command even if the frame would allow it; only a negative
// answer passes the question on. A command that neither knows is disabled, since the frame's -1 is
// not above 0.
BOOL PelMainFrame::IsCommandEnabled(UINT id) {
  if (PelChildFrame* child = ActiveChildFrame()) {
    const int answer = child->OnUpdateCommand(id);
    if (answer >= 0) return answer;
  }
  return OnUpdateCommand(id) > 0 ? TRUE : FALSE;
}

// Entries without a command id and entries that open a submenu keep their state.
void PelMainFrame::UpdateCommandUI(const QList<QAction*>& actions) {
  for (QAction* action : actions)
    if (const UINT id = KvMenuCommand(action); id != 0 && action->menu() == nullptr)
      action->setEnabled(IsCommandEnabled(id));
}

BOOL PelMainFrame::OnCommand(UINT id) {
  // This table runs parallel to kQuickCommands, so a change to one needs the same change in the
  // other. The ids skip 15831: 15832 is at index 5 and so calls QuickLibraryAliases. The calls are
  // virtual and reach the derived frame's hooks.
  void (PelMainFrame::*const quick[])() = {
      &PelMainFrame::QuickLibrarySecurity, &PelMainFrame::QuickTableSecurity, &PelMainFrame::QuickColumnSecurity,
      &PelMainFrame::QuickTableSecurityNoCheck, &PelMainFrame::QuickApplicationSecurity,
      &PelMainFrame::QuickLibraryAliases, &PelMainFrame::QuickTableAliases, &PelMainFrame::QuickColumnAliases};
  for (size_t i = 0; i < std::size(kQuickCommands); ++i)
    if (kQuickCommands[i] == id) {
      (this->*quick[i])();
      return TRUE;
    }
  switch (id) {
    case 15819: RunWizards(); return TRUE;
    case 15821: ImportAliases(); return TRUE;
    case 15822: ImportSecurity(); return TRUE;
    case 15823: OpenExplorer(); return TRUE;
    case 15824: PelGetApp()->CreateMainFrame(); return TRUE;
    case 15838: ShowPreferences(); return TRUE;
    // The answer is dropped: if a child refuses, it and those after it simply stay open.
    case 15842: CloseAllChildFrames(); return TRUE;
    // The context is 81429, the command form described at ShowHelp.
    case 15893: ShowHelp(65536 + 15893); return TRUE;
    case 57664: PelGetApp()->OnAppAbout(); return TRUE;
    case 57669: ShowHelp(131072 + 0); return TRUE;
    case 57667:
    case 57670:
    case 57671: ShowHelp(0); return TRUE;
    default: return OnReportCommand(id);
  }
}

int PelMainFrame::OnUpdateCommand(UINT id) {
  if (IsOneOf(id, std::begin(kQuickCommands), std::end(kQuickCommands)) ||
      IsOneOf(id, std::begin(kHelpCommands), std::end(kHelpCommands)))
    return 1;
  switch (id) {
    // The wizards are the one entry in this switch whose state depends on a run-time test.
    case 15819: return PelAnyWizardAvailable() ? 1 : 0;
    case 15821: case 15822: case 15823: case 15824: case 15838: case 15842: case 15893: case 57664:
      return 1;
    default: return OnUpdateReportCommand(id);
  }
}
