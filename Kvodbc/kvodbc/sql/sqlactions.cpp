// Node shapes built while the grammar reduces: names, queries, conditions,
// expressions and the statements rewritten on the way.
#include "sqlactions.h"

#include "ast.h"
#include "sqlkeywords.h"
#include "sqllexcontext.h"
#include "sqlnodes.h"

#include <new>
#include <string>

namespace sqlgram {

void runPriorityForHost(Ast* statement);

namespace {

Ast* newLeaf(int type, const char* text, int space)
{
    return newNode(type, text, int(std::char_traits<char>::length(text)), space);
}

// Runs a rewrite that may need memory; when there is none, the tree stays as
// it was and the parse is marked failed.
template <typename Rewrite>
void guarded(Rewrite rewrite)
{
    try {
        rewrite();
    } catch (const std::bad_alloc&) {
        noteAllocationFailure();
    }
}

// Detaches the n-th node of a chain; the chain keeps its head.
void dropElement(Chain& chain, int n)
{
    Ast* prev = nullptr;
    Ast* at = chain.head;
    for (int i = 0; at && i < n; ++i) {
        prev = at;
        at = at->peer();
    }
    if (!at)
        return;
    // The followers must come off first: deleting a node frees its peers too, so the rest of the
    // chain would go with it.
    Ast* rest = at->takePeers();
    if (prev) {
        // The returned chain is the dropped node itself, already held in at, so the result is
        // ignored.
        prev->takePeers();
        if (rest)
            prev->linkPeer(rest);
    } else {
        chain.head = rest;
    }
    // Without moving the tail back, a later cat would link the next chain onto the freed node.
    if (chain.tail == at)
        chain.tail = prev;
    delete at;
}

void dropAll(std::initializer_list<Chain> chains)
{
    for (const Chain& c : chains)
        drop(c);
}

} // namespace

Ast* identifierLeaf(const char* text, int space)
{
    return newLeaf(sqlnode::Identifier, text, space);
}

std::string unquoted(const std::string& text)
{
    // Text that lacks either outer quote comes back unchanged, and so does a lone quote character,
    // which is too short to hold both.
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
        return text;
    std::string out;
    // The bounds leave out both outer quotes, and the second of two adjacent quotes is skipped:
    // 'O''Neil' gives O'Neil.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\'' && text[i + 1] == '\'')
            ++i;
    }
    return out;
}

