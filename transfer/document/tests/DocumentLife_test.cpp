// The life of a definition document on the host stand-in: Save, Save As
// (new, over another, cancelled, refused), Rename read back on another
// connection, the question on closing and the commands' enable rule.
#include "CRenameDefinitionDlg.h"
#include "CSaveAsDefinitionDlg.h"
#include "HostDocument.h"
#include "TransferTestApp.h"

#include <QLineEdit>

namespace {

using Def = CTransferDefinition;

// Follows a definition from its first save to the closing of its document and compares the
// document's state with the rows the host really holds. SetUp prepares a definition with both
// connections and a target table, SaveAs and StoreFirst drive the modal dialog, and Stored reads
// the catalog row by object id. Most results turn on the definition's change bits and not on the
// document's modified flag. Answers to dialogs and messages have to be in place before the command
// that raises them.
class DocumentLife : public HostDocument {
protected:
  void SetUp() override {
    HostDocument::SetUp();
    // A skip in the base SetUp ends only that function, so it has to be asked for here before the
    // host is used.
    if (IsSkipped()) return;
    // A target table of each test's own.
    static int tests = 0;
    // The counter is static and outlives the fixture, which is built anew for each test: the
    // tables are LIFE1, LIFE2 and so on.
    PrepareToSave("SELECT code, amount FROM orders", ("LIFE" + std::to_string(++tests)).c_str());
  }
  // Saves under the name through Save As (a stored name replaced when asked).
  void SaveAs(const char* name) {
    // The answers last as long as this object, so it must live until OnFileSaveAs has returned. A
    // null name cancels the dialog.
    ModalAnswers answers([name](QWidget* window) {
      auto* dialog = dynamic_cast<CSaveAsDefinitionDlg*>(window);
      if (dialog == nullptr) return;
      if (name == nullptr) return (void)dialog->OnCommand(IDCANCEL, 0);
      window->findChild<QLineEdit*>("1138")->setText(name);
      dialog->OnCommand(IDOK, 0);
    });
    m_doc->OnFileSaveAs();
  }
  static std::vector<std::string> Stored(long id) {
    // A row comes back with its columns joined by "|", so an enabled definition ends in "|1".
    return HostRows("SELECT OBJECTNAME, ENABLED FROM KESTROVA.OBINST WHERE OBJECTID = " + std::to_string(id));
  }
  long StoreFirst(const char* name) {
    SaveAs(name);
    // The first save has to succeed, or the id returned would mean nothing to the caller; the log
    // is shown if it does not.
    EXPECT_FALSE(m_doc->m_bNeverSaved) << Log();
    return Definition().m_nObjectId;
  }
};

TEST_F(DocumentLife, SaveOfANeverSavedDefinitionSavesAs) {
  m_doc->SetModifiedFlag(TRUE);
  ModalAnswers answers([](QWidget* window) {
    // The plain Save is expected to open the Save As dialog, as there is no stored object to write
    // to yet.
    if (auto* dialog = dynamic_cast<CSaveAsDefinitionDlg*>(window)) {
      window->findChild<QLineEdit*>("1138")->setText("Orders copy");
      dialog->OnCommand(IDOK, 0);
    }
  });
  m_doc->OnFileSave();
  EXPECT_FALSE(m_doc->m_bNeverSaved) << Log();
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(m_doc->GetPathName(), CString("Orders copy"));
  EXPECT_EQ(Stored(Definition().m_nObjectId), (std::vector<std::string>{"Orders copy|1"}));
  EXPECT_FALSE(Definition().HasUnsavedChanges());
}

TEST_F(DocumentLife, SaveAsTakesANewObjectOrTheOneItReplaces) {
  const long first = StoreFirst("Orders first");
  // Put in by hand to show that a new object does not inherit the sets of the one it was copied
  // from.
  Definition().m_strContainers = "Nightly";
  // A new name: a new object, in no set.
  SaveAs("O'Brien's orders");
  const long second = Definition().m_nObjectId;
  EXPECT_NE(second, first);
  EXPECT_TRUE(Definition().m_strContainers.IsEmpty());
  EXPECT_EQ(Stored(second), (std::vector<std::string>{"O'Brien's orders|1"}));
  // A stored name, replaced: its object.
  AnswerMessages({IDYES});
  SaveAs("Orders first");
  // Replacing takes over the id of the stored object instead of adding a second one under the same
  // name. The object saved in between must keep its row.
  EXPECT_EQ(Definition().m_nObjectId, first);
  EXPECT_EQ(m_doc->GetPathName(), CString("Orders first"));
  EXPECT_EQ(Stored(first), (std::vector<std::string>{"Orders first|1"}));
  EXPECT_EQ(Stored(second), (std::vector<std::string>{"O'Brien's orders|1"}));
}

TEST_F(DocumentLife, ACancelledOrRefusedSaveAsChangesNothing) {
  const long id = StoreFirst("Orders kept");
  Definition().m_strContainers = "Nightly";
  // Gives the final Save something to write, since a definition without change bits is not sent.
  Definition().m_nDefFlags |= Def::ControlChanged;
  m_doc->SetModifiedFlag(TRUE);
  SaveAs(nullptr);
  EXPECT_EQ(Definition().m_nObjectId, id);
  EXPECT_EQ(Definition().m_strName, CString("Orders kept"));
  // The host refuses the new object's row: the old identity comes back, so
  // the next Save writes the definition it was.
  RefuseNext("OBINST", "INSERT");
  SaveAs("x'; DELETE FROM OBINST --");
  EXPECT_EQ(Definition().m_nObjectId, id);
  EXPECT_EQ(Definition().m_strName, CString("Orders kept"));
  EXPECT_EQ(Definition().m_strContainers, CString("Nightly"));
  // A New flag left over from the failed attempt would make the next Save insert a row instead of
  // updating the one with this id.
  EXPECT_EQ(Definition().m_nFlags & CCatalogObject::New, 0);
  EXPECT_EQ(m_doc->GetPathName(), CString("Orders kept"));
  EXPECT_TRUE(m_doc->IsModified());
  const std::vector<QString> messages = TakeMessages();
  // Stops the test here when there is no message, as back() on an empty vector is undefined.
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Attempt to save definition failed.");
  m_doc->OnFileSave();
  EXPECT_EQ(Stored(id), (std::vector<std::string>{"Orders kept|1"})) << Log();
  // No row may be left under the refused name; the doubled apostrophe in the pattern stands for
  // one.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KESTROVA.OBINST WHERE OBJECTNAME LIKE 'x''%'"),
            (std::vector<std::string>{"0"}));
}

