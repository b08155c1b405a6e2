/*
 * Supplies the resources and the logging classes that the document/view tests run on. The tables
 * at the top are registered as the program's resource module when the application object is first
 * asked for, so menus, toolbars and the form are found by id. The documents, views and frames
 * append to one shared log when they are called, and the two static switches of TestDocument make
 * it refuse an opening or a closing.
 */
#include "TestDocument.h"

#include <CCreateContext.h>
#include <CDataExchange.h>
#include <KvResourceModule.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <iterator>

namespace {

#define KV_COUNT(array) static_cast<int>(std::size(array))

// The first number is the depth: a 0 entry heads a popup and the 1 entries after it are its items.
// Toolbar items are flat, all at 0.
const KvResMenuItem kFrameItems[] = {{0, 0, "&File"}, {1, kFrameCommand, "&Frame"}, {1, kDisabledCommand, "&Off"}};
const KvResMenuItem kChildItems[] = {{0, 0, "&Edit"}, {1, kViewCommand, "&View"}, {1, kDocumentCommand, "&Document"}};
const KvResMenuItem kToolbarItems[] = {{0, kFrameCommand, "Frame"}, {0, kDisabledCommand, "Off"}};
// The toolbar is found by name, not by number, hence id 0; the menus have a number and no name.
const KvResMenu kMenus[] = {{kTestFrameMenu, nullptr, kFrameItems, KV_COUNT(kFrameItems)},
                            {kTestChildMenu, nullptr, kChildItems, KV_COUNT(kChildItems)},
                            {0, "Toolbar100", kToolbarItems, KV_COUNT(kToolbarItems)}};
const KvResControlText kFormTexts[] = {{kFormNameLabel, "&Name:"}};
const KvResDialog kDialogs[] = {{kTestForm, "Form", kFormTexts, KV_COUNT(kFormTexts)}};
const KvResourcePart kPart = {.menus = kMenus, .menuCount = KV_COUNT(kMenus), .dialogs = kDialogs,
                              .dialogCount = KV_COUNT(kDialogs)};
// The list of parts has no count and ends at the null.
const KvResourcePart* const kParts[] = {&kPart, nullptr};
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

// Runs on over all tests and is not reset, so tests compare with a view's m_number and not with
// fixed numbers.
int g_views = 0;

}  // namespace

QApplication* DocViewTestApp() {
  // The lambda runs once, on the first call. QApplication keeps references to argc and argv, so
  // they are static, as is the module, which stays registered for the whole run. The application
  // object is not deleted.
  static QApplication* app = [] {
    static int argc = 1;
    static char name[] = "kvdocview_tests";
    static char* argv[] = {name, nullptr};
    auto* made = new QApplication(argc, argv);
    static KvResourceModule program(&kTable, "kvdocview_tests");
    KvResources::SetProgramModule(&program);
    return made;
  }();
  return app;
}

std::vector<QString>& Seen() {
  static std::vector<QString> seen;
  return seen;
}

IMPLEMENT_DYNCREATE(TestDocument, CDocument)

bool TestDocument::s_refuseOpen = false;
bool TestDocument::s_keepOpen = false;

TestDocument::~TestDocument() { Seen().push_back("document deleted"); }

BOOL TestDocument::OnOpenDocument(const char* pathName) {
  // Logged before the switch is looked at, so a refused opening leaves an entry too.
  Seen().push_back(QString("document opened ") + pathName);
  return s_refuseOpen ? FALSE : CDocument::OnOpenDocument(pathName);
}

BOOL TestDocument::SaveModified() {
  Seen().push_back("document asked");
  return s_keepOpen ? FALSE : TRUE;
}

BOOL TestDocument::OnCommand(UINT id) {
  if (id != kDocumentCommand) return FALSE;
  Seen().push_back("document command");
  return TRUE;
}

// -1 hands the question on to the next in the route; 0 would end it as disabled.
int TestDocument::OnUpdateCommand(UINT id) { return id == kDocumentCommand ? 1 : -1; }

IMPLEMENT_DYNCREATE(TestView, CView)

TestView::TestView() : m_number(++g_views) {}

void TestView::OnInitialUpdate() {
  Seen().push_back(QString("view %1 initial").arg(m_number));
  CView::OnInitialUpdate();
}

// Does not call the base class, so an update is logged but asks for no repaint.
void TestView::OnUpdate(CView* sender, LPARAM hint, CObject*) {
  Seen().push_back(QString("view %1 update %2").arg(m_number).arg(hint));
}

BOOL TestView::OnCommand(UINT id) {
  if (id != kViewCommand) return FALSE;
  Seen().push_back(QString("view %1 command").arg(m_number));
  return TRUE;
}

int TestView::OnUpdateCommand(UINT id) { return id == kViewCommand ? 1 : -1; }

IMPLEMENT_DYNCREATE(TestSplitFrame, CMDIChildWnd)

BOOL TestSplitFrame::OnCreateClient(CCreateContext* context) {
  if (!m_splitter.CreateStatic(this, 2, 1)) return FALSE;
  // Dividing first drops the remainder: a height of 605 gives 100 * 2 = 200. In a vertical
  // splitter the height alone counts.
  const QSize size(width() / 6 * 2, height() / 6 * 2);
  if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(TestView), size, context) ||
      !m_splitter.CreateView(1, 0, RUNTIME_CLASS(TestView), QSize(0, 0), context))
    return FALSE;
  // The splitter is a member that also becomes a Qt child. It is destroyed with the members,
  // before the QWidget base deletes its children, and leaves the child list then, so it is not
  // deleted twice.
  setCentralWidget(&m_splitter);
  return TRUE;
}

BOOL TestSplitFrame::OnCommand(UINT id) {
  // Takes kViewCommand as well, so that a wrong order of routing would show up as a second "child
  // command".
  if (id != kViewCommand && id != kFrameCommand) return FALSE;
  Seen().push_back("child command");
  return TRUE;
}

int TestSplitFrame::OnUpdateCommand(UINT id) { return id == kFrameCommand ? 1 : -1; }

IMPLEMENT_DYNCREATE(TestFormView, CFormView)

TestFormView::TestFormView() : CFormView(kTestForm), m_edit(KvControl<QLineEdit>(this, kFormName)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, kFormNameLabel));
  layout->addWidget(m_edit);
}

// One call serves both directions; pDX decides whether m_name fills the edit or is filled from it.
void TestFormView::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, kFormName, m_name); }

BOOL TestMainFrame::OnCommand(UINT id) {
  if (id != kFrameCommand && id != kDisabledCommand) return FALSE;
  // A "disabled command" entry would mean that a command was run although its update answered 0.
  Seen().push_back(id == kFrameCommand ? "frame command" : "disabled command");
  return TRUE;
}

int TestMainFrame::OnUpdateCommand(UINT id) {
  if (id == kFrameCommand) return 1;
  return id == kDisabledCommand ? 0 : -1;
}
