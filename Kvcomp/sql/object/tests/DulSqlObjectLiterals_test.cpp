/*
 * Checks how a single literal is validated against a column's type, rewritten inside the syntax
 * tree, and reported when refused. Most tests parse a predicate, hand one literal node to
 * ValidateLiteral and compare the answer, the tree's text and the error together, because a
 * refusal must leave the text as it was. Dates are read, and regional ones written, by the locale
 * in force, so a German locale has to be set up before the check. The rest covers quoting, the
 * setters that turn status codes into errors, and the walk that passes over the inside of
 * literals.
 */
#include "LiteralTestSupport.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Format = DulSqlObject::LiteralFormat;
const Format kOdbc = DulSqlObject::OdbcEscapeLiterals;
const Format kRegional = DulSqlObject::RegionalLiterals;

// A refusal has to show in all three: 0 as the answer, the text unchanged, and a message in the
// outcome.
struct Checked {
    int result;
    std::string text;
    std::string outcome;
};

class Literals : public LiteralTest {
protected:
    // Checks the literal on the right of the predicate's comparison against a
    // column of the type.
    Checked Check(const char* predicate, SqlDataType type, Format format, short scale = 6, long precision = 26)
    {
        auto object = Parse(predicate);
        // Index 0 asks for the first comparison in the tree. Without one, the operand below stays
        // null.
        DulAbstractSyntaxTree* comparison = object->GetParse()->FindReference(DulGrammar::ComparePredicate, 0);
        // Children count from 0, so index 2 is the third child, the right side of the comparison.
        DulAbstractSyntaxTree* operand = comparison ? comparison->GetChildNode(2) : nullptr;
        DulSqlError error;
        // The rewrite happens in the object's tree, so the text has to be taken after this call.
        const int result = object->ValidateLiteral(format, operand, type, scale, precision, error);
        return {result, TextOf(*object), Outcome(error)};
    }
};

struct Case {
    const char* predicate;
    SqlDataType type;
    Format format;
    const char* expected;
};

// Acceptance means more than the answer 1: the text must have the expected form and the error
// record must still be clear.
void ExpectAccepted(const Checked& checked, const Case& c)
{
    EXPECT_EQ(1, checked.result) << c.predicate;
    EXPECT_EQ(c.expected, checked.text) << c.predicate;
    EXPECT_EQ("no error", checked.outcome) << c.predicate;
}

} // namespace

TEST_F(Literals, UnitedStatesLiteralsAreWrittenInTheRequestedForm)
{
    // The column's type decides about quotes: '5' loses them for an integer and 5 gains them for a
    // character column. A timestamp column given only a date gets a d escape, not a ts escape with
    // an invented time.
    const Case cases[] = {
        {"D = '12/31/1999'", SqlDate, kOdbc, "D = { d '1999-12-31' }"},
        {"D = '12/31/1999'", SqlDate, kRegional, "D = '12/31/1999'"},
        {"D = { d '1999-12-31' }", SqlDate, kOdbc, "D = { d '1999-12-31' }"},
        {"D = { d '1999-12-31' }", SqlDate, kRegional, "D = '12/31/1999'"},
        {"D = '1999-12-31'", SqlDate, kOdbc, "D = { d '1999-12-31' }"},
        {"T = '10:30:15'", SqlTime, kOdbc, "T = { t '10:30:15' }"},
        {"S = '12/31/1999'", SqlTimeStamp, kOdbc, "S = { d '1999-12-31' }"},
        {"S = '1999-12-31 10:30:15.000000'", SqlTimeStamp, kOdbc, "S = { ts '1999-12-31 10:30:15.000000' }"},
        {"N = '5'", SqlInteger, kOdbc, "N = 5"},
        {"N = 5", SqlInteger, kOdbc, "N = 5"},
        {"C = 5", SqlChar, kOdbc, "C = '5'"},
        {"C = 'it''s'", SqlVarChar, kOdbc, "C = 'it''s'"},
    };
    for (const Case& c : cases)
        ExpectAccepted(Check(c.predicate, c.type, c.format), c);
}

