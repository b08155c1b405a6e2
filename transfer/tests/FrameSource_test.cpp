// The frame's source commands on a SQLite source: the query builder's
// sheet (wizard or not, its page, its row limit, OK and Cancel, the repeat
// after a declined column question), a UNION's placeholder columns, and the
// SELECT edited as text up to its longest formatted length.
#include "CGridView.h"
#include "CSampleGridWnd.h"
#include "CSourceDefinitionSheet.h"
#include "DefinitionEdits.h"
#include "FrameFixture.h"
#include "PreferenceProfile.h"
#include "SourceSheetRules.h"
#include "TransferSettings.h"

#include <DulCatalogInfoComboBox.h>
#include <DulFromClause.h>
#include <KvlExpressionDialog.h>
#include <KvlSortPage.h>
#include <KvlTablesPage.h>
#include <mfc/Arrays.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QPushButton* Button(QWidget* window, int id) { return window->findChild<QPushButton*>(QString::number(id)); }

TEST(SourceSheetRules, WizardRowLimitAndPlaceHolderPositions) {
  const struct {
    bool isNew, empty;
    const char* setting;
    bool wizard;
  } wizards[] = {{true, true, "yes", true},  {true, true, "No", false},  {true, false, "Yes", false},
                 {false, true, "Yes", false}, {true, true, "Yess", false}};
  for (const auto& c : wizards)
    EXPECT_EQ(SourceSheetIsWizard(c.isNew, c.empty, c.setting), c.wizard) << c.isNew << c.empty << c.setting;
  EXPECT_EQ(SheetRowLimit(-1), 0);
  EXPECT_EQ(SheetRowLimit(40), 40);

  const struct {
    long stored, sheet;
    int flags;
    long limit;
    bool changed;
  } limits[] = {{-1, 0, 0, -1, false},
                {-1, 25, 0, 25, true},
                {25, 0, 0, -1, true},
                {25, -3, 0, -1, true},
                {25, 25, 0, 25, false},
                {-1, 10, CTransferDefinition::Loading, 10, false}};
  for (const auto& c : limits) {
    CTransferDefinition definition;
    definition.m_nRowLimit = c.stored;
    definition.m_nDefFlags = c.flags;
    TakeRowLimit(definition, c.sheet);
    EXPECT_EQ(definition.m_nRowLimit, c.limit) << c.stored << " " << c.sheet;
    EXPECT_EQ((definition.m_nDefFlags & CTransferDefinition::ControlChanged) != 0, c.changed) << c.stored << " " << c.sheet;
  }
  CUIntArray positions;
  EXPECT_EQ(PlaceHolderList(positions), CString(""));
  positions.Add(2);
  positions.Add(11);
  EXPECT_EQ(PlaceHolderList(positions), CString("'2','11'"));
}

class FrameSource : public FrameFixture {
protected:
  void TearDown() override {
    WriteSetting(TransferSettings::kPreferences, TransferSettings::kAlwaysUseWizard, "Yes");
    FrameFixture::TearDown();
  }
  static CString SourceText(CTransferFrame* frame) { return frame->Document()->GetDefinition()->m_stmtSource.m_strSql; }
  // A SELECT of the frame's source whose formatted text has that length.
  static std::string FormattedOfLength(CTransferFrame* frame, int length) {
    DulSelectStatement probe(frame->Document()->Select());
    auto formatted = [&probe](const std::string& text) {
      probe.SetText(text.c_str());
      probe.Validate(1);
      CString result;
      probe.GetFormattedText(result);
      return result.GetLength();
    };
    const std::string head = "SELECT id FROM items WHERE name <> '";
    std::string text = head + std::string(static_cast<size_t>(length - formatted(head + "'")), 'x') + "'";
    EXPECT_EQ(formatted(text), length);
    return text;
  }
  static int Tables(CTransferFrame* frame) { return frame->Document()->Select().FromClause(0).GetNumberOfTables(); }
};

