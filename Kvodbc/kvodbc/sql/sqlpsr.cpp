// The parser front end: full parse, statement parse and clause parse, the
// passes between the first parse and the rewriting parse, and the texts
// handed to the statement object.
#include "sqlpsr.h"

#include "ast.h"
#include "languagelibrary.h"
#include "sqldates.h"
#include "sqlmessages.h"
#include "sqlnodes.h"
#include "sqlchain.h"
#include "sqlparserun.h"
#include "sqlsettle.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

namespace {

std::string currentCentury()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string((local.tm_year + 1900) / 100);
}

// A LEFT JOIN B INNER JOIN C ON c1 ON c2 is held as
// (A LEFT JOIN B ON c2) INNER JOIN C ON c1 for the host.
void reshapeJoin(Ast* join)
{
    Ast* c0 = join->removeNode(0);
    Ast* c1 = join->removeNode(0);
    Ast* c2 = join->removeNode(0);
    Ast* c3 = join->removeNode(0);
    Ast* c4 = join->removeNode(0);
    int formerType = c2->type();
    Ast* g0 = c2->removeNode(0);
    std::vector<Ast*> rest;
    while (Ast* g = c2->removeNode(0))
        rest.push_back(g);
    c2->setType(sqlnode::JoinedTable);
    for (Ast* part : {c0, c1, g0, c3, c4})
        c2->appendNode(part);
    join->setType(formerType);
    join->appendNode(c2);
    for (Ast* g : rest)
        join->appendNode(g);
}

} // namespace

// What the passes before the statement hook need of a statement, gathered
// in one walk. The hook may rebuild any part of the tree: after it, only the
// marker count is still good.
struct SqlPsr::StatementNodes {
    std::vector<Ast*> joins; // right-nested joins, outermost first
    int markers = 0;
};

SqlPsr::StatementNodes SqlPsr::statementNodes(Ast* statement)
{
    StatementNodes found;
    AstWalk walk(statement);
    while (Ast* n = walk.next()) {
        if (n->type() == sqlnode::RightNestedJoin)
            found.joins.push_back(n);
        else if (n->type() == sqlnode::ParameterMarker)
            ++found.markers;
    }
    return found;
}

namespace {

// Innermost first, so that every right operand is already reshaped.
void reshapeJoins(const std::vector<Ast*>& joins)
{
    for (auto it = joins.rbegin(); it != joins.rend(); ++it)
        if ((*it)->numNodes() == 5)
            reshapeJoin(*it);
}

// The trailing clauses of a query are children of its statement node.
bool hasClause(const Ast* statement, int type)
{
    for (const Ast* c = statement->child(); c; c = c->peer())
        if (c->type() == type)
            return true;
    return false;
}

// *LIBL/T and *CURLIB/T read as T. The names are gathered here, not before
// the statement hook: its rewriting may have replaced any part of the tree.
void dropLibraryListQualifiers(Ast* statement)
{
    std::vector<Ast*> names;
    AstWalk walk(statement);
    while (Ast* n = walk.next())
        if (n->type() == sqlnode::QualifiedName && n->numNodes() >= 3)
            names.push_back(n);
    for (Ast* name : names) {
        std::string first;
        name->getChildSym(first, 0);
        if (first == "*LIBL" || first == "*CURLIB") {
            name->deleteNode(1);
            name->deleteNode(0);
            name->setChildSpace(0, 1);
        }
    }
}

bool isNoCollection(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper.empty() || upper == "*CRTDFT" || upper == "*CURLIB" || upper == "*LIBL";
}

} // namespace

// The memory message, read from the catalogue while memory is there: when
// it runs out, the text must not need any.
static const char* memoryText()
{
    static char text[129];
    static bool loaded = (LoadDriverString(sqlmsg::OutOfMemory, text, sizeof text), true);
    (void)loaded;
    return text;
}

SqlPsr::SqlPsr(int mode) : mode_(mode >= 0 && mode <= 2 ? mode : 0), century_(currentCentury())
{
    memoryText();
}

const char* SqlPsr::getErrorText() const
{
    return errorState_ == 1 ? memoryText() : errorText_.c_str();
}