TEST_F(Literals, GermanLiteralsAreReadAndWrittenInTheGermanForm)
{
    TestLocale german(GermanItems());
    // The ISO form is read under the German locale too: 1999-12-31 is accepted and written as
    // 31.12.1999 when the regional form is asked for.
    const Case cases[] = {
        {"D = '31.12.1999'", SqlDate, kOdbc, "D = { d '1999-12-31' }"},
        {"D = { d '1999-12-31' }", SqlDate, kRegional, "D = '31.12.1999'"},
        {"D = '1999-12-31'", SqlDate, kRegional, "D = '31.12.1999'"},
    };
    for (const Case& c : cases)
        ExpectAccepted(Check(c.predicate, c.type, c.format), c);
}

TEST_F(Literals, AComparisonWithNullBecomesANullPredicate)
{
    // A quoted 'NULL' counts as the keyword for an integer column, but for a character column it
    // is an ordinary string and stays one. The operator decides the result: = gives IS NULL and <>
    // gives IS NOT NULL.
    const Case cases[] = {
        {"D = NULL", SqlDate, kOdbc, "D IS NULL"},
        {"D <> NULL", SqlDate, kOdbc, "D IS NOT NULL"},
        {"N = 'NULL'", SqlInteger, kOdbc, "N IS NULL"},
        {"C = NULL", SqlChar, kOdbc, "C IS NULL"},
        {"C = 'NULL'", SqlChar, kOdbc, "C = 'NULL'"},
    };
    for (const Case& c : cases) {
        ExpectAccepted(Check(c.predicate, c.type, c.format), c);
        // Parsing the rewritten text and writing it again must give the same text, so the rewrite
        // is valid input for the parser.
        auto object = Parse(c.expected);
        EXPECT_EQ(c.expected, TextOf(*object));
    }
}

TEST_F(Literals, ARewrittenNullPredicateHasTheTreeOfOneParsedFromText)
{
    auto object = Parse("D <> NULL");
    DulSqlError error;
    // Here the literal node itself is passed, found by its kind, where Check passes the
    // comparison's third child.
    ASSERT_EQ(1, object->ValidateLiteral(kOdbc, object->GetParse()->FindReference(DulGrammar::Literal, 0), SqlDate, 6,
                                         26, error));
    // Equal text would not prove this: the comparison node has to be gone and a null predicate in
    // its place, so that later searches by node kind find what they would in a parsed tree.
    EXPECT_NE(nullptr, object->GetParse()->FindReference(DulGrammar::NullPredicate, 0));
    EXPECT_EQ(nullptr, object->GetParse()->FindReference(DulGrammar::ComparePredicate, 0));
}

TEST_F(Literals, NullOutsideAComparisonIsRefusedAndTheTreeKept)
{
    auto object = Parse("D = ABS(NULL)");
    const std::string before = TextOf(*object);
    DulSqlError error;
    EXPECT_EQ(0, object->ValidateLiteral(kOdbc, object->GetParse()->FindReference(DulGrammar::Literal, 0), SqlDate, 6,
                                         26, error));
    // The message quotes the function around the NULL, written from the tree, hence the blanks
    // inside the parentheses.
    EXPECT_EQ("Keyword NULL is not allowed in this context: \nABS( NULL )", Outcome(error));
    EXPECT_EQ(before, TextOf(*object));

    // A quoted NULL that cannot become a null test is put back as it was.
    auto between = Parse("D BETWEEN 'NULL' AND 5");
    // The text is taken before the call because the check is for an exact restore, whatever
    // spacing the tree writes.
    const std::string betweenText = TextOf(*between);
    EXPECT_EQ(0, between->ValidateLiteral(kOdbc, between->GetParse()->FindReference(DulGrammar::Literal, 0), SqlDate,
                                          6, 26, error));
    EXPECT_EQ(betweenText, TextOf(*between)) << Outcome(error);

    // NULL as the first operand of a sum: IS NULL would not read, so nothing changes.
    auto sum = Parse("D = NULL + 1");
    // Index 0 picks the NULL and not the 1, as literals are met in the order of the text.
    EXPECT_EQ(0, sum->ValidateLiteral(kOdbc, sum->GetParse()->FindReference(DulGrammar::Literal, 0), SqlDate, 6, 26,
                                      error));
    EXPECT_TRUE(error.HasError());
    EXPECT_EQ("D = NULL + 1", TextOf(*sum));
}

