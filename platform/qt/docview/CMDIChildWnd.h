#pragma once
// An MDI child frame: one window of a document inside the main frame's MDI
// area, with its views (one by default, or what OnCreateClient makes), the
// active view, its menu while it is active, and the document's closing.
#include "KvDocViewExport.h"

#include <KvWinTypes.h>
#include <mfc/CObject.h>

#include <QMainWindow>
#include <QPointer>
#include <vector>

class CCreateContext;
class CDocument;
class CMDIFrameWnd;
class CView;
class QMdiSubWindow;

class KV_DOCVIEW_EXPORT CMDIChildWnd : public QMainWindow, public CObject {
  DECLARE_DYNCREATE(CMDIChildWnd)

public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  // Makes the views (OnCreateClient) and joins the main frame's MDI area,
  // hidden; resourceId names the menu shown while the child is active.
  virtual BOOL LoadFrame(UINT resourceId, CMDIFrameWnd* mainFrame, CCreateContext* context);
  // By default one view of the context's class fills the frame.
  virtual BOOL OnCreateClient(CCreateContext* context);
  // A view of the context's class under parent, attached to the context's
  // document; null when the class makes no view.
  static CView* CreateView(CCreateContext* context, QWidget* parent);

  CView* GetActiveView() const { return m_pViewActive; }
  // The frame's views, in the order they were made.
  std::vector<CView*> Views() const;
  void SetActiveView(CView* view, BOOL notify = TRUE);
  CDocument* GetActiveDocument() const;
  CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
  UINT GetMenuId() const { return m_nMenuId; }
  QMdiSubWindow* SubWindow() const;

  // Every view of the frame gets OnInitialUpdate; the first becomes the
  // active one when none is; visible shows and activates the frame.
  void InitialUpdateFrame(CDocument* document, BOOL visible);
  void MDIActivate();
  // Closes the frame for its document, asking nothing.
  void DestroyFrame();

  // Commands: the active view, the document, then the frame itself.
  BOOL RouteCommand(UINT id);
  int RouteUpdateCommand(UINT id);
  virtual BOOL OnCommand(UINT id) { return FALSE; }
  virtual int OnUpdateCommand(UINT id) { return -1; }

protected:
  // The document's CanCloseFrame decides; the last frame closes the document.
  void closeEvent(QCloseEvent* event) override;

private:
  void OnFocusChanged(QWidget* now);
  void DetachViews(CDocument* document);

  std::vector<QPointer<CView>> m_views;
  CView* m_pViewActive = nullptr;
  CMDIFrameWnd* m_pMDIFrame = nullptr;
  UINT m_nMenuId = 0;
  bool m_destroying = false;
};
