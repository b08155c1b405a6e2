// The table-reference list the prepare request carries: per table the
// name, collection, member and correlation name in the host's code page.
#include "ast.h"
#include "sqlnodes.h"
#include "yxlate.h"

#include <vector>

namespace {

// Names of one table as its entry sends them; a part the reference lacks stays empty and is still
// sent, as a zero length.
struct TableNames {
    std::string table, collection, member, correlation;
};

// High byte first whatever the machine's own order: 260 goes out as 01 04.
void put16(std::vector<uint8_t>& out, int value)
{
    out.push_back(uint8_t((value >> 8) & 0xff));
    out.push_back(uint8_t(value & 0xff));
}

std::string toHost(const std::string& text, YXlate* translator)
{
    if (!translator || text.empty())
        return text;
    // The buffer has room for text that grows in translation. The count returned sets the real
    // length, and a count of zero or less leaves an empty name.
    std::string host(text.size() * 2 + 4, '\0');
    int n = translator->PcToHost(text.data(), host.data(), int(text.size()), int(host.size()));
    host.resize(size_t(n > 0 ? n : 0));
    return host;
}

// Of a qualified name the last part is the table, the part two before it
// the collection.
void namesOfQualified(Ast* name, TableNames& names)
{
    // The separator counts as a part: LIB . T has three, so the table is part 2 and the collection
    // part 0, while a lone T has no collection.
    int count = name->numNodes();
    name->getChildSym(names.table, count - 1);
    if (count >= 3)
        name->getChildSym(names.collection, count - 3);
}

TableNames namesOf(Ast* reference)
{
    TableNames names;
    if (reference->type() == sqlnode::QualifiedName) {
        namesOfQualified(reference, names);
        return names;
    }
    for (Ast* c = reference->child(); c; c = c->peer()) {
        if (c->type() == sqlnode::QualifiedName)
            namesOfQualified(c, names);
        else if (c->type() == sqlnode::MemberName)
            names.member = c->symbol();
        else if (c->type() == sqlnode::CorrelationName)
            names.correlation = c->symbol();
    }
    return names;
}

// After its entry a member leaves the tree, and the table name is padded
// to 32 characters as the host's name fields are.
void afterEntry(Ast* reference)
{
    // The later child goes first, because deleting child 1 would move the member down from
    // position 2.
    if (reference->type() == sqlnode::TableReference && reference->getChildType(2) == sqlnode::MemberName) {
        reference->deleteNode(2);
        reference->deleteNode(1);
    }
    Ast* name = reference->type() == sqlnode::QualifiedName ? reference : reference->getNode(0);
    Ast* table = name ? name->getNode(name->numNodes() - 1) : nullptr;
    if (table && table->symbol().size() < 32)
        table->setSymbol(table->symbol() + std::string(32 - table->symbol().size(), ' '), table->type(),
                         table->space());
}

} // namespace

int Ast::getTableRefList(std::vector<uint8_t>& out, YXlate* translator)
{
    std::vector<Ast*> references;
    // Qualified names are gathered only when there is no table reference; otherwise the name
    // inside a reference would be listed a second time.
    for (int type : {sqlnode::TableReference, sqlnode::QualifiedName}) {
        AstWalk walk(this);
        while (Ast* n = walk.next())
            if (n->type() == type)
                references.push_back(n);
        if (!references.empty())
            break;
    }
    out.clear();
    put16(out, int(references.size()));
    // Members are counted before the loop, since afterEntry deletes them from the tree.
    put16(out, numRefs(sqlnode::MemberName));
    for (Ast* reference : references) {
        TableNames names = namesOf(reference);
        std::string texts[4] = {toHost(names.table, translator), toHost(names.collection, translator),
                                toHost(names.member, translator), toHost(names.correlation, translator)};
        // The 10 is this length field plus four name lengths of two bytes each; T, LIB, M and X
        // add 6, giving 16.
        put16(out, int(10 + texts[0].size() + texts[1].size() + texts[2].size() + texts[3].size()));
        for (const std::string& text : texts) {
            put16(out, int(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        }
        afterEntry(reference);
    }
    return int(out.size());
}
