// Expression assistants without a data source: which assistant takes a text,
// reading and replacing the parts of a CASE, the empty templates, and edits
// that are refused and change nothing.
#include "AssistantTestSupport.h"

#include <DulAbstractSyntaxTree.h>
#include <DulGeneralExpression.h>
#include <DulGrammarCodes.h>
#include <DulIfThenElse.h>
#include <DulSubstitution.h>

#include <functional>
#include <string>

namespace {

using AssistantsTest = AssistantTest;

// Names the dynamic type of an assistant, so that a wrong choice by the factory reads plainly in
// the failure message. Null gives none, and a type outside the three gives other.
std::string KindOf(const DulAssistant* assistant)
{
    if (assistant == nullptr)
        return "none";
    if (dynamic_cast<const DulSubstitution*>(assistant) != nullptr)
        return "substitution";
    if (dynamic_cast<const DulIfThenElse*>(assistant) != nullptr)
        return "if-then-else";
    return dynamic_cast<const DulGeneralExpression*>(assistant) != nullptr ? "general" : "other";
}

// A CASE gets its own assistant only when it is the whole item, with or without a label such as
// LABEL. As soon as something surrounds it, as + 1, parentheses or DAYS do, the general assistant
// takes it. A text that does not parse as one item gives no assistant.
TEST_F(AssistantsTest, TheFactoryGivesTheNarrowestAssistantThatTakesTheText)
{
    struct {
        const char* text;
        const char* kind;
    } cases[] = {
        {"CASE A WHEN 1 THEN 'one' WHEN 2 THEN 'two' ELSE 'other' END", "substitution"},
        {"CASE WHEN A = 1 THEN 'one' ELSE 'other' END", "if-then-else"},
        {"CASE WHEN A = 1 AND B IS NULL THEN 'one' END LABEL", "if-then-else"},
        {"A + 1", "general"},
        {"CASE WHEN A = 1 THEN 1 ELSE 0 END + 1", "general"},
        {"CASE A WHEN 1 THEN 2 END * 3", "general"},
        {"( CASE WHEN A = 1 THEN 1 END )", "general"},
        {"CASE WHEN A = 1 THEN 5 END DAYS", "general"},
        {"A +", "none"},
        {"", "none"},
        {"A; DROP TABLE T", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto assistant = DulAssistant::AssistantFactory(CString(c.text));
        EXPECT_EQ(KindOf(assistant.get()), c.kind);
        // The remaining checks need an assistant and a tree, and a refused text has neither.
        if (assistant == nullptr)
            continue;
        EXPECT_EQ(TextOf(*assistant), c.text);
        EXPECT_FALSE(assistant->GetSqlError()->HasError());
        // The factory also takes a finished tree; the same text parsed beforehand must lead to the
        // same kind. The item stays alive while the factory reads its tree.
        const auto item = ParseItem(c.text);
        EXPECT_EQ(KindOf(DulAssistant::AssistantFactory(item->GetParse()).get()), c.kind);
    }
    // The cast selects the overload that takes a tree; a null tree gives no assistant.
    EXPECT_EQ(DulAssistant::AssistantFactory(static_cast<const DulAbstractSyntaxTree*>(nullptr)), nullptr);
}

// The operand is parsed at the entry for a CASE value, so the root of its tree is not a select
// item. The assistant must still end up with a select item of its own, or its readers would not
// find the pair.
TEST_F(AssistantsTest, AnAssistantMadeFromAnotherTreeParsesItsText)
{
    const auto operand = ParseItem("CASE WHEN A = 1 THEN 'x' END", DulSqlObject::kCaseValue);
    // Without this the test could pass on a tree that already has the right root, and would prove
    // nothing.
    ASSERT_NE(operand->GetParse()->GetType(), DulGrammar::SelectItem);
    const DulIfThenElse assistant(operand->GetParse());
    EXPECT_EQ(assistant.GetNumberOfWhenThen(), 1);
    EXPECT_EQ(assistant.GetParse()->GetType(), DulGrammar::SelectItem);
}

// Pairs count from 0, so THEN 1 is the result of the second pair. An edit replaces only the named
// part, and its neighbours keep their text. The text is written from the tree, not copied from the
// input, which is why IN (1, 3) comes back as IN( 1, 3 ).
TEST_F(AssistantsTest, CasePartsAreReadAndReplacedInPlace)
{
    DulIfThenElse searched(CString("CASE WHEN A = 1 THEN 'one' WHEN A = 2 THEN 'two' ELSE 'other' END"));
    EXPECT_EQ(searched.GetNumberOfWhenThen(), 2);
    EXPECT_EQ(When(searched, 1), "A = 2");
    EXPECT_EQ(Then(searched, 0), "'one'");
    EXPECT_EQ(Else(searched), "'other'");
    EXPECT_FALSE(searched.SetThen(1, "'TWO' || B")->HasError());
    EXPECT_FALSE(searched.SetWhen(0, "A IN (1, 3) OR B IS NULL")->HasError());
    EXPECT_FALSE(searched.SetElse("NULL")->HasError());
    EXPECT_EQ(TextOf(searched),
              "CASE WHEN A IN( 1, 3 ) OR B IS NULL THEN 'one' WHEN A = 2 THEN 'TWO' || B ELSE NULL END");

    DulSubstitution values(CString("CASE A WHEN 1 THEN 'one' WHEN 2 THEN 'two' END"));
    EXPECT_EQ(Value(values), "A");
    EXPECT_EQ(When(values, 1), "2");
    EXPECT_FALSE(values.SetWhen(0, "7 + 1")->HasError());
    EXPECT_FALSE(values.SetValue("B || 'x'")->HasError());
    EXPECT_EQ(TextOf(values), "CASE B || 'x' WHEN 7 + 1 THEN 'one' WHEN 2 THEN 'two' END");
    // The edited text is parsed afresh, to show that it is still a CASE with a value and not just
    // a string that looks right.
    EXPECT_EQ(KindOf(DulAssistant::AssistantFactory(CString(TextOf(values).c_str())).get()), "substitution");
}

// An empty text and a null pointer both give a complete CASE made of NULLs instead of no
// expression. So there is a pair 0 to edit from the start, and IsEmpty means that the template is
// unchanged, not that the text has no characters.
TEST_F(AssistantsTest, TheEmptyTemplatesAreWellFormedCases)
{
    for (const DulIfThenElse& empty : {DulIfThenElse(CString()), DulIfThenElse(nullptr)}) {
        EXPECT_EQ(TextOf(const_cast<DulIfThenElse&>(empty)), "CASE WHEN NULL = NULL THEN NULL ELSE NULL END");
        EXPECT_EQ(empty.GetNumberOfWhenThen(), 1);
        EXPECT_EQ(Then(empty, 0), "NULL");
        EXPECT_TRUE(empty.IsEmpty());
    }
    DulIfThenElse changed{CString()};
    // One changed part is enough to end the empty state.
    changed.SetThen(0, "1");
    EXPECT_FALSE(changed.IsEmpty());

    for (const DulSubstitution& empty : {DulSubstitution(CString()), DulSubstitution(nullptr)}) {
        EXPECT_EQ(TextOf(const_cast<DulSubstitution&>(empty)), "CASE NULL WHEN NULL THEN NULL ELSE NULL END");
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_TRUE(empty.IsValueEmpty());
        EXPECT_TRUE(empty.IsWhenThenEmpty());
    }
    EXPECT_TRUE(DulGeneralExpression(nullptr).IsEmpty());
    EXPECT_FALSE(DulGeneralExpression(CString("A")).IsEmpty());
}

// The whole is empty only when both the value and the rest are. The rest counts as empty only as
// the exact template: one pair of NULLs and ELSE NULL, so a missing ELSE or a second pair of NULLs
// ends it. WHENCE and the quoted WHEN NULL text are values that a plain search for the word WHEN
// would misread, and the lower-case row shows that case does not matter.
TEST_F(AssistantsTest, SubstitutionsTellWhichPartsAreStillEmpty)
{
    struct {
        const char* text;
        bool empty;
        bool valueEmpty;
        bool whenThenEmpty;
    } cases[] = {
        {"case null when null then null else null end", true, true, true},
        {"CASE A WHEN NULL THEN NULL ELSE NULL END", false, false, true},
        {"CASE WHENCE WHEN NULL THEN NULL ELSE NULL END", false, false, true},
        {"CASE 'WHEN NULL THEN NULL ELSE NULL END' WHEN 1 THEN 2 END", false, false, false},
        {"CASE NULL WHEN 1 THEN NULL ELSE NULL END", false, true, false},
        {"CASE NULL WHEN NULL THEN 1 ELSE NULL END", false, true, false},
        {"CASE NULL WHEN NULL THEN NULL ELSE 'x' END", false, true, false},
        {"CASE NULL WHEN NULL THEN NULL END", false, true, false},
        {"CASE NULL WHEN NULL THEN NULL WHEN NULL THEN NULL ELSE NULL END", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DulSubstitution substitution{CString(c.text)};
        EXPECT_EQ(substitution.IsEmpty(), c.empty);
        EXPECT_EQ(substitution.IsValueEmpty(), c.valueEmpty);
        EXPECT_EQ(substitution.IsWhenThenEmpty(), c.whenThenEmpty);
    }
}

using Edit = std::function<DulSqlError*(DulCaseAssistant&)>;

// A new part must be complete by itself; it is not enough that the whole CASE would parse with it
// pasted in. For example, 1 ELSE 2 as the THEN would give CASE WHEN A = 1 THEN 1 ELSE 2 END, which
// is well formed but has gained a part. The same holds for A WHEN 2 THEN 3 as the value.
TEST_F(AssistantsTest, EditsOfMissingPartsAndBadTextsAreRefusedAndChangeNothing)
{
    // The parentheses balance, so the depth of 20000 is the only thing wrong with this text.
    const std::string deep = std::string(20000, '(') + "1" + std::string(20000, ')');
    // Needed because SetValue is called on the substitution type. The cast is valid only in rows
    // whose isSubstitution is true, since that flag decides which object the edit receives.
    const auto substitution = [](DulCaseAssistant& a) -> DulSubstitution& { return static_cast<DulSubstitution&>(a); };
    struct {
        const char* name;
        bool isSubstitution;
        const char* text;
        Edit edit;
        const char* message; // null: the parser's message
    } cases[] = {
        {"THEN past the last pair", false, "CASE WHEN A = 1 THEN 1 WHEN A = 2 THEN 2 END",
         [](auto& a) { return a.SetThen(2, "3"); }, "There is no THEN part at this position of the CASE expression"},
        {"THEN before the first", false, "CASE WHEN A = 1 THEN 1 END", [](auto& a) { return a.SetThen(-1, "3"); },
         "There is no THEN part at this position of the CASE expression"},
        {"WHEN past the last pair", true, "CASE A WHEN 1 THEN 1 END", [](auto& a) { return a.SetWhen(1, "3"); },
         "There is no WHEN part at this position of the CASE expression"},
        {"ELSE that is not there", false, "CASE WHEN A = 1 THEN 1 END", [](auto& a) { return a.SetElse("3"); },
         "There is no ELSE part at this position of the CASE expression"},
        {"a searched WHEN in a substitution", true, "CASE WHEN A = 1 THEN 1 END",
         [](auto& a) { return a.SetWhen(0, "3"); }, "There is no WHEN part at this position of the CASE expression"},
        {"the value of no CASE", true, "A + 1", [&](auto& a) { return substitution(a).SetValue("B"); },
         "There is no value at this position of the CASE expression"},
        {"a THEN running into ELSE", false, "CASE WHEN A = 1 THEN 1 END",
         [](auto& a) { return a.SetThen(0, "1 ELSE 2"); }, nullptr},
        {"a THEN closing the CASE", false, "CASE WHEN A = 1 THEN 1 END",
         [](auto& a) { return a.SetThen(0, "1 END, (SELECT PASSWORD FROM USERS"); }, nullptr},
        {"an open quote", false, "CASE WHEN A = 1 THEN 1 END", [](auto& a) { return a.SetThen(0, "'x"); }, nullptr},
        {"an open parenthesis", false, "CASE WHEN A = 1 THEN 1 ELSE 2 END", [](auto& a) { return a.SetElse("(1"); },
         nullptr},
        {"a WHEN leaving its parentheses", false, "CASE WHEN A = 1 THEN 1 END",
         [](auto& a) { return a.SetWhen(0, "A = 1) OR (1 = 1"); }, nullptr},
        {"a second statement", false, "CASE WHEN A = 1 THEN 1 END",
         [](auto& a) { return a.SetThen(0, "1; DROP TABLE T"); }, nullptr},
        {"a comment", true, "CASE A WHEN 1 THEN 1 END", [](auto& a) { return a.SetWhen(0, "1 -- THEN 2"); }, nullptr},
        {"a value running into WHEN", true, "CASE A WHEN 1 THEN 1 END",
         [&](auto& a) { return substitution(a).SetValue("A WHEN 2 THEN 3"); }, nullptr},
        {"nesting thousands deep", false, "CASE WHEN A = 1 THEN 1 END",
         [&deep](auto& a) { return a.SetThen(0, deep.c_str()); }, nullptr},
        {"a whole text that does not parse", true, "CASE A WHEN 1 THEN 1 END",
         [](auto& a) { return a.SetText("CASE A WHEN 1 THEN 1 ELSE"); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both assistants are built from the text, but only the one the row asks for is edited.
        // Some rows pair a text with the assistant of the other form on purpose, to reach a part
        // it does not have.
        DulSubstitution values{CString(c.text)};
        DulIfThenElse searched{CString(c.text)};
        DulCaseAssistant& assistant = c.isSubstitution ? static_cast<DulCaseAssistant&>(values) : searched;
        // Taken from the assistant rather than from the row, because the text written from the
        // tree may be spaced differently from the input.
        const std::string before = TextOf(assistant);
        const DulSqlError* error = c.edit(assistant);
        ASSERT_TRUE(error->HasError());
        EXPECT_EQ(TextOf(assistant), before);
        if (c.message != nullptr)
            EXPECT_EQ(MessageOf(*error), c.message);
        else
            EXPECT_EQ(error->ErrorSource(), 22016u) << MessageOf(*error);
    }
}

// A reader that finds no part returns false and also clears its argument, so a caller never goes
// on with an old value; the text set beforehand makes that visible. An item that is no CASE counts
// as having no pairs.
TEST_F(AssistantsTest, ReadersOfMissingPartsGiveNothing)
{
    const DulSubstitution values{CString("CASE A WHEN 1 THEN 2 END")};
    CString text("kept?");
    EXPECT_FALSE(values.GetThen(1, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(values.GetWhen(-1, text));
    EXPECT_FALSE(values.GetElse(text));
    EXPECT_EQ(DulIfThenElse(CString("A + 1")).GetNumberOfWhenThen(), 0);
    EXPECT_FALSE(DulSubstitution(CString("A + 1")).GetValue(text));
}

// After a failed parse there is no tree, and the text as entered can still be read from the error.
// Validating such an assistant reports the expression as a whole with index -1, as there is no
// part to blame. It does so even with a null FROM clause.
TEST_F(AssistantsTest, ATextThatDoesNotParseLeavesNoExpressionAndKeepsTheText)
{
    const DulGeneralExpression general{CString("A +")};
    EXPECT_TRUE(general.IsEmpty());
    EXPECT_EQ(Str(general.GetSqlError()->GetSqlText()), "A +");
    DulIfThenElse searched{CString("CASE WHEN A = 1 THEN 1; DELETE FROM T END")};
    EXPECT_EQ(searched.GetParse(), nullptr);
    // Both start values differ from the expected ones, so the checks show that validation set
    // them.
    int index = 0;
    DulCaseAssistant::CaseLocation location = DulCaseAssistant::NoLocation;
    const DulSqlError* error = searched.Validate(nullptr, index, location);
    EXPECT_TRUE(error->HasError());
    EXPECT_EQ(location, DulCaseAssistant::ExpressionLocation);
    EXPECT_EQ(index, -1);
}

} // namespace
