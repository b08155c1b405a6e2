// The date pass: comparison shortcut, IN lists, legacy date calls and the
// literals of queries, in that order.
#include "sqldates.h"

#include "ast.h"
#include "sqlactions.h"
#include "sqlchain.h"
#include "sqllegacyformats.h"
#include "sqlnodes.h"
#include "sqlparserun.h"
#include "sqlpsr.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace sqldates {
namespace {

using namespace sqlnode;

// Turns the date literals and legacy date calls of a parsed statement into forms the host takes.
// One walk gathers the nodes by kind; then comparisons trade the call for its bare column where
// the format allows, IN-list literals become plain strings, the remaining calls are expanded, and
// a query's remaining literals become DATE, TIME or TIMESTAMP calls. The lists hold pointers into
// the live tree, so later steps check a node's type again to skip what an earlier one changed.
// Separately, rewriteDateLiterals parses a single literal from a buffer and writes its text back.
std::vector<Ast*> nodesOf(Ast* tree, int type)
{
    std::vector<Ast*> found;
    AstWalk walk(tree);
    while (Ast* n = walk.next())
        if (n->type() == type)
            found.push_back(n);
    return found;
}

Ast* grandchild(Ast* n)
{
    // An operand is a ValueExpression over a Term, so two levels down is the value, or the legacy
    // call standing in its place.
    return n && n->child() ? n->child()->child() : nullptr;
}

bool isCharacterCall(Ast* call)
{
    // Type 82 is the one the type builders give to CHAR; only direct children of the call count.
    for (Ast* c = call->child(); c; c = c->peer())
        if (c->type() == 82)
            return true;
    return false;
}

// The date literal under a value node, or null.
Ast* dateLiteralOf(Ast* value)
{
    if (!value || value->type() != Value || !value->child() || value->child()->type() != DateLiteral)
        return nullptr;
    return value->child();
}

bool shortcutAllowed(int format, int op, bool window)
{
    bool equality = op == Equal || op == NotEqual;
    // Some formats allow every operator, some only equality, and some nothing once a year window
    // is set: 353 with Equal passes without a window, but with Greater it never does. A format not
    // listed goes the long way through translateCall.
    switch (format) {
    case 352: return !window;
    case 353: case 354: case 355: return !window && equality;
    case 364: case 365: case 366: return equality;
    case 357: case 363: return true;
    default: return false;
    }
}

// The date literal becomes the number the column holds for that date.
bool toColumnDigits(Ast* literal, const LegacyFormat& format)
{
    std::string text;
    literal->getStr(text);
    std::string digits = literalDigits(format, text);
    // An empty result means the date has no form in this format; the literal is then still
    // untouched.
    if (digits.empty())
        return false;
    while (literal->child())
        literal->deleteNode(0);
    literal->setType(NumericLiteral);
    literal->appendNode(sqlgram::newNode(IntegerNumber, digits, 1));
    return true;
}

// The call node gives way to its column expression.
void replaceByColumn(Ast* call)
{
    // The column must be detached before the call takes it over. The call's own node stays in
    // place, so pointers to it in the gathered lists remain usable, though its type is no longer
    // LegacyDate.
    Ast* column = call->removeNode(2);
    call->assimilateNode(column);
}

// A legacy call on a numeric column compared with date literals.
void compareDirectly(const SqlPsr& front, Ast* call, int op, const std::vector<Ast*>& bounds)
{
    if (!call || call->type() != LegacyDate || isCharacterCall(call))
        return;
    const LegacyFormat* format = legacyFormat(call->getChildType(4));
    if (!format || !shortcutAllowed(format->token, op, !front.yearWindow().empty()))
        return;
    std::vector<Ast*> literals;
    // Every bound is checked before the tree changes. If one bound of a BETWEEN cannot be
    // converted, the other must stay a date too, since the call then stays as well.
    for (Ast* bound : bounds) {
        Ast* literal = dateLiteralOf(grandchild(bound));
        std::string text;
        if (literal)
            literal->getStr(text);
        if (!literal || literalDigits(*format, text).empty())
            return;
        literals.push_back(literal);
    }
    for (Ast* literal : literals)
        toColumnDigits(literal, *format);
    replaceByColumn(call);
}

// The nodes the date pass works on, gathered in one walk; of the values,
// those holding a date, time or timestamp literal.
struct DateNodes {
    std::vector<Ast*> comparisons, betweens, inLists, legacyCalls, values;
};

bool isDateLiteral(const Ast* node)
{
    int kind = node ? node->type() : 0;
    return kind == DateLiteral || kind == TimeLiteral || kind == TimestampLiteral;
}

DateNodes dateNodesOf(Ast* tree)
{
    DateNodes found;
    AstWalk walk(tree);
    while (Ast* n = walk.next()) {
        switch (n->type()) {
        case Comparison: found.comparisons.push_back(n); break;
        case Between: found.betweens.push_back(n); break;
        case InPredicate: found.inLists.push_back(n); break;
        case LegacyDate: found.legacyCalls.push_back(n); break;
        case Value:
            if (isDateLiteral(n->child()))
                found.values.push_back(n);
            break;
        default: break;
        }
    }
    return found;
}

void comparisonShortcuts(const SqlPsr& front, const DateNodes& nodes)
{
    for (Ast* cmp : nodes.comparisons)
        compareDirectly(front, grandchild(cmp->getNode(0)), cmp->getChildType(1), {cmp->getNode(2)});
    for (Ast* between : nodes.betweens) {
        // The children are operand, BETWEEN, lower, AND, upper, so the bounds are at 2 and 4; a
        // NOT shifts them to 3 and 5.
        int lower = between->getChildType(1) == NotWord ? 3 : 2;
        // A range depends on order, so Greater is passed as the operator, which rules out the
        // formats that allow equality only.
        compareDirectly(front, grandchild(between->getNode(0)), Greater,
                        {between->getNode(lower), between->getNode(lower + 2)});
    }
}

void inListLiterals(const DateNodes& nodes)
{
    for (Ast* in : nodes.inLists)
        for (Ast* list = in->child(); list; list = list->peer())
            for (Ast* c = list->type() == ValueList ? list->child() : nullptr; c; c = c->peer()) {
                // The retyped literal no longer counts as a date for queryLiterals, so it stays a
                // quoted string within the list instead of becoming a call.
                int kind = c->type() == Value && c->child() ? c->child()->type() : 0;
                if (kind == DateLiteral || kind == TimeLiteral || kind == TimestampLiteral)
                    c->child()->setType(StringLiteral);
            }
}

DateSettings settingsOf(const SqlPsr& front)
{
    DateSettings s;
    s.window = front.yearWindow();
    s.century = front.century();
    s.zeroMode = front.zeroDateMode();
    // Modes 2 and 3 need the 402 host level; without it they fall back to 0, while 1 is kept.
    if (s.zeroMode >= 2 && !front.hostLevel402())
        s.zeroMode = 0;
    return s;
}

// DATE(column, format) becomes the host expression of the format.
void translateCall(const SqlPsr& front, Ast* call)
{
    const LegacyFormat* format = legacyFormat(call->getChildType(4));
    if (!format)
        return;
    // The column's text and the check for a CHAR call both read the children, so they come before
    // the loop that deletes them.
    std::string column;
    call->getNode(2)->getStr(column);
    std::string expression = legacyExpression(*format, isCharacterCall(call), settingsOf(front));
    while (call->child())
        call->deleteNode(0);
    size_t from = 0;
    // The character \1 marks each place for the column: F(\1) becomes the three leaves F(, the
    // column and ). Allowing from to equal the size lets an expression that ends in a mark finish
    // with an empty piece, which is not added.
    while (from <= expression.size()) {
        size_t mark = expression.find('\1', from);
        std::string piece = expression.substr(from, mark == std::string::npos ? std::string::npos : mark - from);
        if (!piece.empty())
            call->appendNode(sqlgram::identifierLeaf(piece.c_str(), 1));
        if (mark == std::string::npos)
            break;
        call->appendNode(sqlgram::newNode(Identifier, column, 1));
        from = mark + 1;
    }
    call->setType(DateFunction);
}

// In the opposite order an outer call would free the inner one while the list still pointed to it.
// This way the outer call copies the inner one's translated text as its column.
void legacyCalls(const SqlPsr& front, const DateNodes& nodes)
{
    // Innermost first; a shortcut has already turned some into columns.
    for (auto it = nodes.legacyCalls.rbegin(); it != nodes.legacyCalls.rend(); ++it)
        if ((*it)->type() == LegacyDate)
            translateCall(front, *it);
}

void replaceFirstColons(std::string& s, bool firstBlank)
{
    if (firstBlank) {
        auto blank = s.find(' ');
        if (blank != std::string::npos)
            s[blank] = '-';
    }
    // Only two colons change: 2024-01-02 10:20:30 ends as 2024-01-02-10.20.30 when firstBlank is
    // set.
    for (int n = 0, i = 0; n < 2 && i < int(s.size()); ++i)
        if (s[size_t(i)] == ':') {
            s[size_t(i)] = '.';
            ++n;
        }
}

// In a query a literal {d '...'} is the host's DATE('...').
void queryLiteral(Ast* value)
{
    Ast* literal = value->child();
    int kind = literal->type();
    static const char* const kNames[] = {"DATE", "TIME", "TIMESTAMP"};
    // Relies on the time and timestamp types being numbered one and two below DateLiteral, and on
    // the tokens from 94 upwards following the order of kNames.
    int index = DateLiteral - kind;
    std::string text;
    literal->getStr(text);
    replaceFirstColons(text, kind == TimestampLiteral);
    // This frees the literal as well, so its kind and text were taken beforehand.
    while (value->child())
        value->deleteNode(0);
    value->setType(DateFunction);
    value->appendNode(sqlgram::newNode(94 + index, kNames[index], int(std::strlen(kNames[index])), 1));
    value->appendNode(sqlgram::newNode(OpenParen, "(", 1, 1));
    sqlgram::Chain inner = sqlgram::node(StringLiteral, {sqlgram::single(sqlgram::newNode(StringToken, text, 1))});
    // The argument gets the same nesting as a parsed expression: ValueExpression, Term, Value.
    inner = sqlgram::node(ValueExpression, {sqlgram::node(Term, {sqlgram::node(Value, {inner})})});
    value->appendNode(inner.head);
    value->appendNode(sqlgram::newNode(CloseParen, ")", 1, 1));
}

void queryLiterals(Ast* tree, const std::vector<Ast*>& values)
{
    // Other statements keep their literals as they are.
    if (tree->type() != StmtQuery && tree->type() != StmtUpdatableQuery)
        return;
    for (Ast* value : values) {
        int kind = value->child() ? value->child()->type() : 0;
        if (kind == DateLiteral || kind == TimeLiteral || kind == TimestampLiteral)
            queryLiteral(value);
    }
}

} // namespace

