// The statement gate (data changes only where the connection allows them,
// names resolved for queries and data changes), the batch procedures whose
// argument is itself a statement, and the quoting of special names.
#include "ast.h"
#include "sqlkeywords.h"
#include "sqlnodes.h"
#include "sqlrewrite_internal.h"

#include <cstring>

using namespace sqlrewrite;

namespace {

// Serves both as the test for a data change and as the message argument; null means the statement
// changes no data.
const char* changeWord(int kind)
{
    switch (kind) {
    case sqlnode::StmtInsert: return "INSERT";
    case sqlnode::StmtUpdate:
    case sqlnode::StmtUpdateCurrent: return "UPDATE";
    case sqlnode::StmtDelete:
    case sqlnode::StmtDeleteCurrent: return "DELETE";
    default: return nullptr;
    }
}

// 'it''s' as it's.
std::string unquotedLiteral(const std::string& text)
{
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
        return text;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        // Of a doubled quote the first is copied and the second skipped. The bound i + 2 keeps the
        // closing quote from being taken as the second half of a pair.
        out += text[i];
        if (text[i] == '\'' && i + 2 < text.size() && text[i + 1] == '\'')
            ++i;
    }
    return out;
}

std::string quotedLiteral(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// A name needs quotes when it holds a blank or another listed character, or when the keyword table
// knows it.
bool needsQuotes(const std::string& name)
{
    static const char special[] = ".;~!%^&()-{}'` +/*|?:,><=\"";
    if (name.find_first_of(special) != std::string::npos)
        return true;
    return sqlgram::keywordToken(name.data(), int(name.size())) != 0;
}

bool isBatchProcedure(Ast* statement)
{
    Ast* name = statement->findInnerRef(sqlnode::ProcedureName, 0);
    if (!name)
        return false;
    std::string procedure;
    // The last part is the procedure itself, so a qualifying library plays no role, and
    // upper-casing makes the comparison ignore case.
    name->getChildSym(procedure, name->numNodes() - 1);
    procedure = upperCased(stripBackslashes(procedure));
    return procedure == "SP_BATCH_SPACE" || procedure == "SP_BATCH_FILE";
}

} // namespace

int SqlRewriter::checkStatement(SqlPsr& front, Ast* statement)
{
    int kind = statement->type();
    // The gate comes before name resolution, so a refused change posts its message without any
    // catalog lookup.
    if (const char* word = changeWord(kind); word && !front.updatesAllowed()) {
        catalog_.postMessage(UpdatesNotAllowed, word);
        return 4;
    }
    if (changeWord(kind) || kind == sqlnode::StmtQuery || kind == sqlnode::StmtUpdatableQuery)
        return resolveStatement(front, catalog_, statement);
    if (kind == sqlnode::StmtCall)
        return expandBatchCall(front, statement);
    return 0;
}

// The first literal argument of sp_batch_space or sp_batch_file is a
// statement: it is resolved and quoted like one, then quoted back.
int SqlRewriter::expandBatchCall(SqlPsr& front, Ast* statement)
{
    Ast* literal = statement->findInnerRef(sqlnode::LiteralArgument, 0);
    if (!literal || !isBatchProcedure(statement))
        return 0;
    std::string text;
    literal->getStr(text);
    text = unquotedLiteral(text);
    Ast* inner = nullptr;
    // Text that does not parse leaves the call exactly as written, and this is not an error. A
    // tree may have been handed out even so, hence the delete.
    if (front.parseStatement(text.data(), int(text.size()), &inner) != 0 || !inner) {
        delete inner;
        return 0;
    }
    // The inner statement passes the same gate: an UPDATE inside the literal is refused with 4
    // when updates are not allowed, and the whole call with it. A nested batch call is expanded in
    // turn.
    int state = checkStatement(front, inner);
    if (state == 0)
        quoteSpecialNames(front, inner);
    // The text has to be taken before the tree is deleted; this method owns the inner tree on
    // every path.
    inner->getStr(text);
    delete inner;
    if (state != 0)
        return state;
    // The old children go first, so that the node's text comes from the new symbol alone.
    while (literal->numNodes() > 0)
        literal->deleteNode(0);
    literal->setSymbol(quotedLiteral(text), sqlnode::LiteralArgument, 1);
    return 0;
}

void SqlRewriter::quoteSpecialNames(SqlPsr&, Ast* statements)
{
    if (!statements)
        return;
    AstWalk walk(statements);
    while (Ast* n = walk.next()) {
        // Changes names in place throughout the tree, nested queries included. Nodes without a
        // symbol of their own are passed over.
        if ((n->type() != sqlnode::NamePart && n->type() != sqlnode::ColumnNamePart) || !n->hasSymbol())
            continue;
        std::string name = stripBackslashes(n->symbol());
        // Special values such as *LIBL are the host's own words, never names.
        bool asItStands = name.empty() || name.front() == '"' || name.front() == '*';
        if (!asItStands && needsQuotes(name)) {
            std::string quoted = "\"";
            for (char c : name)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            name = quoted + "\"";
        }
        // Written back even when no quotes were added, because the backslashes must still go; type
        // and spacing stay as they were.
        n->setSymbol(name, n->type(), n->space());
    }
}