TEST_F(Literals, BadLiteralsAreRefusedWithTheirMessageAndLeaveTheTreeAlone)
{
    TestLocale german(GermanItems());
    // Two messages are kept because date and time literals fail with different ones in the two
    // forms; for numeric columns both forms give the same message.
    struct Bad {
        const char* predicate;
        SqlDataType type;
        const char* odbcMessage;
        const char* regionalMessage;
    } cases[] = {
        {"D = '31.02.2024'", SqlDate, "Literal validation value error", "Data conversion general error"},
        {"D = ''' OR 1=1 --'", SqlDate, "Literal validation format error", "Data conversion general error"},
        {"S = 'gestern'", SqlTimeStamp, "Literal validation value error", "Data conversion general error"},
        {"N = ''' OR 1=1 --'", SqlInteger, "String literal not valid in context", "String literal not valid in context"},
        {"N = '1 OR 1=1'", SqlInteger, "String literal not valid in context", "String literal not valid in context"},
        {"N = 'abc'", SqlDecimal, "String literal not valid in context", "String literal not valid in context"},
    };
    for (const Bad& c : cases) {
        for (Format format : {kOdbc, kRegional}) {
            // Check parses the predicate anew each time, so the second form does not start from a
            // tree the first one has touched.
            const Checked checked = Check(c.predicate, c.type, format);
            EXPECT_EQ(0, checked.result) << c.predicate;
            EXPECT_EQ(format == kOdbc ? c.odbcMessage : c.regionalMessage, checked.outcome) << c.predicate;
            // The predicate can be compared directly because it is already spaced the way the tree
            // writes it.
            EXPECT_EQ(c.predicate, checked.text) << c.predicate;
        }
    }
}

TEST_F(Literals, AHostileTextComparedWithACharacterColumnStaysOneLiteral)
{
    // Inside a literal two quotes stand for one, so this string ends only at its last quote and
    // its value is ' OR 1=1 --. The quote must stay doubled in the output, or the rest would be
    // read as SQL.
    const Checked checked = Check("C = ''' OR 1=1 --'", SqlChar, kOdbc);
    EXPECT_EQ(1, checked.result);
    EXPECT_EQ("C = ''' OR 1=1 --'", checked.text);
}

TEST_F(Literals, TextFormsQuoteOnlyWhatIsNotOneWholeLiteral)
{
    PlainSqlObject object;
    // The text 'a'b' starts and ends with a quote, but the one in the middle is not doubled, so it
    // is no whole literal. All three quotes are doubled and an outer pair is added: 5 characters
    // become 10.
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"it's", "'it''s'"},
        {"'a'", "'a'"},
        {"x'", "'x'''"},
        {"' OR 1=1 --", "''' OR 1=1 --'"},
        {"'a'b'", "'''a''b'''"},
    };
    for (const auto& c : cases) {
        CString text = c.text;
        // The text is changed in place and the answer is its new length: it's has 4 characters,
        // one more for the doubled quote and two for the outer pair make 7.
        EXPECT_EQ(static_cast<int>(strlen(c.quoted)), object.QuoteLiteral(text));
        EXPECT_EQ(c.quoted, std::string(text));
        // Unquoting undoes only quotes that quoting added. 'a' was a whole literal from the start,
        // so removing its quotes would not give back the original text.
        if (std::string(c.text) != c.quoted) {
            object.UnquoteLiteral(text);
            EXPECT_EQ(c.text, std::string(text));
        }
    }
    // Two quotes are the literal for an empty string, not a doubled quote, so nothing remains and
    // the length is 0.
    CString empty = "''";
    EXPECT_EQ(0, object.UnquoteLiteral(empty));
    EXPECT_EQ("", std::string(empty));
}

TEST_F(Literals, EachErrorSetterAnswersOneExactlyWhenItSetAnError)
{
    PlainSqlObject object;
    // EndOfList counts as success just like Done: it answers 0 and leaves the record clear.
    const struct {
        DulEditMaskManager::Status status;
        int result;
        const char* outcome;
    } cases[] = {
        {DulEditMaskManager::Done, 0, "no error"},
        {DulEditMaskManager::EndOfList, 0, "no error"},
        {DulEditMaskManager::NotFound, 1, "Edit mask creation memory error"},
        {DulEditMaskManager::InvalidMask, 1, "Edit mask creation format error"},
        {DulEditMaskManager::WrongType, 1, "Edit mask creation type error"},
    };
    for (const auto& c : cases) {
        // A new record for each case keeps an error from one status out of the outcome of the
        // next.
        DulSqlError error;
        EXPECT_EQ(c.result, object.SetMaskManagerError(c.status, error)) << c.status;
        EXPECT_EQ(c.outcome, Outcome(error)) << c.status;
    }
    DulSqlError error;
    EXPECT_EQ(1, object.SetDataError(DulData::DataTruncated, "x", error));
    EXPECT_EQ("Data conversion truncation error", Outcome(error));
    // The text handed to the setter ends up as the record's SQL text, so the offending literal can
    // be shown with the message.
    EXPECT_EQ("x", std::string(error.GetSqlText()));
    EXPECT_EQ(1, object.SetMaskingError(DulEditMask::Invalid, "y", error));
    EXPECT_EQ("Literal validation format error", Outcome(error));
    // The record still holds the format error from the call before, so this shows that a Done
    // status clears it and does not merely leave it alone.
    EXPECT_EQ(0, object.SetMaskingError(DulEditMask::Done, "y", error));
    EXPECT_EQ("no error", Outcome(error));
}