// A new definition's Tables opens the sheet at Tables, as a wizard only
// when the preference asks; tables and columns added and then cancelled
// leave the definition's statement as it was.
TEST_F(FrameSource, TablesOpenTheSheetAsThePreferenceSaysAndCancelKeepsTheStatement) {
  for (const char* wizard : {"No", "YES"}) {
    SCOPED_TRACE(wizard);
    WriteSetting(TransferSettings::kPreferences, TransferSettings::kAlwaysUseWizard, wizard);
    CTransferFrame* frame = OpenFrame("", true);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->OnUpdateCommand(ID_SOURCE_TABLES), 1);
    bool isWizard = false;
    int shownPage = -1, added = 0;
    bool walkedToSort = false;
    WhenModal([&](QWidget* window) {
      auto* sheet = dynamic_cast<CSourceDefinitionSheet*>(window);
      ASSERT_NE(sheet, nullptr);
      isWizard = sheet->IsWizard() != FALSE;
      shownPage = sheet->GetActiveIndex();
      auto* tables = dynamic_cast<KvlTablesPage*>(sheet->GetActivePage());
      ASSERT_NE(tables, nullptr);
      dynamic_cast<DulCatalogInfoComboBox*>(tables->GetDlgItem(KvlTablesPage::IDC_TABLE))->setEditText("items");
      Button(tables, KvlTablesPage::IDC_ADD)->click();
      added = sheet->Statement().FromClause(0).GetNumberOfTables();
      SaveWindowPicture(sheet, isWizard ? "source_sheet_wizard" : "source_sheet");
      if (isWizard) {  // every step shows, for the window audit
        sheet->PressNext();
        ASSERT_FALSE(sheet->Statement().AddSelectItem("id", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
        sheet->ValidatePages();
        sheet->PressNext();
        sheet->PressNext();
        walkedToSort = dynamic_cast<KvlSortPage*>(sheet->GetActivePage()) != nullptr;
      }
      sheet->PressCancel();
    });
    EXPECT_TRUE(frame->OnCommand(ID_SOURCE_TABLES));
    EXPECT_EQ(isWizard, std::string(wizard) == "YES");
    EXPECT_EQ(shownPage, 0);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(walkedToSort, isWizard);
    EXPECT_EQ(Tables(frame), 0);
    EXPECT_FALSE(frame->Document()->IsModified());
    EXPECT_FALSE(frame->Document()->GetDefinition()->m_bBackToSource);
    for (const QString& message : TakeMessages()) ADD_FAILURE() << message.toStdString();
    frame->Document()->OnCloseDocument();
  }
}

// OK on the Sort page: the row limit the user cleared, a column added, the
// grid headed by the new columns without rows, the description rebuilt, and
// the columns compared with a target of one column.
TEST_F(FrameSource, OkTakesTheSheetsStatementAndRowLimitAndComparesWithTheTarget) {
  CTransferFrame* frame = OpenFrame("SELECT id FROM items");
  ASSERT_NE(frame, nullptr);
  CTransferDefinition* definition = frame->Document()->GetDefinition();
  definition->m_nRowLimit = 25;
  definition->m_colsTarget.Add(*definition->m_colsSource[0]);
  ASSERT_TRUE(m_main->RouteCommand(ID_REFRESH_SAMPLE));
  ASSERT_GT(frame->GridView()->Grid()->rowCount(), 0);
  long shownLimit = 0;
  WhenModal([&](QWidget* window) {
    auto* sheet = dynamic_cast<CSourceDefinitionSheet*>(window);
    ASSERT_NE(sheet, nullptr);
    auto* sort = dynamic_cast<KvlSortPage*>(sheet->GetActivePage());
    ASSERT_NE(sort, nullptr);
    shownLimit = sort->findChild<QLineEdit*>(QString::number(KvlSortPage::IDC_ROW_COUNT))->text().toLong();
    sort->findChild<QRadioButton*>(QString::number(KvlSortPage::IDC_NO_LIMIT))->click();
    ASSERT_FALSE(sheet->Statement().AddSelectItem("name", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    sheet->PressOK();
  });
  EXPECT_TRUE(frame->OnCommand(ID_SOURCE_SORTING));
  EXPECT_EQ(shownLimit, 25);
  EXPECT_EQ(definition->m_nRowLimit, -1);
  EXPECT_NE(definition->m_nDefFlags & CTransferDefinition::ControlChanged, 0);
  EXPECT_TRUE(SourceText(frame).Find("name") >= 0) << (LPCTSTR)SourceText(frame);
  ASSERT_EQ(definition->m_colsSource.GetSize(), 2);
  EXPECT_TRUE(frame->Document()->IsModified());
  EXPECT_TRUE(frame->DefinitionView()->Text()->toPlainText().contains("name"));
  EXPECT_EQ(frame->GridView()->Grid()->rowCount(), 0);
  EXPECT_EQ(frame->GridView()->Grid()->Heading(2), "name");
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith("Incorrect column counts:")) << messages[0].toStdString();
  frame->Document()->OnCloseDocument();
}

// A column a host target cannot take, declined, sends the user back to the
// Columns page; a Cancel there ends the loop.
TEST_F(FrameSource, ADeclinedColumnQuestionReopensTheColumnsPageUntilCancelled) {
  CTransferFrame* frame = OpenFrame("SELECT n FROM wide", true);
  ASSERT_NE(frame, nullptr);
  SetDefinitionAttribute(*frame->Document()->GetDefinition(), "JDBC_DATASOURCE", "h2demo");
  AnswerMessages({IDNO});
  std::vector<int> pages;
  std::function<void(QWidget*)> answer = [&](QWidget* window) {
    auto* sheet = dynamic_cast<CSourceDefinitionSheet*>(window);
    ASSERT_NE(sheet, nullptr);
    pages.push_back(sheet->GetActiveIndex());
    if (pages.size() == 1) {
      sheet->PressOK();  // closed before the next sheet is looked for
      WhenModal(answer);
    } else {
      sheet->PressCancel();
    }
  };
  WhenModal(answer);
  EXPECT_TRUE(frame->OnCommand(ID_SOURCE_COLUMNS));
  EXPECT_EQ(pages, (std::vector<int>{1, 1}));
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains("not recognized by a DB2 target")) << messages[0].toStdString();
  EXPECT_FALSE(frame->Document()->GetDefinition()->m_bBackToSource);
  frame->Document()->OnCloseDocument();
}

// A column added to every member of a UNION stands as a placeholder in the
// others: the user is told its position, may edit the SELECT, and the
// placeholders are then ordinary columns.
TEST_F(FrameSource, PlaceHoldersOfAUnionAreNamedAndTheEditorOffered) {
  CTransferFrame* frame = OpenFrame("SELECT id FROM items UNION SELECT id FROM items");
  ASSERT_NE(frame, nullptr);
  bool editorShown = false;
  WhenModal([&](QWidget* window) {
    auto* sheet = dynamic_cast<CSourceDefinitionSheet*>(window);
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->Statement()
                     .AddSelectItem("name", DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0, 0, 1)
                     .HasError());
    WhenModal(sheet, [&](QWidget* editor) {
      editorShown = dynamic_cast<KvlExpressionDialog*>(editor) != nullptr;
      SaveWindowPicture(editor, "query_editor");
      Button(editor, IDCANCEL)->click();
    });
    sheet->PressOK();
  });
  EXPECT_TRUE(frame->OnCommand(ID_SOURCE_SORTING));
  // SQLite cannot describe the host's placeholder, as the message warns.
  const std::vector<QString> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[0].contains("digits")) << messages[0].toStdString();
  EXPECT_TRUE(messages[1].startsWith("This query contains one or more UNIONs.  Column placeholders at position(s) "
                                     "'2' have been added"))
      << messages[1].toStdString();
  EXPECT_TRUE(editorShown);
  CUIntArray positions;
  EXPECT_FALSE(frame->Document()->Select().HasPlaceHolderColumns(positions));
  EXPECT_EQ(frame->Document()->Select().NumberOfResultColumns(1), 2);
  EXPECT_TRUE(SourceText(frame).Find("name") >= 0) << (LPCTSTR)SourceText(frame);
  frame->Document()->OnCloseDocument();
}

