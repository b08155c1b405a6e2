// Predicates: texts from elements, kinds and elements, joins against a
// FROM clause on SQLite, and the names validation turns into literals.
#include "PredicateTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulAbstractSyntaxTree.h>
#include <DulPredicate.h>
#include <DulTableAlias.h>
#include <DulVariable.h>
#include <DulVariableManager.h>
#include <SyntaxTreeCompare.h>

#include <cstring>
#include <memory>

namespace {

std::string Text(DulPredicate& predicate)
{
    CString text;
    predicate.GetPredicateText(text);
    return Str(text);
}

class PredicateTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        AddTable("ORDERS", "O");
        AddTable("CUSTOMERS", "C");
    }
    DulFromClause& From() { return m_select->FromClause(); }
    void AddTable(const char* table, const char* alias)
    {
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString(table), Null(), Null());
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        From().InsertAlias(DulTableAlias(alias, reference, nullptr), -1);
    }
};

TEST_F(PredicateTest, ElementsMakeTheTextAndComeBackFromIt)
{
    struct {
        const char *left, *op, *right, *right2;
        const char* text;
        PredicateType type;
        const char* elements; // left|op|right|right2 read back
    } cases[] = {
        {"A", "NOT BETWEEN", "1", "5", "A NOT BETWEEN 1 AND 5", BetweenPredicate, "A|NOT BETWEEN|1|5"},
        {"A", "IN", "1, 2", "", "A IN( 1, 2 )", InPredicate, "A|IN|( 1, 2 )|"},
        {"A", "NOT IN", "(1, 2)", "", "A NOT IN( 1, 2 )", InPredicate, "A|NOT IN|( 1, 2 )|"},
        {"", "EXISTS", "(SELECT 1 FROM T)", "", "EXISTS( SELECT 1 FROM T )", ExistsPredicate,
         "|EXISTS|( SELECT 1 FROM T )|"},
        {"A", "IS NOT NULL", "x", "y", "A IS NOT NULL", NullPredicate, "A|IS NOT NULL||"},
        {"A", "IS NULL", "", "", "A IS NULL", NullPredicate, "A|IS NULL||"},
        {"A", "NOT LIKE", "'x%'", "", "A NOT LIKE 'x%'", LikePredicate, "A|NOT LIKE|'x%'|"},
        {"A", "<>", "B + 1", "", "A <> B + 1", ComparisonPredicate, "A|<>|B + 1|"},
        {"A", "= ANY", "(SELECT B FROM T)", "", "A = ANY( SELECT B FROM T )", QuantifiedPredicate,
         "A|= ANY|( SELECT B FROM T )|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulPredicate predicate(c.left, c.op, c.right, c.right2, ConjunctionNone, 0);
        ASSERT_FALSE(predicate.GetSqlError()->HasError()) << MessageOf(*predicate.GetSqlError());
        EXPECT_EQ(Text(predicate), c.text);
        CString left, op, right, right2;
        Conjunction conjunction;
        int negation = -1;
        EXPECT_EQ(predicate.GetElements(left, op, right, right2, conjunction, negation), c.type);
        EXPECT_EQ(Str(left + "|" + op + "|" + right + "|" + right2), c.elements);
        EXPECT_EQ(negation, 0);
    }
}

TEST_F(PredicateTest, ConjunctionAndNegationWrapTheText)
{
    DulPredicate plain(CString("A = 1"), ConjunctionNone, 0);
    CString text;
    plain.GetText(text);
    EXPECT_EQ(Str(text), " A = 1");
    DulPredicate negated(CString("A = 1"), ConjunctionOr, 1);
    negated.GetText(text);
    EXPECT_EQ(Str(text), "OR NOT A = 1");
    negated.Negate();
    negated.Negate();
    EXPECT_TRUE(negated.IsNegation());
    DulPredicate broken(CString("A = = 1"), ConjunctionAnd, 0);
    EXPECT_TRUE(broken.GetSqlError()->HasError());
    EXPECT_EQ(broken.GetPredicateType(), NoPredicate);
    EXPECT_EQ(Str(broken.GetSqlError()->GetSqlText()), "A = = 1");
}

TEST_F(PredicateTest, OnlyAComparisonOfTwoTablesIsAJoin)
{
    struct {
        const char* text;
        int isJoin, possible;
    } cases[] = {
        {"O.ID = C.ID", 1, 1},
        {"C.ID = O.ID + 1", 1, 1},
        {"O.ID = 1", 0, 0},           // a column and a constant
        {"1 = C.ID", 0, 0},
        {"O.ID = O.AMT", 1, 0},       // one table: no possible join condition
        {"SUM(O.ID) = C.ID", 0, 0},   // a set function on one side
        {"O.ID + C.ID = C.ID", 1, 0}, // both sides reach table 1: the right side decides
        {"O.ID BETWEEN C.ID AND 3", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulPredicate predicate(CString(c.text), ConjunctionAnd, 0);
        ASSERT_FALSE(predicate.GetSqlError()->HasError());
        EXPECT_EQ(predicate.IsJoin(&From()), c.isJoin);
        EXPECT_EQ(predicate.PossibleJoinCondition(&From()), c.possible);
    }
    DulPredicate join(CString("O.ID = C.ID"), ConjunctionAnd, 0);
    EXPECT_TRUE(join.ReferencesTable(From().GetTableAt(1), nullptr, &From()));
}

TEST_F(PredicateTest, ValidationMakesUnknownNamesLiteralsAndChecksLike)
{
    struct {
        const char* text;
        const char* after;
        unsigned message;
    } cases[] = {
        {"O.NAME = \"O'Brien\"", "O.NAME = 'O''Brien'", 0},
        {"NAME = Oslo", "NAME = 'Oslo'", 0},
        {"O.NAME LIKE 'o%'", "O.NAME LIKE 'o%'", 0},
        {"O.ID LIKE '1%'", nullptr, 22291},
        {"X.NAME = 1", nullptr, 22225},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulPredicate predicate(CString(c.text), ConjunctionAnd, 0);
        ASSERT_FALSE(predicate.GetSqlError()->HasError());
        const DulSqlError& error = *predicate.ValidateReferences(nullptr, &From());
        EXPECT_EQ(error.HasError(), c.message != 0) << MessageOf(error);
        if (c.message != 0)
            EXPECT_EQ(error.Message(), c.message);
        else
            EXPECT_EQ(Text(predicate), c.after);
    }
    DulPredicate quoted(CString("O.NAME = \"O'Brien\""), ConjunctionAnd, 0);
    quoted.ValidateReferences(nullptr, &From());
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM ORDERS O WHERE " + Text(quoted)), "0;");
}

// A predicate whose tree is marked as parsed ends validation with the tree a
// parse of its text gives, just as one validated without the mark: kept when
// no name changed, parsed again when one became a literal.
TEST_F(PredicateTest, ATreeMarkedAsParsedEndsAsTheParseOfItsText)
{
    const char* cases[] = {
        "O.ID IN (1, 2, 3)",
        "NAME = Oslo",
        "Oslo = O.NAME",
        "O.ID NOT IN (SELECT C.ID FROM CUSTOMERS C)",
        "O.NAME LIKE 'o%'",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        DulPredicate marked(CString(text), ConjunctionAnd, 0), plain(CString(text), ConjunctionAnd, 0);
        marked.MarkTreeAsParsed();
        EXPECT_EQ(marked.ValidateReferences(nullptr, &From())->HasError(),
                  plain.ValidateReferences(nullptr, &From())->HasError());
        EXPECT_EQ(Text(marked), Text(plain));
        EXPECT_TRUE(SameSyntaxTree(marked.GetParse(), plain.GetParse()));
        EXPECT_EQ(marked.GetPredicateType(), plain.GetPredicateType());
    }
}

// The mark holds for one validation: a tree edited after it is parsed again.
TEST_F(PredicateTest, TheParsedMarkLastsOneValidation)
{
    DulPredicate predicate(CString("O.ID = 1"), ConjunctionAnd, 0);
    predicate.MarkTreeAsParsed();
    ASSERT_FALSE(predicate.ValidateReferences(nullptr, &From())->HasError());
    DulAbstractSyntaxTree* right = predicate.GetParse()->GetChildNode(0)->GetChildNode(2);
    right->DeleteChildTree();
    right->SetSymbol(CString("O.AMT + 2"), right->GetType(), 1);
    ASSERT_FALSE(predicate.ValidateReferences(nullptr, &From())->HasError());
    DulPredicate parsed(CString("O.ID = O.AMT + 2"), ConjunctionAnd, 0);
    parsed.ValidateReferences(nullptr, &From());
    EXPECT_TRUE(SameSyntaxTree(predicate.GetParse(), parsed.GetParse()));
}

struct Validated {
    unsigned message;
    std::string sqlText;
    std::string text;
};

// The steps a condition takes on each of its predicates, up to the first error.
Validated ValidateAsACondition(DulPredicate& predicate, bool markedAsParsed, const DulFromClause* from)
{
    if (markedAsParsed)
        predicate.MarkTreeAsParsed();
    const DulSqlError* error = predicate.ValidateReferences(nullptr, from);
    if (!error->HasError())
        error = predicate.ValidateFunctions(DulSqlObject::OdbcEscapeLiterals, from);
    if (!error->HasError())
        error = predicate.ValidateElements(from, nullptr, nullptr, DulSqlObject::OdbcEscapeLiterals);
    return {error->HasError() ? error->Message() : 0u, Str(error->GetSqlText()), Text(predicate)};
}

// A predicate lent its node's subtree validates as one given a copy of it:
// the same errors, texts and tree. It keeps the loan only while no step has
// written to the tree, and the node is as it was once the predicate ends.
TEST_F(PredicateTest, ALentTreeValidatesAsACopyAndLeavesItsNodeAsItWas)
{
    const struct {
        const char* condition; // its first predicate is validated
        bool staysLent;        // when marked as parsed
    } cases[] = {
        {"O.ID IN (1, 2, 3)", true},
        {"NOT O.ID NOT IN (1, 2.5) OR O.AMT = 1", true},
        {"O.ID IN (1, -2)", false},           // a signed number is checked, which may write it
        {"X.ID IN (1, 2)", true},             // refused before anything is written
        {"O.ID IN ('1', 2)", false},          // a quoted number is written for a number column
        {"O.NAME IN (1, 2)", false},          // numbers are quoted for a character column
        {"O.ID IN (1, 'x')", false},          // refused by its literal check
        {"O.ID IN (NULL, 2)", false},         // likewise
        {"NOSUCH IN (1, 2)", false},          // the name becomes a literal
        {"ABS(O.ID) IN (1, 2)", false},       // a call: never lent
        {"O.ID IN (SELECT C.ID FROM CUSTOMERS C)", false},
        {"O.ID = 1", false},                  // only IN predicates are lent
    };
    for (const auto& c : cases) {
        for (const bool marked : {true, false}) {
            SCOPED_TRACE(std::string(c.condition) + (marked ? " (marked)" : ""));
            DulAbstractSyntaxTree* parsed = nullptr;
            DulSqlError error;
            ASSERT_EQ(DulSqlObject::ParseText(c.condition, static_cast<int>(std::strlen(c.condition)), parsed,
                                              DulSqlObject::kSearchConditionEntry, error),
                      0);
            const std::unique_ptr<DulAbstractSyntaxTree> tree(parsed);
            DulAbstractSyntaxTree* node = DulSqlObject::FindConditionPredicate(0, tree.get());
            const std::unique_ptr<DulAbstractSyntaxTree> before(new DulAbstractSyntaxTree(*node, 0));
            DulPredicate copied(node, ConjunctionAnd, 0);
            const Validated expected = ValidateAsACondition(copied, marked, &From());
            {
                DulPredicate lent(DulPredicate::LentFrom{node});
                const Validated got = ValidateAsACondition(lent, marked, &From());
                EXPECT_EQ(got.message, expected.message);
                EXPECT_EQ(got.sqlText, expected.sqlText);
                EXPECT_EQ(got.text, expected.text);
                EXPECT_TRUE(SameSyntaxTree(lent.GetParse(), copied.GetParse()));
                EXPECT_EQ(lent.GetConjunction(), copied.GetConjunction());
                EXPECT_EQ(lent.IsNegation(), copied.IsNegation());
                if (marked) {
                    EXPECT_EQ(lent.TreeIsLent(), c.staysLent);
                }
                if (lent.TreeIsLent()) {
                    EXPECT_TRUE(SameSyntaxTree(copied.GetParse(), before.get()));
                }
            }
            EXPECT_TRUE(SameSyntaxTree(node, before.get()));
            EXPECT_EQ(DulSqlObject::FindConditionPredicate(0, tree.get()), node);
        }
    }
}

} // namespace

namespace {

TEST_F(PredicateTest, LiteralsAreWrittenForTheColumnsTheyAreComparedWith)
{
    struct {
        const char* text;
        const char* after;
        unsigned message;
    } cases[] = {
        {"O.ID = '5'", "O.ID = 5", 0},
        {"O.NAME = 5", "O.NAME = '5'", 0},
        {"O.NAME = NULL", "O.NAME IS NULL", 0},
        {"O.ID <> NULL", "O.ID IS NOT NULL", 0},
        {"O.ID IN ('1', '2')", "O.ID IN( 1, 2 )", 0},
        {"O.ID IN (1, '2', 3.5)", "O.ID IN( 1, 2, 3.5 )", 0},
        {"O.NAME IN (1, 2.5)", "O.NAME IN( '1', '2.5' )", 0},
        {"O.ID IN( 1, 'x' )", nullptr, 22045},
        {"O.ID BETWEEN '1' AND '2'", "O.ID BETWEEN 1 AND 2", 0},
        {"O.NAME BETWEEN 1 AND '2'", "O.NAME BETWEEN '1' AND '2'", 0},
        {"5 BETWEEN O.ID AND O.NAME", "'5' BETWEEN O.ID AND O.NAME", 0},
        {"O.ID BETWEEN 1 AND 'x'", nullptr, 22045},
        {"O.ID = ' OR 1=1 --'", nullptr, 22045},
        {"O.NAME LIKE 'o%'", "O.NAME LIKE 'o%'", 0},
        // Either side may be the literal; a name that is no column is one
        // too, and a call without names is typed by its argument.
        {"'5' = O.ID", "5 = O.ID", 0},
        {"5 = O.NAME", "'5' = O.NAME", 0},
        {"'5' = 5", "'5' = 5", 0},
        {"NOSUCH = 5", "NOSUCH = 5", 0},
        {"ABS(-3) = '5'", "ABS( - 3 ) = 5", 0},
        {"UCASE(O.NAME) = 5", "UCASE( O.NAME ) = '5'", 0},
        {"O.NAME = 1.5", "O.NAME = '1.5'", 0},
        {"'it''s' = O.NAME", "'it''s' = O.NAME", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulPredicate predicate(CString(c.text), ConjunctionAnd, 0);
        ASSERT_FALSE(predicate.GetSqlError()->HasError());
        const DulSqlError& error =
            *predicate.ValidateElements(&From(), nullptr, nullptr, DulSqlObject::OdbcEscapeLiterals);
        EXPECT_EQ(error.HasError() ? error.Message() : 0u, c.message);
        if (c.after != nullptr)
            EXPECT_EQ(Text(predicate), c.after);
        else
            EXPECT_EQ(Text(predicate), c.text) << "a refused literal leaves the predicate as it was";
    }
    DulVariableManager globals(nullptr);
    globals.AddVariable(new DulVariable("NUMBER", SqlInteger, OneValue));
    DulPredicate like(CString("O.NAME LIKE &&NUMBER"), ConjunctionAnd, 0);
    EXPECT_EQ(like.ValidateElements(&From(), &globals, nullptr, DulSqlObject::OdbcEscapeLiterals)->Message(), 22292u);
}

} // namespace

namespace {

// A name alone on one side of a predicate is typed by the column it names,
// as a result column of that name would type it: for every kind of column
// and literal, signs, both literal formats and every way of writing the name.
TEST_F(PredicateTest, NamedColumnsCheckLiteralsAsTheirResultColumns)
{
    RefsExec("CREATE TABLE IF NOT EXISTS SHIPMENTS (ID INTEGER, SHIPPED DATE, AT TIME, STAMP TIMESTAMP, "
             "TAG CHAR(4), RATE DOUBLE, QTY NUMERIC(5,0), DAY DATE, \"LEFT\" VARCHAR(5))");
    AddTable("SHIPMENTS", "S");
    const std::vector<const char*> names = {"O.ID", "o.id", "ORDERS.AMT", "NAME", "\"O\".\"NAME\"", "S.SHIPPED",
                                            "S.AT", "STAMP", "s.tag", "S.RATE", "QTY", "DAY", "S.DAY", "S.\"LEFT\""};
    const std::vector<const char*> tails = {
        " = 5", " = '5'", " = 2.5", " = 'x'", " = NULL", " <> NULL", " = '2026-01-02'", " = { d '2026-01-02' }",
        " = '12:30:00'", " = { ts '2026-01-02 12:30:00' }", " = '2026-01-02 12:30:00.123456'", " = 12.345",
        " = 'it''s'", " LIKE 'x%'", " LIKE '2026%'", " IN (1, -2, '3', 4.5)", " IN ('a', 'b')",
        " NOT IN ('2026-01-02', { d '2026-02-03' })", " IN (-1.5, +2)", " BETWEEN 1 AND '2'",
        " BETWEEN '2026-01-01' AND '2026-12-31'", " NOT BETWEEN 5 AND 'x'", " NOT BETWEEN '-5' AND '2026-01-02'",
    };
    ExpectLikeTakesTheTypeOfResultColumns(names, &From());
    ExpectNamesCheckLiteralsAsResultColumns(names, tails, &From());
}

} // namespace

namespace {

// A lone name on a side of a comparison references the table of the column
// it names, as the same name in parentheses (a result column) does: names
// of either table, written in every way, unknown names and names of no table.
TEST_F(PredicateTest, LoneNamesJoinAsTheSameNamesInParentheses)
{
    AddTable("ORDERS_COPY", "P");
    const char* names[] = {"O.ID", "o.id", "ORDERS.AMT", "C.ID", "CUSTOMERS.CITY", "CITY", "\"C\".\"ID\"", "P.NAME",
                           "ORDERS_COPY.ID", "NOSUCH", "X.ID", "O.NOSUCH"};
    for (const char* left : names) {
        for (const char* right : names) {
            const std::string bare = std::string(left) + " = " + right;
            const std::string parenthesized = "(" + std::string(left) + ") = (" + right + ")";
            SCOPED_TRACE(bare);
            DulPredicate named(CString(bare.c_str()), ConjunctionAnd, 0);
            DulPredicate resolved(CString(parenthesized.c_str()), ConjunctionAnd, 0);
            ASSERT_FALSE(named.GetSqlError()->HasError());
            ASSERT_FALSE(resolved.GetSqlError()->HasError());
            EXPECT_EQ(named.IsJoin(&From()), resolved.IsJoin(&From()));
            EXPECT_EQ(named.PossibleJoinCondition(&From()), resolved.PossibleJoinCondition(&From()));
        }
    }
}

} // namespace