SqlPsr::~SqlPsr()
{
    delete statements_;
}

void SqlPsr::clear()
{
    delete statements_;
    statements_ = nullptr;
    parameterCount_ = 0;
    errorState_ = 0;
    errorText_.clear();
    joinsReshaped_ = false;
}

SqlPsr& SqlPsr::operator=(const char* text)
{
    setBuffer(text, text ? int(std::strlen(text)) : 0);
    return *this;
}

int SqlPsr::rawParse(int start, const char* text, int length, Ast** tree, bool rewrite)
{
    sqlgram::ParseOptions options;
    options.start = start;
    options.rewrite = rewrite;
    options.parenthesise = parenthesise_;
    sqlgram::ParseResult result = sqlgram::runParse(text, length, options);
    *tree = result.tree;
    if (!rewrite)
        escapeRead_ = result.escapeRead;
    if (result.state == 1)
        outOfMemory();
    else if (result.state != 0)
        errorText_ = result.errorText;
    return result.state;
}

// The text of a call with a return value reads as a plain call; its kind
// is carried over so that the statement still knows the extra marker.
static std::vector<int> callReturnPositions(const Ast* list)
{
    std::vector<int> positions;
    int i = 0;
    for (const Ast* c = list->child(); c; c = c->peer()) {
        if (c->type() == sqlnode::Separator)
            continue;
        if (c->type() == sqlnode::StmtCallReturn)
            positions.push_back(i);
        ++i;
    }
    return positions;
}

// The statement hook may leave any shape; escapes are rewritten by the
// parse, and a reshaped join reads back as a right-nested one. A plain
// statement list is settled without it.
bool SqlPsr::settledWithoutParse(int start, Ast** tree)
{
    if (start != 0 || alwaysReparse_ || escapeRead_ || joinsReshaped_ || (hook_ && catalogControls_))
        return false;
    int length = sqlsettle::settle(*tree, parenthesise_);
    if (length < 0)
        return false;
    rebuiltLength_ = length;
    return true;
}

int SqlPsr::rewritingParse(int start, Ast** tree)
{
    if (settledWithoutParse(start, tree)) {
        if (!sqlgram::allocationFailed())
            return 0;
        delete *tree; // as a failed parse leaves it
        *tree = nullptr;
        outOfMemory();
        return errorState_;
    }
    std::vector<int> callReturns = start == 0 ? callReturnPositions(*tree) : std::vector<int>();
    std::string text;
    (*tree)->getStr(text);
    delete *tree;
    *tree = nullptr;
    rebuiltLength_ = int(text.size());
    int state = rawParse(start, text.data(), int(text.size()), tree, true);
    if (state != 0)
        return state;
    for (int i = (*tree)->numNodes() - 1; i >= 0; --i)
        if ((*tree)->getChildType(i) == sqlnode::Separator)
            (*tree)->deleteNode(i);
    for (int position : callReturns)
        if (Ast* call = (*tree)->getNode(position); call && call->type() == sqlnode::StmtCall)
            call->setType(sqlnode::StmtCallReturn);
    return 0;
}

// Literal, clause and date passes of one statement.
void SqlPsr::translateStatement(Ast* statement)
{
    int kind = statement->type();
    if (kind == sqlnode::StmtQuery)
        addQueryClauses(statement);
    if (kind == sqlnode::StmtCreateView || kind == sqlnode::StmtCreateTable || kind == sqlnode::StmtCreateIndex)
        qualifyNames(statement);
    sqldates::translateDates(*this, statement);
}

int SqlPsr::setBuffer(const char* text, int length)
{
    clear();
    sqlgram::resetAllocationFailures();
    try {
        fullParse(text, length);
    } catch (const std::bad_alloc&) {
        delete statements_;
        statements_ = nullptr;
        outOfMemory();
    }
    return errorState_;
}

// A node or text that could not be allocated fails the whole parse: no
// statement goes out with part of its tree missing.
void SqlPsr::outOfMemory()
{
    errorState_ = 1;
    errorText_.clear();
}

bool SqlPsr::passesFailed()
{
    if (errorState_ == 0 && sqlgram::allocationFailed())
        outOfMemory();
    return errorState_ != 0;
}

