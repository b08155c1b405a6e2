// Name helpers of the rewriting: backslash escapes, double quotes, catalog
// name comparison, and the walk over one query's own nodes.
#include "ast.h"
#include "sqlnodes.h"
#include "sqlrewrite_internal.h"

#include <cctype>
#include <strings.h>

namespace sqlrewrite {

// Only a pair around at least one character comes off; anything else is returned as it stands, so
// the call is harmless on a name without backslashes.
std::string stripBackslashes(const std::string& name)
{
    if (name.size() > 2 && name.front() == '\\' && name.back() == '\\')
        return name.substr(1, name.size() - 2);
    return name;
}

// An empty name, or one that already begins with a backslash, is returned unchanged, so escaping
// twice adds nothing.
std::string escaped(const std::string& name)
{
    if (name.empty() || name.front() == '\\')
        return name;
    return "\\" + name + "\\";
}

std::string unquoted(const std::string& name)
{
    if (name.size() < 2 || name.front() != '"' || name.back() != '"')
        return name;
    std::string out;
    for (size_t i = 1; i + 1 < name.size(); ++i) {
        out += name[i];
        // A doubled quote inside the name stands for one: "a""b" gives a"b. The bound on i + 2
        // keeps the closing quote from being taken as the second of a pair.
        if (name[i] == '"' && i + 2 < name.size() && name[i + 1] == '"')
            ++i;
    }
    return out;
}

std::string upperCased(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The two sides are not interchangeable: only the first may carry quotes. Unquoted, it matches in
// any case; quoted "abc" matches a catalog abc or ABC but not Abc. An empty name matches nothing,
// not even another empty one.
bool sameName(const std::string& name, const std::string& catalogName)
{
    if (name.empty() || catalogName.empty())
        return false;
    if (name.front() != '"')
        return strcasecmp(name.c_str(), catalogName.c_str()) == 0;
    return name == catalogName || unquoted(name) == catalogName || upperCased(unquoted(name)) == catalogName;
}

namespace {

// Collects in text order and does not descend into a nested query block; that block is put in
// `nested` if the caller passed a list.
void gather(Ast* node, int type, std::vector<Ast*>& out, std::vector<Ast*>* nested)
{
    for (Ast* c = node->child(); c; c = c->peer()) {
        if (c->type() == sqlnode::QuerySpec) {
            if (nested)
                nested->push_back(c);
            continue;
        }
        if (c->type() == type)
            out.push_back(c);
        gather(c, type, out, nested);
    }
}

} // namespace

// The scope node itself is not tested, so a caller whose scope may be of the wanted type has to
// check it separately.
std::vector<Ast*> ownNodes(Ast* scope, int type, std::vector<Ast*>* nested)
{
    std::vector<Ast*> found;
    gather(scope, type, found, nested);
    return found;
}

void escapeNames(Ast* node)
{
    AstWalk walk(node);
    while (Ast* n = walk.next()) {
        if ((n->type() != sqlnode::NamePart && n->type() != sqlnode::ColumnNamePart) || !n->hasSymbol())
            continue;
        const std::string& text = n->symbol();
        if (!text.empty() && text.front() != '"' && text.front() != '*' && text.front() != '\\')
            n->setSymbol(escaped(text), n->type(), n->space());
    }
}

int childIndex(const Ast* parent, const Ast* child)
{
    int i = 0;
    for (const Ast* c = parent->child(); c; c = c->peer(), ++i)
        if (c == child)
            return i;
    return -1;
}

// The last part is the name and the one before it the qualifier: A.B.C gives B and C. Both come
// back empty when there are no parts.
void columnParts(const Ast* reference, std::string& qualifier, std::string& name)
{
    qualifier.clear();
    name.clear();
    std::vector<std::string> parts;
    for (const Ast* c = reference->child(); c; c = c->peer())
        if (c->type() == sqlnode::ColumnNamePart)
            parts.push_back(stripBackslashes(c->symbol()));
    if (parts.empty())
        return;
    name = parts.back();
    if (parts.size() >= 2)
        qualifier = parts[parts.size() - 2];
}

} // namespace sqlrewrite