std::string quoted(const std::string& text)
{
    std::string out = "'";
    // The reverse of unquoted: O'Neil gives 'O''Neil', and an empty text gives two quotes.
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

Chain specialValue(Chain star, Chain word, int type, const char* text)
{
    // The star's node survives under the word's meaning, while the word's own nodes are freed
    // here. The star chain must not be empty.
    drop(word);
    star.head->setSymbol(text, type, 1);
    return star;
}

namespace {

// The position of the second of two separators in a row, or -1.
int doubledSeparator(const Chain& elements)
{
    auto separator = [](const Ast* a) { return a->type() == sqlnode::Period || a->type() == sqlnode::Slash; };
    int i = 1;
    // Here i is the index of the peer, not of a, so the first possible result is 1 and -1 stays
    // distinct from every position.
    for (const Ast* a = elements.head; a && a->peer(); a = a->peer(), ++i)
        if (separator(a) && separator(a->peer()))
            return i;
    return -1;
}

} // namespace

bool qualifiedName(LexContext& run, Chain elements, Chain& out)
{
    int n = length(elements);
    // Names and separators alternate, so valid lengths are odd. LIB, /, /, T has four elements;
    // the second slash at index 2 is dropped and three remain. With other lengths a drop could not
    // give 3 or 5, so they fall through to the check below.
    if (int doubled = doubledSeparator(elements); doubled > 0 && (n == 4 || n == 6)) {
        dropElement(elements, doubled);
        --n;
    }
    if (n != 1 && n != 3 && n != 5) {
        drop(elements);
        return false;
    }
    // Even positions are name parts and odd ones separators. Only the rewriting parse turns a
    // period into a slash; otherwise the separator keeps what was typed. Parts after the first
    // lose their leading space.
    int i = 0;
    for (Ast* a = elements.head; a; a = a->peer(), ++i) {
        if (i == 0)
            a->setType(sqlnode::NamePart);
        else if (a->type() == sqlnode::Period && run.rewrite)
            a->setSymbol("/", sqlnode::Slash, 0);
        else if (i % 2 == 0)
            a->setType(sqlnode::NamePart);
        if (i > 0)
            a->setSpace(0);
    }
    out = node(sqlnode::QualifiedName, {elements});
    return true;
}

bool columnReference(Chain elements, Chain& out)
{
    int n = length(elements);
    if (n > 7) {
        drop(elements);
        return false;
    }
    // Only the last qualifier and the column are kept: five elements L.T.C lose the first two and
    // become T.C, seven lose four. Other lengths are not cut.
    for (int cut = n == 7 ? 4 : n == 5 ? 2 : 0; cut > 0; --cut)
        dropElement(elements, 0);
    // Set after the cut, because the head may now be an element from the middle of the name.
    elements.head->setSpace(1);
    for (Ast* a = elements.head; a; a = a->peer())
        if (a->type() != sqlnode::Period)
            a->setType(sqlnode::ColumnNamePart);
    out = node(sqlnode::ColumnReference, {elements});
    return true;
}

bool selectAll(Chain qualifier, Chain period, Chain star, Chain& out)
{
    // Only a qualifier of exactly one node is accepted, such as a finished name; otherwise all
    // three chains are freed, since the caller gives up ownership either way.
    if (length(qualifier) != 1) {
        dropAll({qualifier, period, star});
        return false;
    }
    out = node(sqlnode::QualifiedSelectAll, {qualifier, period, star});
    return true;
}

Chain procedureName(Chain name)
{
    Ast* n = name.head;
    if (!n)
        return name;
    n->setType(sqlnode::ProcedureName);
    // The count includes separators: 3 means collection and name, 5 means database, collection and
    // name. The last child becomes the name in each case, and an unqualified name has no other
    // part to retype.
    int count = n->numNodes();
    if (count == 3) {
        n->setChildType(0, sqlnode::ProcCollection);
    } else if (count == 5) {
        n->setChildType(0, sqlnode::ProcDatabase);
        n->setChildType(2, sqlnode::ProcCollection);
    }
    n->setChildType(count - 1, sqlnode::NamePart);
    return name;
}

// LABEL ON COLUMN names a column: the qualified name is read as a column
// reference whose last separator is a period.
Chain labelColumn(Chain name)
{
    Ast* n = name.head;
    if (!n)
        return name;
    n->setType(sqlnode::ColumnReference);
    int last = n->numNodes() - 1;
    // For L/T/C, last is 4: index 1 becomes a slash and index 3, next to the column, a period,
    // which gives L/T.C.
    for (int i = 0; i <= last; ++i) {
        Ast* part = n->getNode(i);
        if (i % 2 == 0)
            part->setType(sqlnode::ColumnNamePart);
        else if (i == last - 1)
            part->setSymbol(".", sqlnode::Period, 0);
        else
            part->setSymbol("/", sqlnode::Slash, 0);
    }
    return name;
}

Chain queryStatement(Chain parts)
{
    // One UpdateClause among the parts is enough to make the query updatable; every other clause
    // leaves the kind alone.
    int kind = sqlnode::StmtQuery;
    for (Ast* a = parts.head; a; a = a->peer())
        if (a->type() == sqlnode::UpdateClause)
            kind = sqlnode::StmtUpdatableQuery;
    return node(kind, {parts});
}

// ORDER BY comes first; FOR UPDATE OF or FOR FETCH ONLY, OPTIMIZE and WITH
// at most once each, in any order.
bool checkedQuery(Chain parts, Chain& out)
{
    int forClauses = 0, optimize = 0, isolation = 0, position = 0;
    bool ok = true;
    // Position 0 is the query itself, so ORDER BY is accepted only directly after it. This also
    // refuses a second ORDER BY, which cannot be at position 1 as well. UpdateClause and
    // ReadOnlyClause share one counter and so exclude each other.
    for (Ast* a = parts.head; a; a = a->peer(), ++position) {
        int t = a->type();
        if (t == sqlnode::OrderBy && position != 1)
            ok = false;
        forClauses += t == sqlnode::UpdateClause || t == sqlnode::ReadOnlyClause;
        optimize += t == sqlnode::OptimizeClause;
        isolation += t == sqlnode::IsolationClause;
    }
    if (!ok || forClauses > 1 || optimize > 1 || isolation > 1) {
        drop(parts);
        return false;
    }
    out = queryStatement(parts);
    return true;
}

Chain combination(LexContext& run, Chain operands)
{
    // A lone operand needs no node of its own, so closing a condition without an operator adds
    // neither a level nor parentheses.
    if (length(operands) == 1)
        return operands;
    if (!run.parenthesise)
        return node(sqlnode::Combination, {operands});
    return node(sqlnode::Combination, {single(newLeaf(sqlnode::OpenParen, "(", 1)), operands,
                                       single(newLeaf(sqlnode::CloseParen, ")", 1))});
}

namespace {

// Appends op and right to left's chain when it is open at this level;
// otherwise left, closed, starts a new chain. The right operand is always of
// a tighter level (the operators are left-associative), so it is closed.
Chain extendChain(Chain left, Chain op, Chain right, int level, Chain (*close)(LexContext&, Chain),
                  LexContext& run)
{
    Chain closedRight = right.level ? close(run, right) : right;
    // For A OR B OR C the left chain is open at level 2 and simply grows to five siblings. For A
    // AND B OR C it is open at level 1, so it is first closed into one node that becomes the first
    // operand of the OR.
    Chain start = left.level == level ? left : (left.level ? close(run, left) : left);
    Chain chain = cat({start, op, closedRight});
    // Must follow cat, whose result starts at level 0; without it the next operator would take the
    // chain for a closed operand.
    chain.level = level;
    return chain;
}

} // namespace

Chain extendLevel(LexContext& run, Chain left, Chain op, Chain right, int level)
{
    return extendChain(left, op, right, level, closeLevel, run);
}

Chain closeLevel(LexContext& run, Chain expression)
{
    if (!expression.level)
        return expression;
    // The level is cleared before wrapping, so a chain that has been closed passes through a
    // second call unchanged instead of being wrapped again.
    expression.level = 0;
    return expressionLevel(run, expression);
}

Chain extendCondition(LexContext& run, Chain left, Chain op, Chain right, int level)
{
    return extendChain(left, op, right, level, closeCondition, run);
}

Chain closeCondition(LexContext& run, Chain condition)
{
    if (!condition.level)
        return condition;
    condition.level = 0;
    return combination(run, condition);
}

Chain topExpression(Chain expression)
{
    // An expression that is already a ValueExpression is not wrapped a second time.
    if (expression.head && expression.head->type() == sqlnode::ValueExpression)
        return expression;
    return node(sqlnode::ValueExpression, {expression});
}

Chain expressionLevel(LexContext& run, Chain operands)
{
    if (length(operands) == 1)
        return operands;
    // Unlike combination, this nests two ValueExpression nodes: the inner holds the operands, the
    // outer holds the inner one and, if wanted, the parentheses. Both settings thus keep the same
    // nesting of operands.
    Chain inner = node(sqlnode::ValueExpression, {operands});
    if (!run.parenthesise)
        return node(sqlnode::ValueExpression, {inner});
    return node(sqlnode::ValueExpression, {single(newLeaf(sqlnode::OpenParen, "(", 1)), inner,
                                           single(newLeaf(sqlnode::CloseParen, ")", 1))});
}

Chain negated(Chain sign, Chain primary)
{
    sign.head->setType(sqlnode::UnaryMinus);
    // The operand moves up against its sign, so that -X is written without a gap.
    if (primary.head)
        primary.head->setSpace(0);
    return node(sqlnode::ValueExpression, {sign, primary});
}

Chain term(Chain primary)
{
    return node(sqlnode::Term, {primary});
}

// {t '10:20:30'} is the host's 10.20.30; {ts 'd h:m:s'} its d-h.m.s.
Chain dateTimeEscape(Chain keyword, Chain text, int type)
{
    std::string s;
    // Copying the text is the step that can run out of memory. The failure is noted and a valid
    // node still returned, because the parser must not see an exception after the chains were
    // taken.
    try {
        s = text.head->symbol();
    } catch (const std::bad_alloc&) {
        noteAllocationFailure();
        drop(keyword);
        return node(type, {text});
    }
    drop(keyword);
    if (type == sqlnode::TimestampLiteral) {
        auto blank = s.find(' ');
        if (blank != std::string::npos)
            s[blank] = '-';
    }
    // At most two colons change, and dates are left alone: '2024-01-02 10:20:30' has its blank
    // replaced above and ends as '2024-01-02-10.20.30'.
    if (type != sqlnode::DateLiteral)
        for (int n = 0, i = 0; n < 2 && i < int(s.size()); ++i)
            if (s[size_t(i)] == ':') {
                s[size_t(i)] = '.';
                ++n;
            }
    text.head->setSymbol(s, text.head->type(), text.head->space()); // same length: no allocation
    return node(type, {text});
}

Chain signedNumber(Chain sign, Chain number)
{
    number.head->setSpace(0);
    return node(sqlnode::NumericLiteral, {sign, number});
}

// The ")" came with the "*"; the tree gets its own leaf for it.
Chain countStar(Chain name, Chain open, Chain star)
{
    return node(sqlnode::SetFunction, {name, open, star, single(newLeaf(sqlnode::CloseParen, ")", 1))});
}

void numericTypeAlias(Chain type)
{
    Ast* word = type.head ? type.head->child() : nullptr;
    if (!word)
        return;
    const char* digits = nullptr;
    switch (word->type()) {
    case 76: digits = " 19, 4 )"; break;  // MONEY
    case 77: digits = " 10, 4 )"; break;  // SMALLMONEY
    case 88: digits = " 1, 0 )"; break;   // BIT
    case 89: digits = " 2, 0 )"; break;   // TINYINT
    default: return;
    }
    // The whole type goes into the one word's text, as in DECIMAL( 19, 4 ), while the node keeps
    // its type number. No child nodes are made for precision and scale.
    guarded([word, digits] { word->setSymbol(std::string("DECIMAL(") + digits, word->type(), 1); });
}

void binaryTypeForHost(Chain type)
{
    Ast* t = type.head;
    if (!t || !t->child())
        return;
    // A first word of type 79 or 80 is itself replaced. With anything else the first word stays
    // and the second becomes VARCHAR, so that form needs at least two children.
    int first = t->getChildType(0);
    if (first == 79)
        t->setChildSym(0, "CHAR", 82, 1);
    else if (first == 80)
        t->setChildSym(0, "VARCHAR", 87, 1);
    else
        t->setChildSym(1, "VARCHAR", 87, 1);
    t->appendNode(identifierLeaf("FOR BIT DATA", 1));
}

void varyingTypeForHost(Chain type)
{
    Ast* t = type.head;
    // Acts only when the second word has type 86; the two words then shrink to the single VARCHAR,
    // and what follows moves up one place.
    if (!t || t->getChildType(1) != 86)
        return;
    t->setChildSym(0, "VARCHAR", 87, 1);
    t->deleteNode(1);
}

Chain literalArgument(LexContext& run, Chain argument)
{
    Ast* a = argument.head;
    a->setType(sqlnode::LiteralArgument);
    // The keyword NULL keeps its leaf: the call sends it as a null, which a
    // quoted 'NULL' must never become.
    if (run.rewrite && !a->findInnerRef(sqlnode::NullWord, 0))
        guarded([a] {
            // The node's text is read only after the collapse, and the quotes are removed from
            // that text.
            a->collapse();
            a->setSymbol(unquoted(a->symbol()), sqlnode::LiteralArgument, 1);
        });
    return argument;
}

// SET TRANSACTION ISOLATION LEVEL x is the driver's SET TXN_ISOLATION digit.
Chain isolationStatement(Chain statement)
{
    Ast* s = statement.head;
    if (!s)
        return statement;
    // Deleted from the back: removing index 2 first would move LEVEL into its place, and index 3
    // would then hit the level's own first word.
    s->deleteNode(3); // LEVEL
    s->deleteNode(2); // ISOLATION
    s->setChildSym(1, "TXN_ISOLATION", sqlnode::Identifier, 1);
    const char* digit = "2";
    // After the two deletions, index 2 holds the first word of the level, which alone decides the
    // digit; an unlisted word keeps the 2 set above.
    switch (s->getChildType(2)) {
    case 343: digit = "0"; break;  // NONE
    case 286: digit = "0"; break;  // NO COMMIT
    case 345: digit = "1"; break;  // CHG
    case 347: digit = "2"; break;  // CS
    case sqlnode::AllWord: digit = "3"; break;
    case 339: digit = "3"; break;  // REPEATABLE READ
    default: break;
    }
    // Levels of more than one word leave extra children: SET TRANSACTION ISOLATION LEVEL
    // REPEATABLE READ must end as the three words SET TXN_ISOLATION 3.
    while (s->numNodes() > 3)
        s->deleteNode(3);
    s->setChildSym(2, digit, sqlnode::Identifier, 1);
    return statement;
}

Chain connectReset(Chain statement)
{
    Ast* s = statement.head;
    if (!s)
        return statement;
    // Exactly two children stay and both are overwritten, so the result does not depend on the
    // words the statement was written with. At least two must be present.
    while (s->numNodes() > 2)
        s->deleteNode(2);
    s->setChildSym(0, "CONNECT", sqlnode::StmtConnect, 1);
    s->setChildSym(1, "RESET", sqlnode::ResetWord, 1);
    s->setType(sqlnode::StmtConnect);
    return statement;
}

// SET RUNPTY n is the host command CHGJOB RUNPTY(n).
Chain runPriority(LexContext& run, Chain statement)
{
    Ast* s = statement.head;
    if (!s || !run.rewrite)
        return statement;
    guarded([s] { runPriorityForHost(s); });
    return statement;
}

void runPriorityForHost(Ast* s)
{
    s->setChildSym(0, "CHGJOB", sqlnode::Identifier, 1);
    // The equals sign is optional; once it is gone the value is at index 2 in both forms. SET
    // RUNPTY = 20 thus becomes CHGJOB RUNPTY(20).
    if (s->getChildType(2) == sqlnode::Equal)
        s->deleteNode(2);
    std::string value;
    s->getChildSym(value, 2);
    s->setChildSym(2, "(" + value + ")", sqlnode::Identifier, 0);
}

Chain setVariable(LexContext& run, Chain statement)
{
    Ast* s = statement.head;
    if (!s || !run.rewrite)
        return statement;
    // The value is the last child, whether or not other words stand between it and the variable's
    // name.
    Ast* value = s->getNode(s->numNodes() - 1);
    guarded([value] {
        value->collapse();
        value->setSymbol(unquoted(value->symbol()), sqlnode::VariableValue, 1);
    });
    return statement;
}

// SELECT @@name asks for a driver variable.
Chain selectVariable(Chain statement)
{
    Ast* list = statement.head ? statement.head->getNode(1) : nullptr;
    if (!list)
        return statement;
    guarded([list] {
        list->collapse();
        std::string text = list->symbol();
        // The prefix goes only if a name follows: @@X becomes X, while a bare @@ stays as it is.
        if (text.size() > 2 && text.compare(0, 2, "@@") == 0)
            text.erase(0, 2);
        list->setSymbol(text, sqlnode::DriverVariable, 1);
    });
    return statement;
}

Chain collectionWord(Chain word)
{
    word.head->setSymbol("COLLECTION", sqlnode::Identifier, 1);
    return word;
}

Chain hostLibraryCommand(LexContext& run, Chain statement, const char* command)
{
    Ast* s = statement.head;
    if (!s || !run.rewrite)
        return statement;
    // The first word goes, so index 0 below is the former second word, which the command then
    // replaces.
    s->deleteNode(0);
    s->setChildSym(0, command, sqlnode::Identifier, 1);
    return statement;
}

Chain dropWord(Chain word, const char* text, int type)
{
    // Nothing is removed here: the node stays in the tree and takes a new text and type.
    word.head->setSymbol(text, type, 1);
    return word;
}

} // namespace sqlgram
