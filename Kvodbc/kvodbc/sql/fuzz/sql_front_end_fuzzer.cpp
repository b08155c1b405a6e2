// Arbitrary text through the driver's SQL front end: lexer, grammar, the
// translation passes, the rewriting parse, the texts and the serialised
// tree must hold whatever arrives, without a crash, a leak or a hang. A tree
// settled without the rewriting parse must equal the one that parse builds.
#include "ast.h"
#include "sqlnodes.h"
#include "sqlpsr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The first byte picks the front end's settings.
void configure(SqlPsr& front, uint8_t mode)
{
    front.setYearWindow(mode & 1, 40);
    front.setZeroDateConversion((mode >> 1) & 3);
    front.setHostLevel402(mode & 8);
    front.setParenthesise(!(mode & 16));
    front.setFetchOnly(!(mode & 32));
    front.setOptimizeRows(mode & 64 ? 10 : 0);
    front.setDefaultCollection(mode & 128 ? "LIB" : "");
}

void useStatements(SqlPsr& front)
{
    std::vector<char> text(size_t(front.getBuffSQL(nullptr, 0)) + 1);
    front.getBuffSQL(text.data(), int(text.size()));
    for (int i = 0; i < front.numStmts(); ++i) {
        Ast* statement = front.getStmt(i);
        std::vector<uint8_t> entries(size_t(statement->countTreeNodes()) * 10);
        statement->serializeTree(entries.data(), statement->countTreeNodes(), true);
        std::vector<uint8_t> refs;
        statement->getTableRefList(refs, nullptr);
    }
    char native[256];
    front.getNativeSql(native, sizeof native);
}

bool sameNode(const Ast* a, const Ast* b)
{
    return a->type() == b->type() && a->space() == b->space() && a->hasSymbol() == b->hasSymbol() &&
           a->symbol() == b->symbol() && a->numNodes() == b->numNodes();
}

bool sameTree(Ast* a, Ast* b)
{
    AstWalk left(a), right(b);
    for (;;) {
        Ast* x = left.next();
        Ast* y = right.next();
        if (!x || !y)
            return x == y;
        if (!sameNode(x, y))
            return false;
    }
}

// The same text and settings with the rewriting parse forced.
void compareWithReparse(const SqlPsr& settled, uint8_t mode, const char* text, int length)
{
    SqlPsr reparsed;
    configure(reparsed, mode);
    reparsed.setAlwaysReparse(true);
    reparsed.setBuffer(text, length);
    bool same = settled.errorState() == reparsed.errorState() &&
                std::string(settled.getErrorText()) == reparsed.getErrorText() &&
                settled.numStmts() == reparsed.numStmts() && settled.parameterCount() == reparsed.parameterCount();
    for (int i = 0; same && i < settled.numStmts(); ++i)
        same = sameTree(settled.getStmt(i), reparsed.getStmt(i));
    if (!same)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    int length = int(size - 1);
    SqlPsr front;
    configure(front, data[0]);
    front.setBuffer(text, length);
    compareWithReparse(front, data[0], text, length);
    useStatements(front);
    Ast* tree = nullptr;
    front.parseClause(sqlnode::StartSearchCondition, text, length, &tree);
    delete tree;
    std::string literal(text, size_t(length));
    literal.resize(literal.size() + 8);
    front.rewriteDateLiterals(literal.data(), length, int(literal.size()));
    return 0;
}
