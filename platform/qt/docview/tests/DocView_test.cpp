// Documents opened by a template in MDI frames: their views, updates,
// titles, commands and closing; the static splitter; the form view.
#include "TestDocument.h"

#include <CCreateContext.h>
#include <CMultiDocTemplate.h>
#include <CView.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a shown main frame and an empty log. A test picks its frame and view classes
// through UseTemplate, acts on the documents and compares Seen() with the exact calls expected.
class DocView : public ::testing::Test {
protected:
  void SetUp() override {
    DocViewTestApp();
    m_frame = std::make_unique<TestMainFrame>();
    ASSERT_TRUE(m_frame->LoadFrame(kTestFrameMenu));
    m_frame->SetTitle("Main");
    m_frame->resize(900, 800);
    m_frame->show();
    // The log and the two switches are static and outlive a test, so they are reset here, the log
    // last so that nothing from building the frame stays in it.
    Seen().clear();
    TestDocument::s_refuseOpen = false;
    TestDocument::s_keepOpen = false;
  }
  void TearDown() override {
    // A document that still refuses to close must not hold up the teardown. The template goes
    // while the main frame that holds its child windows still exists.
    TestDocument::s_keepOpen = false;
    m_template.reset();
    m_frame.reset();
  }
  void UseTemplate(CRuntimeClass* frame, CRuntimeClass* view) {
    m_template = std::make_unique<CMultiDocTemplate>(kTestChildMenu, RUNTIME_CLASS(TestDocument), frame, view);
  }
  // Reads the main frame's bar, which shows the active child's menu (&Edit) while a document is
  // open and its own (&File) when none is.
  QStringList MenuTitles() const {
    QStringList titles;
    for (QAction* action : m_frame->menuBar()->actions()) titles << action->text();
    return titles;
  }
  // Qt deletes a closed MDI window later, from the event loop.
  void Settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::unique_ptr<TestMainFrame> m_frame;
  std::unique_ptr<CMultiDocTemplate> m_template;
};

// Follows one opening through to the titles, the merged menu and the log, then checks that a new
// title reaches both windows.
TEST_F(DocView, OpeningMakesTheDocumentItsFrameAndAnInitialisedActiveView) {
  UseTemplate(RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(TestView));
  CDocument* document = m_template->OpenDocumentFile("Alpha");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetTitle(), "Alpha");
  // The name is matched without regard to case: ALPHA finds Alpha.
  EXPECT_EQ(m_template->FindDocument("ALPHA"), document);
  EXPECT_EQ(m_template->FindDocument("Beta"), nullptr);
  CMDIChildWnd* child = m_frame->MDIGetActive();
  ASSERT_NE(child, nullptr);
  ASSERT_NE(child->GetActiveView(), nullptr);
  EXPECT_EQ(child->GetActiveDocument(), document);
  EXPECT_EQ(child->GetActiveView()->GetParentFrame(), child);
  EXPECT_EQ(m_frame->windowTitle(), "Main - Alpha");
  EXPECT_EQ(MenuTitles(), QStringList{"&Edit"});
  const auto* view = static_cast<TestView*>(child->GetActiveView());
  // One opening gives three entries: TestView logs the initial update, then the base class calls
  // OnUpdate with hint 0, which logs the third.
  EXPECT_EQ(Seen(), (std::vector<QString>{"document opened Alpha", QString("view %1 initial").arg(view->m_number),
                                          QString("view %1 update 0").arg(view->m_number)}));

  document->SetTitle("Renamed");
  EXPECT_EQ(child->windowTitle(), "Renamed");
  EXPECT_EQ(m_frame->windowTitle(), "Main - Renamed");
}