// The edited SELECT is taken up to 25,600 formatted characters; a longer
// one reopens the editor after 61520, and a Cancel there leaves the
// definition's statement as it was before the editor opened.
TEST_F(FrameSource, TheQueryEditorTakesTextUpToTheLongestFormattedLength) {
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    CTransferFrame* frame = OpenFrame("SELECT id FROM items");
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->OnUpdateCommand(ID_QUERY_EDITOR), 1);
    const CString before = SourceText(frame);
    const std::string longest = FormattedOfLength(frame, 25600), over = FormattedOfLength(frame, 25601);
    std::vector<std::string> shown;
    std::function<void(QWidget*)> edit = [&](QWidget* window) {
      ASSERT_NE(dynamic_cast<KvlExpressionDialog*>(window), nullptr);
      auto* text = window->findChild<QPlainTextEdit*>();
      shown.push_back(text->toPlainText().toStdString());
      if (shown.size() == 1) {
        text->setPlainText(QString::fromStdString(over));
        Button(window, IDOK)->click();
        WhenModal(edit);
      } else if (accept) {
        text->setPlainText(QString::fromStdString(longest));
        Button(window, IDOK)->click();
      } else {
        Button(window, IDCANCEL)->click();
      }
    };
    WhenModal(edit);
    EXPECT_TRUE(frame->OnCommand(ID_QUERY_EDITOR));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "SELECT id FROM items");
    EXPECT_EQ(shown[1], over);
    EXPECT_EQ(TakeMessages(),
              std::vector<QString>{"The formatted SQL statement exceeded the maximum length of 25600 characters."});
    CString system;
    frame->Document()->Select().GetSystemText(system);
    EXPECT_EQ(system.Find("xxx") >= 0, accept) << (LPCTSTR)system;
    EXPECT_EQ(frame->Document()->IsModified() != FALSE, accept);
    if (accept) EXPECT_EQ(SourceText(frame).GetLength(), 25600);
    else EXPECT_EQ(SourceText(frame), before);
    frame->Document()->OnCloseDocument();
  }
}

}  // namespace
