// Saving a definition on the host stand-in: the time-stamp marker in every
// member of the stored statement and never left in the document's, and each
// question of a save with what its answers store.
#include "CValidationSummaryDlg.h"
#include "HostDocument.h"
#include "TransferTestApp.h"

namespace {

using Def = CTransferDefinition;

constexpr const char kMarker[] = "'1962-09-22-06.12.18.243036'";

// The search resumes one character past each hit, so overlapping occurrences count as well: "aa"
// is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class DocumentStore : public HostDocument {
protected:
  // A skip in the base SetUp returns only from the base, and no document exists then, so the flag
  // is tested before anything touches the definition.
  void SetUp() override {
    HostDocument::SetUp();
    if (IsSkipped()) return;
    static int tests = 0;
    m_table = "STORE" + std::to_string(++tests);
    PrepareToSave("SELECT code, amount FROM orders UNION SELECT code, amount FROM lines", m_table.c_str());
    Definition().m_strName = m_table.c_str();
  }
  std::vector<std::string> StoredRows() {
    return HostRows("SELECT OBJECTID, ENABLED FROM KESTROVA.OBINST WHERE OBJECTNAME = " + Literal(m_table));
  }
  std::vector<std::string> TargetTables() {
    return HostRows("SELECT TABLE_NAME FROM QSYS2.SYSTABLES WHERE TABLE_SCHEMA = 'DOCLIB' AND TABLE_NAME = " +
                    Literal(m_table));
  }
  std::string m_table;
};

// The marker belongs only to the stored text. Copies of the SELECT and of the main statement are
// taken before the save and compared afterwards, which shows that the document got its own text
// back.
TEST_F(DocumentStore, EveryMemberOfTheStoredStatementCarriesTheMarker) {
  ASSERT_TRUE(Definition().m_nDefFlags & Def::StampTargetRows);
  const std::string select = SelectText();
  const CString main = Definition().m_stmtMain.m_strSql;
  ASSERT_TRUE(m_doc->StoreDefinition()) << Log();
  const std::vector<std::string> stored = HostRows("SELECT SQL_STMT FROM KESTROVA.STMTDEF WHERE RUNMODE = 0 AND OBJECTID = " +
                                                   std::to_string(Definition().m_nObjectId));
  ASSERT_EQ(stored.size(), 1u);
  // The UNION from SetUp has two SELECT members, so two markers are expected.
  EXPECT_EQ(Count(stored[0], kMarker), 2u) << stored[0];
  EXPECT_EQ(SelectText(), select);
  EXPECT_EQ(Definition().m_stmtMain.m_strSql, main);
  EXPECT_EQ(StoredRows().size(), 1u);
}

// The cases share one document, so each refused save must leave it fit for the next attempt; the
// statement copies are therefore taken once, before the loop. An incompatible column brings up the
// summary window, which the handler cancels, so that case uses no message answers and expects no
// messages. The other two are stopped by their final IDNO.
TEST_F(DocumentStore, AStopAtAnyQuestionWritesNothingAndKeepsTheStatement) {
  const std::string select = SelectText();
  const CString main = Definition().m_stmtMain.m_strSql;
  struct Case {
    const char* what;
    const char* owner;
    bool incompatible;
    std::vector<int> answers;
    size_t messages;
  } cases[] = {
      {"the summary cancelled", "DOCLIB", true, {}, 0},
      {"no target names", "", false, {IDNO}, 1},
      {"a library that is missing", "NOSUCHLIB", false, {IDNO, IDOK, IDNO}, 3},
  };
  for (const Case& c : cases) {
    Definition().m_strTgtOwner = c.owner;
    CTargetColumnArray columns = Definition().m_colsSource;
    if (c.incompatible) columns[0]->m_nSqlType = 4;  // an integer for a character column
    Definition().SetTargetColumns(columns);
    ModalAnswers answers([](QWidget* window) {
      if (auto* summary = dynamic_cast<CValidationSummaryDlg*>(window)) summary->OnCommand(IDCANCEL, 0);
    });
    AnswerMessages(c.answers);
    EXPECT_FALSE(m_doc->StoreDefinition()) << c.what;
    EXPECT_EQ(TakeMessages().size(), c.messages) << c.what;
    EXPECT_EQ(StoredRows(), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(SelectText(), select) << c.what;
    EXPECT_EQ(Definition().m_stmtMain.m_strSql, main) << c.what;
  }
  // Checked once after the loop, as no case may have created the table in DOCLIB.
  EXPECT_EQ(TargetTables(), std::vector<std::string>{});
}

// With Yes to the questions the save succeeds even though the target table could not be made. The
// definition is stored, but switched off.
TEST_F(DocumentStore, SavedInSpiteOfMissingNamesItIsStoredDisabled) {
  Definition().m_strTgtOwner.Empty();
  AnswerMessages({IDYES, IDYES});
  EXPECT_TRUE(m_doc->StoreDefinition()) << Log();
  const std::vector<QString> messages = TakeMessages();
  // The names, the table that cannot be made without an owner, the target.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "The following errors occurred while validating the definition.\r\n\nTarget Owner and Target "
                         "Table must be specified before saving a definition!\r\n\r\nDo you want to ignore these "
                         "errors and save the definition?\r\n\r\nNOTE: If you do save the definition it will be "
                         "disabled until it is saved again without errors.");
  EXPECT_TRUE(messages[1].startsWith("Unable to create target table <STORE"));
  EXPECT_TRUE(messages[2].contains("Unable to complete one or more of the following operations on the target table"));
  const std::vector<std::string> stored = StoredRows();
  ASSERT_EQ(stored.size(), 1u);
  // A row reads as OBJECTID|ENABLED. The id differs from run to run, so only the part from the bar
  // on is compared: "17|0" gives "|0", meaning disabled.
  EXPECT_EQ(stored[0].substr(stored[0].find('|')), "|0");
}

TEST_F(DocumentStore, TheSameTableAsSourceAndTargetIsAskedAbout) {
  ASSERT_FALSE(Definition().m_sourceTables.empty());
  // Server, owner and table are all taken from the source's first table, so the target names
  // exactly the same table.
  const CSourceTableRef source = Definition().m_sourceTables[0];
  Definition().m_strTgtServer = source.m_strServer;
  Definition().m_strTgtOwner = source.m_strOwner;
  Definition().m_strTgtTable = source.m_strTable;
  AnswerMessages({IDNO});
  EXPECT_FALSE(m_doc->StoreDefinition());
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains("The same table must not be referenced in the Source and Target descriptions."));
  EXPECT_EQ(StoredRows(), std::vector<std::string>{});
}

TEST_F(DocumentStore, ACatalogFailureIsShownAndTheDocumentStaysModified) {
  // PrepareToSave left this TRUE; cleared, the document counts as saved before when OnFileSave
  // runs.
  m_doc->m_bNeverSaved = FALSE;
  m_doc->SetModifiedFlag(TRUE);
  Definition().m_nDefFlags |= Def::ControlChanged;
  // The refusal must be set up before the save, since it hits the next INSERT into DEFCTRL.
  RefuseNext("DEFCTRL", "INSERT");
  m_doc->OnFileSave();
  const std::vector<QString> messages = TakeMessages();
  ASSERT_FALSE(messages.empty());
  // Other messages may come first, so only the last one is compared.
  EXPECT_EQ(messages.back(), "Attempt to save definition failed.");
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_TRUE(Definition().HasUnsavedChanges());
  // The refused INSERT was on another table, yet no OBINST row may remain under this name.
  EXPECT_EQ(StoredRows(), std::vector<std::string>{});
}

}  // namespace