void SqlPsr::fullParse(const char* text, int length)
{
    errorState_ = rawParse(0, text, length, &statements_, false);
    std::vector<StatementNodes> nodes;
    for (int i = 0; errorState_ == 0 && i < numStmts(); ++i) {
        nodes.push_back(statementNodes(getStmt(i)));
        reshapeJoins(nodes.back().joins);
        joinsReshaped_ = joinsReshaped_ || !nodes.back().joins.empty();
        if (hook_ && catalogControls_)
            errorState_ = hook_->checkStatement(*this, getStmt(i));
    }
    if (errorState_ == 0) {
        int markers = 0;
        for (int i = 0; i < numStmts(); ++i) {
            markers += nodes[size_t(i)].markers + (getStmtType(i) == sqlnode::StmtCallReturn ? 1 : 0);
            translateStatement(getStmt(i));
        }
        parameterCount_ = int16_t(markers);
    }
    if (!passesFailed())
        errorState_ = rewritingParse(0, &statements_);
    if (errorState_ == 0 && hook_ && catalogControls_)
        hook_->quoteSpecialNames(*this, statements_);
    if (!passesFailed() && !withinLengthLimit())
        errorState_ = 2;
}

bool SqlPsr::withinLengthLimit()
{
    // The rewriting parse only shortens what it read, and no statement is
    // longer than all of them.
    if (rebuiltLength_ <= kMaxStatementText)
        return true;
    for (int i = 0; i < numStmts(); ++i)
        if (getStmt(i)->getStrLen() > kMaxStatementText) {
            errorText_ = sqlmsg::text(sqlmsg::StatementTooLong, kMaxStatementText);
            return false;
        }
    return true;
}

int SqlPsr::numStmts() const
{
    if (errorState_ || !statements_)
        return 0;
    int n = 0;
    for (Ast* c = statements_->child(); c; c = c->peer())
        n += c->type() != sqlnode::Separator;
    return n;
}

Ast* SqlPsr::getStmt(int n) const
{
    if (errorState_ || !statements_ || n < 0)
        return nullptr;
    for (Ast* c = statements_->child(); c; c = c->peer())
        if (c->type() != sqlnode::Separator && n-- == 0)
            return c;
    return nullptr;
}

int SqlPsr::getStmtType(int n) const
{
    Ast* s = getStmt(n);
    return s ? s->type() : 0;
}

Ast* SqlPsr::removeStmt(int n)
{
    Ast* s = getStmt(n);
    if (!s)
        return nullptr;
    for (int i = 0; i < statements_->numNodes(); ++i)
        if (statements_->getNode(i) == s)
            return statements_->removeNode(i);
    return nullptr;
}

int SqlPsr::parseStatement(const char* text, int length, Ast** tree)
{
    *tree = nullptr;
    sqlgram::resetAllocationFailures();
    try {
        return statementParse(text, length, tree);
    } catch (const std::bad_alloc&) {
        delete *tree;
        *tree = nullptr;
        outOfMemory();
        return errorState_;
    }
}

// The tree stays in *tree throughout, so that memory running out at any
// step frees it (parseStatement's handler); only the first statement is kept.
int SqlPsr::statementParse(const char* text, int length, Ast** tree)
{
    int state = rawParse(0, text, length, tree, false);
    if (state != 0)
        return state;
    Ast* statement = (*tree)->child();
    delete statement->takePeers();
    StatementNodes nodes = statementNodes(statement);
    reshapeJoins(nodes.joins);
    joinsReshaped_ = !nodes.joins.empty();
    if (statement->type() == sqlnode::StmtQuery)
        addQueryClauses(statement);
    sqldates::translateDates(*this, statement);
    if (passesFailed()) {
        delete *tree;
        *tree = nullptr;
        return errorState_;
    }
    state = rewritingParse(0, tree);
    if (state == 0) {
        Ast* list = *tree;
        *tree = list->removeNode(0);
        delete list;
    }
    return state;
}