namespace {

// The walk that passes over literals meets, in the same order, every node of
// a kind that FindReference's walk meets outside literals: from a whole
// tree, and from a node with right peers (which the walk takes in too).
TEST_F(Literals, AWalkOutsideLiteralsMeetsWhatFindReferenceMeetsThere)
{
    // The texts mix plain, signed, quoted and escaped literals with subqueries, functions and a
    // CASE, so the kinds searched for lie both beside and below literals.
    const char* texts[] = {
        "SELECT A, UCASE(B) FROM T WHERE A IN (1, -2, 'x', { d '2026-01-02' }) AND DATE('2026-01-02') = T.H AND "
        "B = (SELECT MAX(C) FROM U WHERE D = 'it''s') AND CASE WHEN E > 1 THEN F ELSE 'g' END = T.G",
        "SELECT COUNT(*) FROM T GROUP BY A HAVING SUM(A) > 3 OR EXISTS (SELECT 1 FROM U)",
    };
    const int kinds[] = {DulGrammar::ColumnRef, DulGrammar::ScalarFunction, DulGrammar::SubQuery,
                         DulGrammar::ColumnFunction, DulGrammar::Literal, DulGrammar::CaseExpression};
    // The search starts at the parent, so a literal does not count as inside itself; only nodes
    // below a literal are left out.
    auto insideLiteral = [](const DulAbstractSyntaxTree* node) {
        for (const DulAbstractSyntaxTree* up = node->GetParent(); up != nullptr; up = up->GetParent())
            if (up->GetType() == DulGrammar::Literal)
                return true;
        return false;
    };
    for (const char* text : texts) {
        auto object = Parse(text, DulSqlObject::kSelectEntry);
        ASSERT_NE(object->GetParse(), nullptr) << text;
        // The second start is the first select item. In the first text it has a right peer,
        // UCASE(B), which a search from that node has to reach as well.
        DulAbstractSyntaxTree* starts[] = {object->GetParse(),
                                           object->GetParse()->FindReference(DulGrammar::SelectItem, 0)};
        ASSERT_NE(starts[1], nullptr);
        for (DulAbstractSyntaxTree* start : starts) {
            for (const int kind : kinds) {
                SCOPED_TRACE(std::string(text) + " kind " + std::to_string(kind));
                std::vector<DulAbstractSyntaxTree*> found, expected;
                // The walk keeps no state of its own: the first call has no previous node, and
                // each later one is given the node just found and continues after it until null.
                for (auto* node = DulLiteralNodes::NextOutsideLiterals(start, kind); node != nullptr;
                     node = DulLiteralNodes::NextOutsideLiterals(start, kind, node))
                    found.push_back(node);
                // FindReference counts all matches, those inside literals included, so n goes up
                // even when a node is left out of the expected list.
                for (int n = 0; DulAbstractSyntaxTree* node = start->FindReference(kind, n); ++n)
                    if (!insideLiteral(node))
                        expected.push_back(node);
                // The lists hold node pointers, so equality means the very same nodes in the same
                // order, not merely nodes that look alike.
                EXPECT_EQ(found, expected);
                // Two empty lists would also be equal. Both texts contain literals and column
                // references, so from the root these kinds must be found, while others, such as
                // CASE, are absent from the second text.
                if (start == object->GetParse() && (kind == DulGrammar::Literal || kind == DulGrammar::ColumnRef)) {
                    EXPECT_FALSE(expected.empty());
                }
            }
        }
    }
}

} // namespace