TEST_F(DocumentLife, SaveWithoutChangeBitsSendsNothing) {
  const long id = StoreFirst("Orders unchanged");
  // Changes the row behind the document's back. A Save that wrote anything would bring the old
  // name back, so the changed name proves that nothing was sent.
  RunOnHost("UPDATE KESTROVA.OBINST SET OBJECTNAME = 'Changed elsewhere' WHERE OBJECTID = " + std::to_string(id));
  m_doc->SetModifiedFlag(TRUE);
  m_doc->OnFileSave();
  EXPECT_EQ(Stored(id), (std::vector<std::string>{"Changed elsewhere|1"}));
  // The flag set above stays as well, since nothing was saved that could clear it.
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(DocumentLife, RenameIsReadBackOnAnotherConnection) {
  const long id = StoreFirst("Orders before");
  struct Case {
    // The cases build on each other: the name of 129 characters is refused, so the row must still
    // hold the name from the case before.
    std::string name;
    const char* stored;
  } cases[] = {{"O'Brien", "O'Brien"}, {"a\tb", "a\tb"}, {std::string(129, 'R'), "a\tb"}};
  for (const Case& c : cases) {
    ModalAnswers answers([&](QWidget* window) {
      auto* dialog = dynamic_cast<CRenameDefinitionDlg*>(window);
      if (dialog == nullptr) return;
      window->findChild<QLineEdit*>("1179")->setText(QString::fromStdString(c.name));
      dialog->OnCommand(IDOK, 0);
      // A name too long keeps the dialog open with its message.
      if (dialog->isVisible()) dialog->OnCommand(IDCANCEL, 0);
    });
    m_doc->OnFileRename();
    EXPECT_EQ(Stored(id), (std::vector<std::string>{std::string(c.stored) + "|1"})) << c.name.size();
    // The document's title has to follow the stored name, also when the rename was refused.
    EXPECT_EQ(std::string(m_doc->GetPathName()), c.stored);
  }
  // Only the name that is too long brings up a message; the two good ones pass silently.
  EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_F(DocumentLife, ClosingAsksOnlyWithChangeBits) {
  StoreFirst("Orders closing");
  // Cancel keeps the document open; Yes saves it and lets it close.
  Definition().m_nDefFlags |= Def::ControlChanged;
  // The answers are used in order, one for each SaveModified call below.
  AnswerMessages({IDCANCEL, IDYES});
  EXPECT_FALSE(m_doc->SaveModified());
  // Checked with ASSERT because the next call needs the definition still to be there.
  ASSERT_NE(m_doc->GetDefinition(), nullptr);
  EXPECT_TRUE(m_doc->SaveModified()) << Log();
  // A document that may close has let go of its definition, which is why the loop below sets a new
  // one each time.
  EXPECT_EQ(m_doc->GetDefinition(), nullptr);
  EXPECT_EQ(TakeMessages(), (std::vector<QString>{"Save changes to Orders closing?", "Save changes to Orders closing?"}));
  // Without change bits nobody is asked, whatever the modified flag; No
  // closes without saving.
  struct Case {
    int bits;
    size_t asked;
  } cases[] = {{0, 0}, {Def::LabelsChanged, 1}};
  // The modified flag is set in both cases, so the difference in questions comes from the bits
  // alone.
  for (const Case& c : cases) {
    m_doc->SetDefinition(new CTransferDefinition);
    Definition().m_nDefFlags |= c.bits;
    m_doc->SetModifiedFlag(TRUE);
    AnswerMessages({IDNO});
    EXPECT_TRUE(m_doc->SaveModified()) << c.bits;
    EXPECT_EQ(TakeMessages().size(), c.asked) << c.bits;
    EXPECT_EQ(m_doc->GetDefinition(), nullptr);
  }
}

TEST_F(DocumentLife, SaveIsEnabledOnlyWithBothDataSources) {
  EXPECT_EQ(m_doc->OnUpdateCommand(CTransferDoc::ID_FILE_SAVE), 1);
  EXPECT_EQ(m_doc->OnUpdateCommand(CTransferDoc::ID_FILE_SAVE_AS), 1);
  // TRUE forgets the source. Rename stays enabled, as it is not tied to both data sources.
  m_doc->ForgetDataSource(TRUE);
  EXPECT_EQ(m_doc->OnUpdateCommand(CTransferDoc::ID_FILE_SAVE), 0);
  EXPECT_EQ(m_doc->OnUpdateCommand(CTransferDoc::ID_FILE_SAVE_AS), 0);
  EXPECT_EQ(m_doc->OnUpdateCommand(CTransferDoc::ID_FILE_RENAME), 1);
  // The source is connected again first, so that the last check depends on the missing target
  // alone.
  ASSERT_TRUE(ConnectSide("Transfer Sqlite", TRUE));
  m_doc->ForgetDataSource(FALSE);
  EXPECT_EQ(m_doc->OnUpdateCommand(CTransferDoc::ID_FILE_SAVE), 0);
}

}  // namespace
