/*
 * Checks the literals of a predicate by two routes and expects the same result from both. One
 * route lets ValidateElements handle the whole predicate; the other hands its literals singly to
 * ValidateLiteral with a result column built from the left side. Both end in Outcome, which
 * reduces predicate and error to comparable values. A separate check holds LIKE's error 22291
 * against the type such a column reports.
 */
#include "PredicateTestSupport.h"

#include <DulAbstractSyntaxTree.h>
#include <DulGrammarCodes.h>
#include <DulPredicate.h>
#include <DulResultColumn.h>

namespace {

struct Checked {
    std::string text;
    unsigned message;
    std::string sqlText;
};

// Reads the predicate's text at the time of the call, so validation has to be finished first.
// Message 0 stands for no error, which lets a success and a failure be compared in one field.
Checked Outcome(DulPredicate& predicate, const DulSqlError& error)
{
    CString text;
    predicate.GetPredicateText(text);
    return {Str(text), error.HasError() ? error.Message() : 0u, Str(error.GetSqlText())};
}

// A side of the predicate: 0 the left, 1 the right, 2 BETWEEN's upper bound.
DulAbstractSyntaxTree* Side(const DulPredicate& predicate, int side)
{
    DulAbstractSyntaxTree* sides[3] = {};
    DulAbstractSyntaxTree* op = nullptr;
    Conjunction conjunction;
    int negation = 0;
    predicate.GetElements(sides[0], op, sides[1], sides[2], conjunction, negation);
    return sides[side];
}

// The literals of the right side and of BETWEEN's upper bound checked one by
// one against a result column made of the left side's text. A check may
// parse the predicate again, so the side is looked up afresh each time.
Checked ThroughResultColumn(const std::string& text, const DulFromClause* from, DulSqlObject::LiteralFormat format)
{
    DulPredicate predicate(CString(text.c_str()), ConjunctionAnd, 0);
    DulResultColumn column(Side(predicate, 0), from, DulResultColumn::Probe::Typed);
    DulSqlError error;
    for (int side = 1; side <= 2; ++side) {
        // For "BETWEEN 1 AND '2'", side 1 yields 1 at n = 0 and nothing at n = 1, then side 2
        // yields '2'. The first error ends both loops, since the condition is tested again for
        // side 2.
        for (int n = 0; !error.HasError(); ++n) {
            DulAbstractSyntaxTree* operand = Side(predicate, side);
            DulAbstractSyntaxTree* first = operand != nullptr ? operand->GetFirstChild() : nullptr;
            DulAbstractSyntaxTree* literal = first != nullptr ? first->FindReference(DulGrammar::Literal, n) : nullptr;
            if (literal == nullptr)
                break;
            predicate.ValidateLiteral(format, literal, column, error);
        }
    }
    return Outcome(predicate, error);
}

} // namespace

void ExpectNamesCheckLiteralsAsResultColumns(const std::vector<const char*>& names,
                                             const std::vector<const char*>& tails, const DulFromClause* from)
{
    for (const char* name : names) {
        for (const char* tail : tails) {
            const std::string text = std::string(name) + tail;
            for (auto format : {DulSqlObject::OdbcEscapeLiterals, DulSqlObject::RegionalLiterals}) {
                SCOPED_TRACE(text + (format == DulSqlObject::OdbcEscapeLiterals ? " (ODBC)" : " (regional)"));
                // Each route parses its own predicate from the same text, because validation can
                // rewrite literals and would otherwise feed one route's output to the other.
                DulPredicate predicate(CString(text.c_str()), ConjunctionAnd, 0);
                ASSERT_FALSE(predicate.GetSqlError()->HasError());
                const Checked named = Outcome(predicate, *predicate.ValidateElements(from, nullptr, nullptr, format));
                const Checked typed = ThroughResultColumn(text, from, format);
                EXPECT_EQ(named.text, typed.text);
                EXPECT_EQ(named.message, typed.message);
                EXPECT_EQ(named.sqlText, typed.sqlText);
            }
        }
    }
}

void ExpectLikeTakesTheTypeOfResultColumns(const std::vector<const char*>& names, const DulFromClause* from)
{
    for (const char* name : names) {
        SCOPED_TRACE(std::string(name) + " LIKE");
        DulPredicate like(CString((std::string(name) + " LIKE 'x%'").c_str()), ConjunctionAnd, 0);
        const DulSqlError& error = *like.ValidateReferences(nullptr, from);
        DulResultColumn typed(CString(name), from, DulResultColumn::Probe::Typed);
        const unsigned message = error.HasError() ? error.Message() : 0u;
        // Comparing two booleans tests both directions: a DATE column must give 22291 and a CHAR
        // column must not.
        if (typed.GetSqlError()->HasError())
            EXPECT_NE(message, 22291u) << "a name that does not resolve fails before its type is asked";
        else
            EXPECT_EQ(message == 22291u, !IsCharacterType(typed.GetResultType())) << message;
    }
}