void translateDates(const SqlPsr& front, Ast* statement)
{
    DateNodes nodes = dateNodesOf(statement);
    comparisonShortcuts(front, nodes);
    inListLiterals(nodes);
    legacyCalls(front, nodes);
    // Translated calls have dropped their old subtrees: walk again then.
    queryLiterals(statement, nodes.legacyCalls.empty() ? nodes.values : nodesOf(statement, Value));
}

int rewriteDateLiterals(SqlPsr&, char* buffer, int length, int size)
{
    sqlgram::resetAllocationFailures();
    sqlgram::ParseOptions options;
    options.start = StartLiteral;
    sqlgram::ParseResult parsed = sqlgram::runParse(buffer, length, options);
    // A text that does not parse gives 0, while one that parses as another kind of literal gives
    // its full length; the buffer is unchanged in both cases.
    if (parsed.state != 0)
        return 0;
    Ast* value = parsed.tree;
    int kind = value->child() ? value->child()->type() : 0;
    if (kind != DateLiteral && kind != TimeLiteral && kind != TimestampLiteral) {
        delete value;
        return length;
    }
    std::string text;
    value->getStr(text);
    delete value;
    text = sqlgram::unquoted(text);
    // One place is kept for the terminator: ten characters for a size of 8 are cut to 7, and 7 is
    // returned. A size of 0 copies nothing and writes no terminator.
    int n = std::min(int(text.size()), size > 0 ? size - 1 : 0);
    std::memcpy(buffer, text.data(), size_t(n));
    if (n < size)
        buffer[n] = '\0';
    return n;
}

} // namespace sqldates
