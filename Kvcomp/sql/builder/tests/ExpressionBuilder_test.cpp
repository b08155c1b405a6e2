// The expression builder: its text scanners, the date form of a column, and
// the Expression dialog offscreen over the SQLite statement: the lists it
// offers, what Add inserts and selects, the operator buttons, help, the
// apply callback and the user's separators.
#include "BuilderTestSupport.h"
#include "ExpressionDialogSteps.h"

#include "DulLocaleSource.h"
#include "DulProfileInfo.h"
#include "DulProfileName.h"

#include <DulString.h>
#include <DulVariableManager.h>
#include <KvProfile.h>
#include <KvQtString.h>

namespace {

// The user's settings read from a locale of the system while it lives.
class UserLocale {
public:
    // Install returns the source that was active, which is kept for the destructor. OnChange has
    // to follow it, so that the settings are read again from the new source and not from the old
    // one.
    explicit UserLocale(const char* name) : m_source(name)
    {
        m_previous = DulLocaleSource::Install(&m_source);
        DulProfileInfo::OnChange();
    }
    // Puts the earlier source back before the settings are read again. m_source is destroyed only
    // after this body, so the installed pointer never refers to a dead object.
    ~UserLocale()
    {
        DulLocaleSource::Install(m_previous);
        DulProfileInfo::OnChange();
    }

private:
    DulPosixLocaleSource m_source;
    DulLocaleSource* m_previous = nullptr;
};

// The text from start up to but not including end. Both must lie in the text with start not past
// end, since a negative start turns into a huge offset and makes substr throw; the caller asserts
// this first.
std::string Slice(const std::string& text, int start, int end)
{
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

TEST(ExpressionScanners, TheSelectionLandsOnTheFirstPlaceholderOfWhatWasInserted)
{
    // A placeholder runs from after the opening parenthesis to the list separator or the closing
    // parenthesis and keeps its trailing blank. The separator is the locale's: in German a comma
    // does not end it, so "string1 , string2 " is selected whole. With nothing to select, NOW()
    // puts the caret between the parenthesis and the appended blank: in "X + NOW() ", 10
    // characters long, that is position 9.
    const struct {
        const char* locale;
        const char* inserted;
        const char* selected;
        int caretFromEnd;  // for an empty selection: its place before the end
    } cases[] = {
        {"en_US.UTF-8", "ABS( numeric_expression ) ", "numeric_expression ", 0},
        {"en_US.UTF-8", "CONCAT( string1 , string2 ) ", "string1 ", 0},
        {"de_DE.UTF-8", "CONCAT( string1 ; string2 ) ", "string1 ", 0},
        {"de_DE.UTF-8", "CONCAT( string1 , string2 ) ", "string1 , string2 ", 0},
        {"en_US.UTF-8", "AVG( DISTINCT column-name ) ", "column-name ", 0},
        // One past the appended blank, which the end of the text stops.
        {"en_US.UTF-8", "COUNT(*) ", "", 0},
        {"en_US.UTF-8", "NOW() ", "", 1},
        {"en_US.UTF-8", "\r\nCASE\r\n  WHEN ( search-condition ) THEN ( result-expression )\r\nEND ",
         "search-condition ", 0},
        {"en_US.UTF-8", "CAST ( expression AS data_type ) ", "expression AS data_type ", 0},
        {"en_US.UTF-8", "", "", 0},
    };
    for (const auto& c : cases) {
        // Lives for one row, so each row starts from the original settings.
        UserLocale locale(c.locale);
        const std::string before = "X + ";
        const std::string text = before + c.inserted;
        // On the way in, start is where the inserted text begins; on return it is where the
        // selection begins. With end at -1, a call that leaves it unset fails the check that start
        // is not past end.
        int start = static_cast<int>(before.size()), end = -1;
        KvlExpressionBuilder::GetExpressionSelectionRange(DulString(text.c_str()), start, end);
        // These three are ASSERTs because Slice below needs a valid range.
        ASSERT_GE(start, 0) << c.inserted;
        ASSERT_LE(end, static_cast<int>(text.size())) << c.inserted;
        ASSERT_LE(start, end) << c.inserted;
        EXPECT_EQ(Slice(text, start, end), c.selected) << c.locale << " " << c.inserted;
        // An empty selection compares equal wherever it is, so its position is checked separately.
        if (*c.selected == '\0') {
            EXPECT_EQ(start, static_cast<int>(text.size()) - c.caretFromEnd) << c.inserted;
        }
    }
}

TEST(ExpressionScanners, AnEntryIsReducedToItsBareName)
{
    // When there is a tab, only the part after it counts: "(Equal)\t=" gives "=" although its
    // label starts with a parenthesis. Leading blanks and line breaks are skipped and the name
    // ends at the next blank, line break or parenthesis, so the searched CASE gives "CASE". The &&
    // of a variable belongs to its name.
    const struct {
        const char* entry;
        const char* name;
    } cases[] = {
        {"ABS( numeric_expression )", "ABS"},
        {"Is between\tBETWEEN", "BETWEEN"},
        {"(Equal)\t=", "="},
        {"(CASE Searched)\t\r\nCASE\r\n  WHEN ( search-condition ) THEN ( r )\r\nEND", "CASE"},
        {"COUNT(*)", "COUNT"},
        {"&&GLOBAL", "&&GLOBAL"},
        {"  NOW  ()", "NOW"},
        {"", ""},
        {"\t", ""},
    };
    for (const auto& c : cases) {
        // A new string for each row, because ParseFunctionName shortens its argument in place.
        DulString entry(c.entry);
        KvlExpressionBuilder::ParseFunctionName(entry);
        EXPECT_EQ(Str(entry), c.name) << c.entry;
    }
}

// A run that ends at the caret is passed over: help looks up the next one.
TEST(ExpressionScanners, HelpLooksUpTheWordThatEndsAfterTheCaret)
{
    // In "ABS(SQRT(x))" a caret at 1 is inside ABS and finds it, while at 3 it stands at its end
    // and SQRT is found. "ABS(" at 3 has no later word and gives nothing, but in "ABS" at 3 the
    // word also ends the text and is still found. Letters outside ASCII do not count as part of a
    // word: \xc3\xa9t\xc3\xa9 yields just "t".
    const struct {
        const char* text;
        int caret;
        const char* word;
    } cases[] = {
        {"ABS(SQRT(x))", 3, "SQRT"}, {"ABS(SQRT(x))", 1, "ABS"}, {"ABS(SQRT(x))", 0, "ABS"},
        {"ABS(", 3, ""},             {"ABS(", 4, ""},            {"ABS", 3, "ABS"},
        {"", 0, ""},                 {"\xc3\xa9t\xc3\xa9 X", 0, "t"}, {"\xe6\x97\xa5", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(KvlExpressionBuilder::KeyWordAt(c.text, c.caret)), c.word) << c.text << " at " << c.caret;
}

class ExpressionDateFormats : public ::testing::Test {
protected:
    // Writes one precision's format, such as Date8 for 8, under the Global profile. The previous
    // profile name is put back afterwards, which the test checks at its end.
    void SetDate(int precision, const char* value)
    {
        const CString previous = ChangeProfile("Global");
        KvProfile::WriteString("Default Date Formats", QString("Date%1").arg(precision), value);
        RestoreProfile(previous);
    }
    ProfileFolder m_profile;
};

// Only a format keyword of the DATE form goes into SQL; anything else falls
// back to the precision's default.
TEST_F(ExpressionDateFormats, OnlyAFormatKeywordOfTheProfileIsUsed)
{
    // Nothing has been written yet, so these are the defaults by precision; 9 has none and gives
    // an empty text.
    EXPECT_EQ(Str(KvlExpressionBuilder::DateFormatFor(8)), "YYYYMMDD");
    EXPECT_EQ(Str(KvlExpressionBuilder::DateFormatFor(5)), "EXCELSRL");
    EXPECT_EQ(Str(KvlExpressionBuilder::DateFormatFor(6)), "YYMMDD");
    EXPECT_EQ(Str(KvlExpressionBuilder::DateFormatFor(7)), "CYYMMDD");
    EXPECT_EQ(Str(KvlExpressionBuilder::DateFormatFor(9)), "");
    // Blanks around a keyword are trimmed. Text that merely starts with a keyword is rejected as a
    // whole, so nothing after YYYYMMDD can reach the SQL, and the name of the setting itself is no
    // format either.
    const struct {
        const char* value;
        const char* format;
    } cases[] = {
        {"DDMMYYYY", "DDMMYYYY"},
        {" MMDDYYYY ", "MMDDYYYY"},
        {"YYYYMMDD ) OR (1=1", "YYYYMMDD"},
        {"", "YYYYMMDD"},
        {"Date8", "YYYYMMDD"},
    };
    for (const auto& c : cases) {
        SetDate(8, c.value);
        EXPECT_EQ(Str(KvlExpressionBuilder::DateFormatFor(8)), c.format) << c.value;
    }
    // An overlong value made only of a format letter must fall back as well, not be cut down to
    // something that looks like a keyword.
    SetDate(8, std::string(200, 'Y').c_str());
    EXPECT_EQ(Str(KvlExpressionBuilder::DateFormatFor(8)), "YYYYMMDD");
    EXPECT_EQ(KvProfile::ProfileName(), "Builder") << "the profile name is put back";
}

// What the last apply callback was given; it refuses its first call.
struct ExpressionApplied {
    // Grows with every call, while flag, first and fourth hold only what the latest call brought.
    std::vector<std::string> texts;
    int calls = 0;
    // How many calls are refused before the first is accepted; 0 accepts them all.
    int refusals = 0;
    // Stays -1 if there was no call or the record had no flag pointer, so 0 means a flag was
    // really passed.
    int flag = -1;
    unsigned long first = 0, fourth = 0;
};
// Global because the callback is a plain function with no object to write to; SetUp resets it so
// that no test sees the calls of another.
ExpressionApplied g_expressionApplied;

// The apply callback given to the dialog. It records what it received and returns 1 to accept or 0
// to refuse.
int ApplyExpression(DulSelectStatement&, unsigned long param, CWnd*)
{
    // The integer parameter carries the address of the apply record.
    const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(param);
    g_expressionApplied.texts.emplace_back(static_cast<const char*>(*record->text));
    g_expressionApplied.flag = record->applyFlag != nullptr ? *record->applyFlag : -1;
    g_expressionApplied.first = record->applyParam;
    g_expressionApplied.fourth = record->attributesParam;
    // The call is counted before the comparison: with refusals at 1, the first call compares 1 > 1
    // and refuses, the second 2 > 1 and accepts.
    return ++g_expressionApplied.calls > g_expressionApplied.refusals ? 1 : 0;
}

// Fixture for the dialog tests: a statement on ORDERS and CUSTOMERS, and attributes whose callback
// is ApplyExpression. Run opens a dialog on them, hands it to the steps and returns how it ended.
class ExpressionDialog : public BuilderTest, protected ExpressionSteps {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, as the tables are added to what it prepares.
        BuilderTest::SetUp();
        g_expressionApplied = ExpressionApplied();
        // The order fixes the table indexes: ORDERS is 0 and CUSTOMERS 1. In the dialog's list
        // each is one further down, behind "<All selected columns>".
        AddTable("ORDERS", "O");
        AddTable("CUSTOMERS", "C");
        m_attributes.ExpressionTitle(18021).ApplyCallbackFunction(ApplyExpression).ApplyParam(77);
    }

    // Runs the steps on the open dialog, then cancels it unless they ended it.
    int Run(CString& text, const std::function<void(KvlExpressionDialog*)>& steps)
    {
        return ExpressionSteps::Run(m_attributes, *m_statement, text, steps);
    }

    // Qt returns line breaks in a selection as paragraph separators, which are turned back into
    // newlines so the result can be compared with ordinary text.
    static std::string SelectedText(QPlainTextEdit* edit)
    {
        return edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n').toStdString();
    }

    // Shared by all dialogs of one test, so an option set for one run still holds in the next
    // unless it is set again.
    KvlDialogAttributes m_attributes;
};

TEST_F(ExpressionDialog, OffersTheSourcesCategoriesTheVariablesAndTheTables)
{
    m_globals->AddVariable(new DulVariable("&&REGION", SqlVarChar, OneValue));
    CString text;
    // Filled inside the steps, where the dialog's controls can be reached, and checked after it
    // has closed.
    std::vector<std::string> categories, withOperators, variables, tables;
    Run(text, [&](KvlExpressionDialog* shown) {
        categories = Texts(Categories(shown));
        tables = Texts(Tables(shown));
        EXPECT_EQ(Tables(shown)->currentIndex(), 1) << "InitialTable 0 is the first table";
        EXPECT_GT(Columns(shown)->GetItemCount(), 0);
        EXPECT_EQ(Columns(shown)->GetCurSel(), Columns(shown)->GetItemCount() - 1) << "the last column";
        EXPECT_TRUE(Button(shown, KvlExpressionBuilder::IDC_ADD)->isEnabled());
        // Variables is the last category; choosing it fills the entry list with the variables'
        // names.
        Categories(shown)->setCurrentIndex(Categories(shown)->count() - 1);
        variables = Texts(Entries(shown));
        EXPECT_FALSE(Button(shown, IDOK)->isEnabled()) << "nothing to accept yet";
    });
    ASSERT_FALSE(categories.empty());
    EXPECT_EQ(categories.back(), "Variables");
    EXPECT_TRUE(Has(categories, "Set Functions"));
    EXPECT_FALSE(Has(categories, "Numeric Functions")) << "SQLite's driver reports none: no empty category";
    EXPECT_TRUE(Has(categories, "Distinct Set Functions")) << "a source that is not the host's own driver";
    EXPECT_FALSE(Has(categories, "Join Operators")) << "operators only when the caller uses them";
    EXPECT_TRUE(Has(variables, "&&REGION"));
    for (const auto& variable : variables)
        EXPECT_NE(variable.rfind("&&&", 0), 0u) << "the host's own variable only on its driver: " << variable;
    EXPECT_EQ(tables, (std::vector<std::string>{"<All selected columns>", "ORDERS\tO", "CUSTOMERS\tC"}));

    // These settings replace those of the first run: operators are now offered, variables no
    // longer, and the -1 picks the entry before the first table.
    m_attributes.UsesOperators(1).UsesVariables(0).InitialTable(static_cast<unsigned>(-1));
    Run(text, [&](KvlExpressionDialog* shown) {
        withOperators = Texts(Categories(shown));
        EXPECT_EQ(Tables(shown)->currentIndex(), 0) << "-1 is the selected columns";
        EXPECT_EQ(shown->GetDlgItemText(KvlExpressionBuilder::IDC_FUNCTIONS_LABEL), "Functions:");
    });
    EXPECT_TRUE(Has(withOperators, "Join Operators"));
    EXPECT_FALSE(Has(withOperators, "Variables"));

    // The FROM clause has two tables, so index 5 matches none: no table is chosen, the column list
    // is empty and there is nothing to add.
    m_attributes.InitialTable(5);
    Run(text, [&](KvlExpressionDialog* shown) {
        EXPECT_EQ(Tables(shown)->currentIndex(), -1) << "a table past the FROM clause";
        EXPECT_EQ(Columns(shown)->GetItemCount(), 0);
        EXPECT_FALSE(Button(shown, KvlExpressionBuilder::IDC_ADD)->isEnabled());
    });
}

// Add at the caret the user left in the text: what is inserted and what is
// selected afterwards (SQLite's driver offers set functions and operators).
TEST_F(ExpressionDialog, AddInsertsTheEntryAndSelectsItsFirstPlaceholder)
{
    // Without this the last two rows would find no operator categories to pick from.
    m_attributes.UsesOperators(1);
    // The entry is given as the list holds it, tab included. Only the part after the tab is
    // inserted, followed by a blank: "Is between\tBETWEEN" after "O.ID " gives "O.ID BETWEEN ".
    const struct {
        const char* locale;
        const char* before;
        const char* category;
        const char* entry;
        const char* text;
        const char* selected;
    } cases[] = {
        {"en_US.UTF-8", "X + ", "Set Functions", "SUM( expression )", "X + SUM( expression ) ", "expression "},
        {"de_DE.UTF-8", "X + ", "Set Functions", "SUM( expression )", "X + SUM( expression ) ", "expression "},
        {"en_US.UTF-8", "", "Set Functions", "COUNT(*)", "COUNT(*) ", ""},
        {"en_US.UTF-8", "1 + ", "Distinct Set Functions", "AVG( DISTINCT column-name )",
         "1 + AVG( DISTINCT column-name ) ", "column-name "},
        {"en_US.UTF-8", "O.ID ", "Predicate Operators", "Is between\tBETWEEN", "O.ID BETWEEN ", ""},
        {"en_US.UTF-8", "", "Join Operators", "(Equal)\t=", "= ", ""},
    };
    for (const auto& c : cases) {
        // The locale must be in place before the dialog opens and stay until it has closed, so it
        // is declared ahead of Run.
        UserLocale locale(c.locale);
        CString text(c.before);
        Run(text, [&](KvlExpressionDialog* shown) {
            PickEntry(shown, c.category, c.entry);
            // Converted to std::string so that the characters are compared and not the addresses
            // of two literals.
            if (std::string(c.entry) == "SUM( expression )")
                Picture(shown, "expression-dialog");
            QPushButton* add = Button(shown, KvlExpressionBuilder::IDC_ADD);
            // A failed ASSERT leaves only these steps; Run then still closes the dialog and the
            // loop goes on with the next row.
            ASSERT_TRUE(add->isEnabled()) << c.entry;
            QTest::mouseClick(add, Qt::LeftButton);
            EXPECT_EQ(Edit(shown)->toPlainText().toStdString(), c.text);
            EXPECT_EQ(SelectedText(Edit(shown)), c.selected) << c.entry;
            EXPECT_FALSE(add->isEnabled()) << "Add waits for the next choice";
            EXPECT_EQ(shown->focusWidget(), Edit(shown));
        });
    }
}

// A column of one table is qualified with its alias; the operator buttons
// put their operator at the caret and leave the caret after it.
TEST_F(ExpressionDialog, AColumnAndTheOperatorButtonsGoWhereTheCaretWas)
{
    CString text;
    Run(text, [&](KvlExpressionDialog* shown) {
        KvlAllColumnsListCtrl* columns = Columns(shown);
        // The column list gets the focus and a selection before Add is pressed, so the column is
        // what Add inserts.
        columns->setFocus();
        columns->SetCurSel(0);
        QTest::mouseClick(Button(shown, KvlExpressionBuilder::IDC_ADD), Qt::LeftButton);
        QTest::mouseClick(Button(shown, KvlExpressionBuilder::IDC_TIMES), Qt::LeftButton);
        QTest::keyClicks(Edit(shown), "2");
        // The two blanks come from both sides: the column is followed by one, and the button's
        // operator brings its own before and after. The typed 2 shows that the caret was left
        // behind the operator.
        EXPECT_EQ(Edit(shown)->toPlainText().toStdString(), "O.ID  * 2");
        EXPECT_TRUE(Button(shown, IDOK)->isEnabled());
    });
}

// F1 asks the help for the selected entry's category and name, or for the
// function name under the caret; the variables and other words give the
// functions' topic.
TEST_F(ExpressionDialog, HelpLooksUpTheEntryOrTheFunctionUnderTheCaret)
{
    m_globals->AddVariable(new DulVariable("&&REGION", SqlVarChar, OneValue));
    CString text;
    std::vector<std::string> macros;
    Run(text, [&](KvlExpressionDialog* shown) {
        PickEntry(shown, "Set Functions", "SUM( expression )");
        // With an entry picked, the topic is looked up by category and name together, here "Set
        // Functions SUM".
        macros.push_back(Str(shown->HelpMacro(Edit(shown))));
        macros.push_back(Str(shown->ToolTipText(KvlExpressionBuilder::IDC_FUNCTIONS_LC, KvlExpressionBuilder::IDC_EXPRESSION)));
        PickEntry(shown, "Variables", "&&REGION");
        macros.push_back(Str(shown->HelpMacro(Edit(shown))));
        QPlainTextEdit* edit = Edit(shown);
        edit->setFocus();
        edit->setPlainText("COUNT(SUM(x))");
        QTextCursor cursor = edit->textCursor();
        // COUNT fills positions 0 to 4, so 5 is exactly its end. It is passed over and the lookup
        // finds SUM, this time without a category.
        cursor.setPosition(5);
        edit->setTextCursor(cursor);
        macros.push_back(Str(shown->HelpMacro(edit)));
        // With the caret at the end no word follows, so the functions' general topic is expected.
        edit->setPlainText("SUM(");
        edit->moveCursor(QTextCursor::End);
        macros.push_back(Str(shown->HelpMacro(edit)));
        macros.push_back(Str(shown->ToolTipText(KvlExpressionBuilder::IDC_EXPRESSION, KvlExpressionBuilder::IDC_EXPRESSION)));
        // Emptied so that the check after F1 sees only messages which the key itself caused.
        Boxes().clear();
        QTest::keyClick(edit, Qt::Key_F1);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(BuilderWindows::HelpTopics(), std::vector<unsigned long>{KvlExpressionDialog::IDD})
            << "no help file here: the dialog's own topic";
    });
    // The results are checked by position below, so their number must be right first. They follow
    // the order of the steps: entry, its tip, variable, word at the caret, no word, general tip.
    ASSERT_EQ(macros.size(), 6u);
    EXPECT_EQ(macros[0], "AL(`Set Functions SUM',1,`hid_ODBC_functions',`bigwin')");
    EXPECT_EQ(macros[1], "Press F1 for help with SUM");
    // Only the fixed beginning and the part from the file extension on are compared; the path of
    // the help file between them is left open.
    EXPECT_EQ(macros[2].rfind("JI(`", 0), 0u) << macros[2];
    EXPECT_NE(macros[2].find(".hlp>bigwin',`hid_ODBC_functions')"), std::string::npos) << macros[2];
    EXPECT_EQ(macros[3], "AL(`SUM',1,`hid_ODBC_functions',`bigwin')") << "COUNT ends at the caret";
    EXPECT_EQ(macros[4], macros[2]);
    EXPECT_EQ(macros[5], "Click on a function and press F1 for help");
}

// The caller's text is shown with the user's separators; OK hands SQL's to
// the callback and, once it accepts, to the caller; Cancel changes nothing.
TEST_F(ExpressionDialog, TheCallerKeepsItsTextUntilTheCallbackAccepts)
{
    UserLocale german("de_DE.UTF-8");
    // Makes the callback refuse the first OK, so one test covers both a refusal and an acceptance.
    g_expressionApplied.refusals = 1;
    CString text("O.ID IN (1,2) AND O.AMT > 1.5");
    std::string shownText;
    // The refused OK leaves the dialog open, and Run then cancels it, which is why the result is
    // IDCANCEL.
    EXPECT_EQ(Run(text, [&](KvlExpressionDialog* shown) {
                  shownText = Edit(shown)->toPlainText().toStdString();
                  QTest::mouseClick(Button(shown, IDOK), Qt::LeftButton);
                  EXPECT_TRUE(shown->isVisible()) << "refused";
              }),
              IDCANCEL);
    // In German the list separator becomes a semicolon and the decimal point a comma: (1,2) is
    // shown as (1;2) and 1.5 as 1,5. The callback below must get the SQL form back.
    EXPECT_EQ(shownText, "O.ID IN (1;2) AND O.AMT > 1,5");
    EXPECT_EQ(Str(text), "O.ID IN (1,2) AND O.AMT > 1.5") << "Cancel after a refusal";
    ASSERT_EQ(g_expressionApplied.texts.size(), 1u);
    EXPECT_EQ(g_expressionApplied.texts[0], "O.ID IN (1,2) AND O.AMT > 1.5");
    EXPECT_EQ(g_expressionApplied.first, 77u);
    // The value set with ApplyParam arrives in both fields of the record.
    EXPECT_EQ(g_expressionApplied.fourth, 77u);
    EXPECT_EQ(g_expressionApplied.flag, 0);

    // The call count carries over from the first dialog, so this is the second call and is
    // accepted. Only now does the caller's text change, with the typed semicolon turned back into
    // SQL's comma.
    EXPECT_EQ(Run(text, [&](KvlExpressionDialog* shown) {
                  Edit(shown)->setPlainText("O.ID IN (1;3)");
                  QTest::mouseClick(Button(shown, IDOK), Qt::LeftButton);
              }),
              IDOK);
    EXPECT_EQ(Str(text), "O.ID IN (1,3)");
}

// Texts SQL cannot take are refused whole, with a message, and the caller's
// text is left as it was.
TEST_F(ExpressionDialog, RefusesTextsSqlCannotHold)
{
    // 7 characters plus 70000 digits, which is above the limit of 65535 that the message names.
    const std::string longText = "O.ID + " + std::string(70000, '1');
    // The typed text is a std::string because one row holds a NUL, joined on as a single
    // character; a plain literal would end there. The message is only the beginning of the one
    // expected.
    const struct {
        std::string typed;
        const char* message;
    } cases[] = {
        {longText, "The SQL text is longer than 65535 characters and was not parsed."},
        {std::string("O.ID") + '\0' + "+ 1", "The expression holds a character"},
    };
    for (const auto& c : cases) {
        CString text("O.ID");
        Boxes().clear();
        EXPECT_EQ(Run(text, [&](KvlExpressionDialog* shown) {
                      // The size is passed along so that the text after the NUL reaches the editor
                      // too.
                      Edit(shown)->setPlainText(QString::fromUtf8(c.typed.data(), static_cast<int>(c.typed.size())));
                      // The editor must hold everything that was typed, so the refusal comes from
                      // the check on OK and not from a shortened text. Bytes and characters agree
                      // here, as the text is ASCII.
                      EXPECT_EQ(Edit(shown)->toPlainText().toUtf8().size(), static_cast<int>(c.typed.size()))
                          << "never cut";
                      QTest::mouseClick(Button(shown, IDOK), Qt::LeftButton);
                      EXPECT_TRUE(shown->isVisible());
                  }),
                  IDCANCEL);
        EXPECT_EQ(Str(text), "O.ID");
        ASSERT_EQ(Boxes().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(Boxes()[0].rfind(c.message, 0), 0u) << Boxes()[0];
    }
    EXPECT_TRUE(g_expressionApplied.texts.empty()) << "the callback never saw them";

    // These two bytes are not valid UTF-8. DoModal is called without any steps to close a dialog,
    // so it has to refuse the text by itself, show one message and return IDCANCEL, with the
    // caller's bytes unchanged.
    CString broken("O.ID + '\xff\xfe'");
    Boxes().clear();
    KvlExpressionDialog dialog(m_attributes, *m_statement, broken, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Str(broken), "O.ID + '\xff\xfe'");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("The expression holds a character", 0), 0u);
}

}  // namespace
