/*
 * Sets up the main frame's bars and title, and passes commands and their states on to the
 * application object. An event filter on the whole Qt application picks out F1 for context help.
 * Closing asks the child frames one by one, and one refusal keeps the program open.
 */
#include "CMainFrame.h"
#include "TransferTexts.h"

#include "CTransferApp.h"
#include "TransferSettings.h"

#include <KvResourceModule.h>
#include <KvlShowCommonHelp.h>
#include <CMDIChildWnd.h>
#include <KvlRecentFileList.h>
#include <KvlWindowPlacement.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>

namespace {

const UINT kIndicators[] = {59137, 59138, 59139};  // CAP, NUM, SCRL

}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

CMainFrame::CMainFrame() { qApp->installEventFilter(this); }

BOOL CMainFrame::OnCreate() {
  KvlRestoreFrame(this, TransferSettings::kFramePlacement, TransferSettings::kFrame);
  m_toolBar = CreateToolBar(IDR_MAINFRAME);
  if (m_toolBar == nullptr) return FALSE;
  m_toolBar->setObjectName("toolbar");
  std::vector<QByteArray> texts;
  // The byte arrays stay in the vector because the status bar call is given raw pointers into
  // them.
  for (UINT id : kIndicators) texts.push_back(KvResources::LoadString(id).toUtf8());
  CreateStatusBar({texts[0].constData(), texts[1].constData(), texts[2].constData()});
  SetMessageText(IDS_READY);
  SetControlServerTitle("");
  UpdateToolBars();
  return TRUE;
}

void CMainFrame::SetControlServerTitle(const char* name) {
  const QString product = TransferText(IDS_APP_TITLE);
  const QString title = (name == nullptr || *name == '\0') ? product : QString::fromUtf8(name) + " - " + product;
  SetTitle(title.toUtf8().constData());
}

void CMainFrame::SetBusy(BOOL busy) {
  // A flag and not a count: one FALSE ends the busy state however many TRUE calls came before.
  m_nBusy = busy ? 1 : 0;
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

BOOL CMainFrame::OnCommand(UINT id) {
  CTransferApp* app = TransferApp();
  return app != nullptr && app->OnCommand(id);
}

int CMainFrame::OnUpdateCommand(UINT id) {
  CTransferApp* app = TransferApp();
  // Answers -1 without an application, the same value it gives for an id it does not know.
  return app == nullptr ? -1 : app->OnUpdateCommand(id);
}

void CMainFrame::OnInitMenuPopup(QMenu* popup) {
  CTransferApp* app = TransferApp();
  if (app != nullptr && app->GetRecentFileList() != nullptr)
    app->GetRecentFileList()->UpdateMenu(popup, CTransferApp::ID_FILE_MRU_FILE1, this);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Saved before the children are asked, so the placement is kept even when one of them refuses.
  KvlSaveWindowRestoreState(this, TransferSettings::kFramePlacement, TransferSettings::kFrame);
  for (CMDIChildWnd* child : GetChildFrames())
    if (!child->close()) {
      // The loop stops at the first refusal; children closed before it stay closed.
      event->ignore();
      return;
    }
  event->accept();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets the event go on to its receiver, which matters because this filter sees
  // the events of the whole application.
  if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // An open menu is a window of its own, so it would fail the first test and is let through by
  // type. Widgets in other windows, such as dialogs, keep their F1.
  if (widget == nullptr || (widget->window() != this && qobject_cast<QMenu*>(widget) == nullptr)) return false;
  OnContextHelp(watched);
  return true;
}

// The help of the command whose menu item is highlighted, else the help's
// contents.
void CMainFrame::OnContextHelp(QObject* watched) {
  auto* menu = qobject_cast<QMenu*>(watched);
  const UINT command = menu != nullptr && menu->activeAction() != nullptr ? KvMenuCommand(menu->activeAction()) : 0;
  KvlShowCommonHelp(this, command);
}