int SqlPsr::parseClause(int start, const char* text, int length, Ast** tree)
{
    *tree = nullptr;
    sqlgram::resetAllocationFailures();
    Ast* clause = nullptr;
    try {
        int state = rawParse(start, text, length, &clause, false);
        if (state != 0)
            return state;
        sqldates::translateDates(*this, clause);
        if (passesFailed()) {
            delete clause;
            return errorState_;
        }
        state = rewritingParse(start, &clause);
        *tree = clause;
        return state;
    } catch (const std::bad_alloc&) {
        delete clause;
        outOfMemory();
        return errorState_;
    }
}

int SqlPsr::getBuffSQL(char* buffer, int size) const
{
    int count = numStmts();
    if (count == 0)
        return 0;
    int total = 0;
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && (!buffer || total < size - 1)) {
            if (buffer)
                buffer[total] = ';';
            ++total;
        }
        getStmt(i)->getStr(text);
        int length = int(text.size());
        if (!buffer) {
            total += length;
            continue;
        }
        if (total + length < size) {
            std::memcpy(buffer + total, text.data(), size_t(length));
            total += length;
        }
        if (total >= size - 1)
            break;
    }
    if (buffer && size > 0)
        buffer[std::min(total, size - 1)] = '\0';
    return total;
}

int SqlPsr::getNativeSql(char* buffer, int size)
{
    if (numStmts() == 0)
        return 0;
    AstWalk walk(statements_);
    while (Ast* n = walk.next()) {
        if (n->type() != sqlnode::QualifiedName && n->type() != sqlnode::ProcedureName)
            continue;
        for (int i = 1; i < n->numNodes(); ++i)
            if (n->getChildType(i) == sqlnode::Slash)
                n->setChildSym(i, ".", sqlnode::Period, 0);
    }
    return getBuffSQL(buffer, size);
}

void SqlPsr::setYearWindow(bool enabled, int pivot)
{
    yearWindow_ = enabled && pivot >= 0 && pivot <= 98 ? std::to_string(pivot + 1) : std::string();
}

void SqlPsr::setZeroDateConversion(int mode)
{
    if (mode >= 0 && mode <= 3)
        zeroDateMode_ = mode;
}

int SqlPsr::rewriteDateLiterals(char* buffer, int length, int size)
{
    return sqldates::rewriteDateLiterals(*this, buffer, length, size);
}

// A query gets FOR FETCH ONLY (or becomes updatable) and its OPTIMIZE
// clause; *LIBL and *CURLIB qualifiers are dropped.
void SqlPsr::addQueryClauses(Ast* statement)
{
    dropLibraryListQualifiers(statement);
    if (!hasClause(statement, sqlnode::ReadOnlyClause)) {
        if (fetchOnly_)
            statement->appendNode(sqlgram::newNode(sqlnode::ReadOnlyClause, "FOR FETCH ONLY", 14, 1));
        else
            statement->setType(sqlnode::StmtUpdatableQuery);
    }
    if (optimizeRows_ >= 1 && !hasClause(statement, sqlnode::OptimizeClause)) {
        sqlgram::Chain clause = sqlgram::node(
            sqlnode::OptimizeClause,
            {sqlgram::single(sqlgram::newNode(265, "OPTIMIZE", 8, 1)), sqlgram::single(sqlgram::newNode(268, "FOR", 3, 1)),
             sqlgram::single(sqlgram::newNode(sqlnode::OptimizeCount, std::to_string(optimizeRows_), 1)),
             sqlgram::single(sqlgram::newNode(267, "ROWS", 4, 1))});
        statement->appendNode(clause.head);
    }
}

// An unqualified name of CREATE TABLE, VIEW or INDEX goes into the default
// collection.
void SqlPsr::qualifyNames(Ast* statement)
{
    if (isNoCollection(defaultCollection_))
        return;
    int count = statement->type() == sqlnode::StmtCreateIndex ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        Ast* name = statement->findRef(sqlnode::QualifiedName, i);
        if (!name || name->numNodes() != 1)
            continue;
        name->setChildSpace(0, 0);
        name->insertNode(sqlgram::newNode(sqlnode::Slash, "/", 1, 0), 0);
        name->insertNode(sqlgram::newNode(sqlnode::NamePart, defaultCollection_, 1), 0);
    }
}
