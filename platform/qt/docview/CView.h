#pragma once
// A view: a window that shows a document in a frame. The template's frame
// makes it from its run-time class, attaches it to the document and calls
// OnInitialUpdate before it first shows; UpdateAllViews reaches OnUpdate.
#include "KvDocViewExport.h"

#include <KvWinTypes.h>
#include <mfc/CObject.h>

#include <QWidget>

class CDocument;
class CMDIChildWnd;

class KV_DOCVIEW_EXPORT CView : public QWidget, public CObject {
  DECLARE_DYNAMIC(CView)

public:
  explicit CView(QWidget* parent = nullptr);
  // Leaves its document.
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // The child frame the view sits in (through splitters), null when none.
  CMDIChildWnd* GetParentFrame() const;

  // Once, before the view first shows: by default OnUpdate(nullptr, 0, nullptr).
  virtual void OnInitialUpdate();
  // The document changed; by default the view repaints.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  // The view became (activate TRUE) or stopped being its frame's active view.
  virtual void OnActivateView(BOOL activate, CView* activeView, CView* deactiveView) {}

  // Commands: the active view is asked first; -1 from the update means not
  // this view's, 0 disabled, 1 enabled.
  virtual BOOL OnCommand(UINT id) { return FALSE; }
  virtual int OnUpdateCommand(UINT id) { return -1; }

private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};