TEST_F(DocView, ANewDocumentHasNoNameAndARefusedOneLeavesNothingOpen) {
  UseTemplate(RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(TestView));
  CDocument* fresh = m_template->OpenDocumentFile(nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->GetPathName().IsEmpty());
  // An untitled document adds nothing to the main title, not even the dash.
  EXPECT_EQ(m_frame->windowTitle(), "Main");

  // OnOpenDocument now returns FALSE, so the template has to undo what it made for the document.
  // Settle lets pending deletions run before the frames are counted; the untitled document and its
  // frame must remain.
  TestDocument::s_refuseOpen = true;
  EXPECT_EQ(m_template->OpenDocumentFile("Refused"), nullptr);
  Settle();
  EXPECT_EQ(m_template->GetDocuments(), std::vector<CDocument*>{fresh});
  EXPECT_EQ(m_frame->GetChildFrames().size(), 1u);
}

TEST_F(DocView, UpdatesReachEveryViewButTheSender) {
  UseTemplate(RUNTIME_CLASS(TestSplitFrame), RUNTIME_CLASS(TestView));
  CDocument* document = m_template->OpenDocumentFile("Split");
  ASSERT_EQ(document->GetViews().size(), 2u);
  auto* top = static_cast<TestView*>(document->GetViews()[0]);
  auto* bottom = static_cast<TestView*>(document->GetViews()[1]);
  // On opening, the upper pane's view is the active one.
  EXPECT_EQ(m_frame->MDIGetActive()->GetActiveView(), top);
  Seen().clear();
  // The sender is skipped, so hint 7 is logged by the bottom view alone. The log was cleared first
  // because opening leaves entries from both views.
  document->UpdateAllViews(top, 7);
  EXPECT_EQ(Seen(), std::vector<QString>{QString("view %1 update 7").arg(bottom->m_number)});
}

TEST_F(DocView, TheStaticSplitterStartsItsFirstPaneAtTheSizeAsked) {
  UseTemplate(RUNTIME_CLASS(TestSplitFrame), RUNTIME_CLASS(TestView));
  // TestSplitFrame asks for height / 6 * 2 in whole numbers: 600 gives 200, and 605 also gives 100
  // * 2 = 200. Both rounds therefore expect the same top pane.
  for (int height : {600, 605}) {
    // The frame is built by hand rather than by OpenDocumentFile, so that it has a known height
    // before LoadFrame has the panes made from it.
    auto* frame = new TestSplitFrame;
    frame->resize(400, height);
    CDocument* document = m_template->CreateNewDocument();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(TestView);
    context.m_pCurrentDoc = document;
    ASSERT_TRUE(frame->LoadFrame(kTestChildMenu, m_frame.get(), &context));
    m_template->InitialUpdateFrame(frame, document);
    frame->SubWindow()->resize(420, 700);
    EXPECT_EQ(frame->m_splitter.GetPane(0, 0)->height(), 200) << height;
    // The bottom pane asked for 0 and gets the rest. That depends on the title bar, menu and
    // handle heights of the style, so a lower bound is checked.
    EXPECT_GT(frame->m_splitter.GetPane(1, 0)->height(), 300) << height;
    // Column 1 lies outside a 2 x 1 grid, so the lookup gives null instead of the pane of row 1.
    EXPECT_EQ(frame->m_splitter.GetPane(1, 1), nullptr);
  }
  CSplitterWnd grid;
  EXPECT_FALSE(grid.CreateStatic(nullptr, 2, 2));
}

// Closes the same window twice, with the document first refusing in SaveModified and then
// agreeing. The refusal must leave the document listed; the second close must remove it, its frame
// and its menu.
TEST_F(DocView, TheLastFrameClosesOnlyWhenTheDocumentAgrees) {
  UseTemplate(RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(TestView));
  m_template->OpenDocumentFile("Kept");
  CMDIChildWnd* child = m_frame->MDIGetActive();
  TestDocument::s_keepOpen = true;
  Seen().clear();
  EXPECT_FALSE(child->SubWindow()->close());
  EXPECT_EQ(Seen(), std::vector<QString>{"document asked"});
  EXPECT_EQ(m_template->GetDocuments().size(), 1u);

  TestDocument::s_keepOpen = false;
  Seen().clear();
  EXPECT_TRUE(child->SubWindow()->close());
  // Deletions are put off to the event loop, so they are run before the log and the lists are
  // read.
  Settle();
  EXPECT_EQ(Seen(), (std::vector<QString>{"document asked", "document deleted"}));
  EXPECT_TRUE(m_template->GetDocuments().empty());
  EXPECT_TRUE(m_frame->GetChildFrames().empty());
  EXPECT_EQ(MenuTitles(), QStringList{"&File"});
  EXPECT_EQ(m_frame->windowTitle(), "Main");
}

