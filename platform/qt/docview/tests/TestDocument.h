#pragma once
// The documents, views and frames of the document/view tests: a document that
// counts what reached it, a view that counts its updates and answers one
// command, a frame split in two views, and a form view over a test template.
#include <CDocument.h>
#include <CFormView.h>
#include <CMDIChildWnd.h>
#include <CMDIFrameWnd.h>
#include <CSplitterWnd.h>

#include <QString>
#include <vector>

class QApplication;
class QLineEdit;

// Resource ids of the tests: the frames' menus and the form's template.
enum : unsigned {
  kTestFrameMenu = 100, kTestChildMenu = 502, kTestForm = 300, kFormNameLabel = 3001, kFormName = 3002,
  kViewCommand = 40001, kDocumentCommand = 40002, kFrameCommand = 40003, kDisabledCommand = 40004,
};

QApplication* DocViewTestApp();

// What the tests' objects saw, in order ("view 1 initial", "document closed" ...).
std::vector<QString>& Seen();

class TestDocument : public CDocument {
  DECLARE_DYNCREATE(TestDocument)

public:
  ~TestDocument() override;
  BOOL OnOpenDocument(const char* pathName) override;
  BOOL SaveModified() override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  static bool s_refuseOpen;  // OnOpenDocument fails
  static bool s_keepOpen;    // SaveModified keeps the last frame
};

class TestView : public CView {
  DECLARE_DYNCREATE(TestView)

public:
  TestView();
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;
  int m_number;
};

// Two views of the document, one above the other: a third and two thirds.
class TestSplitFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(TestSplitFrame)

public:
  BOOL OnCreateClient(CCreateContext* context) override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;
  CSplitterWnd m_splitter;
};

class TestFormView : public CFormView {
  DECLARE_DYNCREATE(TestFormView)

public:
  TestFormView();
  void DoDataExchange(CDataExchange* pDX) override;
  CString m_name = "first";
  QLineEdit* m_edit;
};

class TestMainFrame : public CMDIFrameWnd {
public:
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;
};
