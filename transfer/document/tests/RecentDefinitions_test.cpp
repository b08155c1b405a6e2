// The editor's recent-file list on the host stand-in: a definition saved under
// a new name or renamed heads the list and opens again from the File menu,
// the list outlives the program's start, and a name the server no longer
// holds gives the open error and leaves the list.
#include "CMainFrame.h"
#include "CRenameDefinitionDlg.h"
#include "CSaveAsDefinitionDlg.h"
#include "HostDocument.h"
#include "TransferTestApp.h"

#include <CMultiDocTemplate.h>
#include <KvProfile.h>
#include <KvlRecentFileList.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

using RecentNames = std::vector<std::string>;

class RecentDefinitions : public HostDocument {
protected:
  void SetUp() override {
    HostDocument::SetUp();
    if (IsSkipped()) return;
    for (const char* entry : {"File1", "File2", "File3", "File4"}) KvProfile::RemoveEntry("Recent File List", entry);
    m_app->LoadStdProfileSettings(4);
    // A definition from the host to the host: its servers are what a saved
    // definition names when it opens again.
    Definition().m_nDefFlags |= CTransferDefinition::Loading;
    ASSERT_TRUE(ConnectSide("Transfer Source", TRUE));
    ASSERT_TRUE(ConnectSide("Transfer Source", FALSE));
    {
      ModalAnswers answers(DriverWindow);
      m_doc->LoadSourceStatement("SELECT CUSTNO, NAME FROM CUSTOMERS", FALSE);
    }
    static int tests = 0;
    Definition().m_strTgtOwner = "DOCLIB";
    Definition().m_strTgtTable = ("RECENT" + std::to_string(++tests)).c_str();
    Definition().SetTargetColumns(Definition().m_colsSource);
    Definition().m_nDefFlags &= ~(CTransferDefinition::Loading | CTransferDefinition::kUnsaved);
    Definition().m_nDefFlags |= CTransferDefinition::RecreateTarget;
    m_doc->m_bNeverSaved = TRUE;
    TakeMessages();
  }
  void SaveAs(const char* name) {
    ModalAnswers answers([name](QWidget* window) {
      if (auto* dialog = dynamic_cast<CSaveAsDefinitionDlg*>(window)) {
        window->findChild<QLineEdit*>("1138")->setText(name);
        dialog->OnCommand(IDOK, 0);
      }
    });
    m_doc->OnFileSaveAs();
    ASSERT_FALSE(m_doc->m_bNeverSaved) << Log();
  }
  void Rename(const char* name) {
    ModalAnswers answers([name](QWidget* window) {
      if (auto* dialog = dynamic_cast<CRenameDefinitionDlg*>(window)) {
        window->findChild<QLineEdit*>("1179")->setText(name);
        dialog->OnCommand(IDOK, 0);
      }
    });
    m_doc->OnFileRename();
  }
  // The list as the program's profile keeps it, most recent first.
  static RecentNames Stored() {
    RecentNames names;
    for (const char* entry : {"File1", "File2", "File3", "File4"}) {
      const QString name = KvProfile::GetString("Recent File List", entry);
      if (!name.isEmpty()) names.push_back(name.toStdString());
    }
    return names;
  }
  // The main frame's File menu as it shows: its item texts.
  QMenu* FileMenu() {
    QMenu* file = m_app->MainFrame()->menuBar()->actions().value(0)->menu();
    if (file != nullptr) emit file->aboutToShow();
    return file;
  }
  RecentNames FileMenuTexts() {
    RecentNames texts;
    for (const QAction* action : FileMenu()->actions())
      if (!action->isSeparator()) texts.push_back(action->text().toStdString());
    return texts;
  }
  QAction* Item(const std::string& text) {
    for (QAction* action : FileMenu()->actions())
      if (action->text().toStdString() == text) return action;
    ADD_FAILURE() << "no item " << text;
    return nullptr;
  }
  // Chooses the File menu's item of that text, the driver's windows answered.
  void Choose(const std::string& text) {
    ModalAnswers answers(DriverWindow);
    if (QAction* item = Item(text)) item->trigger();
  }
  size_t OpenDocuments() const { return m_app->GetDocTemplate()->GetDocuments().size(); }
};

TEST_F(RecentDefinitions, ASavedOrRenamedNameHeadsTheListAndOpensFromTheFileMenu) {
  EXPECT_EQ(FileMenuTexts(), (RecentNames{"&New\tCtrl+N", "Definition &From SQL...", "&Open...\tCtrl+O",
                                    "&Delete...\tCtrl+D", "Control &Server...", "Recent File", "E&xit"}));
  ASSERT_NE(Item("Recent File"), nullptr);
  EXPECT_FALSE(Item("Recent File")->isEnabled());
  SaveAs("Recent orders");
  const long id = Definition().m_nObjectId;
  Rename("O'Brien & Co");
  EXPECT_EQ(Stored(), (RecentNames{"O'Brien & Co", "Recent orders"}));
  const RecentNames texts = FileMenuTexts();
  EXPECT_EQ(RecentNames(texts.begin() + 5, texts.end()), (RecentNames{"&1 O'Brien && Co", "&2 Recent orders", "E&xit"}));

  Choose("&1 O'Brien && Co");
  CTransferDoc* opened = m_app->FindOpenDefinition("O'Brien & Co");
  ASSERT_NE(opened, nullptr) << Log();
  ASSERT_NE(opened->GetDefinition(), nullptr);
  EXPECT_EQ(opened->GetDefinition()->m_nObjectId, id);
  EXPECT_EQ(opened->GetPathName(), CString("O'Brien & Co"));
  EXPECT_FALSE(opened->m_bNeverSaved);
  EXPECT_NE(opened->SourceDataSource(), nullptr);
  EXPECT_NE(opened->TargetDataSource(), nullptr);
  EXPECT_TRUE(TakeMessages().empty());
  // Chosen again, the open document is shown, not a second one made.
  Choose("&1 O'Brien && Co");
  EXPECT_EQ(OpenDocuments(), 1u);
  EXPECT_EQ(Stored(), (RecentNames{"O'Brien & Co", "Recent orders"}));
  opened->OnCloseDocument();
}

TEST_F(RecentDefinitions, TheListOutlivesAStartAndANameTheServerNoLongerHoldsLeavesIt) {
  SaveAs("Recent kept");
  SaveAs("Recent gone");
  const long gone = Definition().m_nObjectId;
  m_doc.reset();
  Exit();
  Connect();
  ASSERT_NE(m_app->GetRecentFileList(), nullptr);
  EXPECT_EQ((*m_app->GetRecentFileList())[0], CString("Recent gone"));
  EXPECT_EQ((*m_app->GetRecentFileList())[1], CString("Recent kept"));

  ASSERT_TRUE(RunOnHost("DELETE FROM KESTROVA.OBINST WHERE OBJECTID = " + std::to_string(gone)));
  Choose("&1 Recent gone");
  EXPECT_EQ(TakeMessages(), (std::vector<QString>{"Unable to open Recent gone."}));
  EXPECT_EQ(OpenDocuments(), 0u);
  EXPECT_EQ(Stored(), (RecentNames{"Recent kept"}));
  const RecentNames texts = FileMenuTexts();
  EXPECT_EQ(RecentNames(texts.begin() + 5, texts.end()), (RecentNames{"&1 Recent kept", "E&xit"}));
}

}  // namespace