TEST_F(DocView, ClosingTheDocumentClosesAllItsFramesWithoutAsking) {
  UseTemplate(RUNTIME_CLASS(TestSplitFrame), RUNTIME_CLASS(TestView));
  m_template->OpenDocumentFile("One");
  m_template->OpenDocumentFile("Two");
  Seen().clear();
  m_template->CloseAllDocuments();
  Settle();
  // Two entries for four views, as the two views of a split frame share one document. No "document
  // asked" appears: this way of closing does not go through SaveModified.
  EXPECT_EQ(Seen(), (std::vector<QString>{"document deleted", "document deleted"}));
  EXPECT_TRUE(m_frame->GetChildFrames().empty());
}

TEST_F(DocView, CommandsGoToTheActiveViewThenTheDocumentThenTheFrames) {
  UseTemplate(RUNTIME_CLASS(TestSplitFrame), RUNTIME_CLASS(TestView));
  CDocument* document = m_template->OpenDocumentFile("Routed");
  auto* bottom = static_cast<TestView*>(document->GetViews()[1]);
  // Makes the lower view active, so that the number in the log shows the command followed the
  // active view and not the first one.
  m_frame->MDIGetActive()->SetActiveView(bottom);
  Seen().clear();
  // The split frame would also take kViewCommand, but the view gets it first. Likewise the child
  // frame takes kFrameCommand before the main frame can. kDisabledCommand logs nothing: the main
  // frame's update answers 0, so its OnCommand is not reached.
  for (UINT id : {kViewCommand, kDocumentCommand, kFrameCommand, kDisabledCommand}) m_frame->RouteCommand(id);
  EXPECT_EQ(Seen(), (std::vector<QString>{QString("view %1 command").arg(bottom->m_number), "document command",
                                          "child command"}));

  m_template->CloseAllDocuments();
  Settle();
  Seen().clear();
  // With no child frame left, the same command falls through to the main frame.
  m_frame->RouteCommand(kFrameCommand);
  EXPECT_EQ(Seen(), std::vector<QString>{"frame command"});
}

// Needs no template: with no document open, the main frame alone answers for the two buttons, 1
// for the first and 0 for the second.
TEST_F(DocView, ButtonsAreEnabledByTheirCommands) {
  // Id 100 finds the resource named Toolbar100; 999 below has none and gives null.
  QToolBar* bar = m_frame->CreateToolBar(kTestFrameMenu);
  ASSERT_NE(bar, nullptr);
  m_frame->UpdateToolBars();
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_TRUE(bar->actions()[0]->isEnabled());
  EXPECT_FALSE(bar->actions()[1]->isEnabled());
  EXPECT_EQ(m_frame->CreateToolBar(999), nullptr);
}

// Checks both directions of the data exchange: opening puts m_name into the edit, and
// UpdateData(TRUE) brings the edited text back. The label must get its text from the dialog
// resource and have the edit as its buddy, which makes the &N shortcut focus it.
TEST_F(DocView, AFormViewTakesItsTemplateTextsAndLoadsItsMembers) {
  UseTemplate(RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(TestFormView));
  CDocument* document = m_template->OpenDocumentFile("Form");
  auto* form = static_cast<TestFormView*>(document->GetViews()[0]);
  EXPECT_EQ(form->m_edit->text(), "first");
  auto* label = form->GetDlgItem<QLabel>(kFormNameLabel);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "&Name:");
  EXPECT_EQ(label->buddy(), form->m_edit);
  form->m_edit->setText("second");
  EXPECT_TRUE(form->UpdateData(TRUE));
  EXPECT_EQ(form->m_name, "second");
}

}  // namespace
