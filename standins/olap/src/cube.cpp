/*
 * Builds an outline and its cells, and answers lookups on them. Nodes sit in one vector and refer
 * to each other by index, which stays valid as the vector grows. The order of calls matters:
 * members first, parents before children, then Finish to derive generation, dimension and level,
 * then cells, which are checked against those dimensions. Cells lie flat, with one member index
 * per dimension in m_cellMembers for each entry of m_cellValues.
 */
#include "cube.h"

#include <algorithm>
#include <strings.h>

namespace kvolap {

namespace {

std::string Lower(std::string text)
{
    // tolower is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

bool Cube::AddMember(const std::string& parent, const std::string& name, const std::string& alias, bool shared)
{
    const int parentNode = parent.empty() ? -1 : Find(parent);
    const int base = shared ? Find(name) : -1;
    // Refuses an unknown parent, a shared member without a base, and a second unshared member of
    // the same name. Find also matches without case, so "sales" is refused after "Sales".
    if ((!parent.empty() && parentNode < 0) || (shared && base < 0) || (!shared && Find(name) >= 0))
        return false;
    OutlineNode node{name, alias, parentNode, {}, base};
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.push_back(node);
    // Shared members stay out of the name maps, so Find gives the base for a name they both carry.
    if (!shared) {
        m_byName.emplace(name, index);
        m_byFoldedName.emplace(Lower(name), index);
    }
    if (parentNode < 0)
        m_dimensions.push_back(index);
    else
        m_nodes[static_cast<size_t>(parentNode)].children.push_back(index);
    return true;
}

void Cube::AddAlias(const std::string& table, int node, const std::string& alias)
{
    m_aliases[Lower(table)][node] = alias;
}

bool Cube::Finish(std::string& why)
{
    // One forward pass is enough: AddMember requires the parent to exist, so a parent has the
    // lower index and its generation and dimension are ready when the child copies them.
    for (size_t node = 0; node < m_nodes.size(); ++node) {
        OutlineNode& n = m_nodes[node];
        if (n.base >= 0 && IsUnder(static_cast<int>(node), n.base)) {
            why = "shared member under its own base: " + n.name;
            return false;
        }
        if (n.parent >= 0) {
            n.generation = Node(n.parent).generation + 1;
            n.dimension = Node(n.parent).dimension;
        } else {
            n.dimension = static_cast<int>(std::find(m_dimensions.begin(), m_dimensions.end(), node) -
                                           m_dimensions.begin());
        }
    }
    for (int dimension : m_dimensions)
        ComputeLevel(dimension);
    return true;
}

// Level counts up from the leaves along the deepest branch: with Jan under Qtr1 under Year, Jan is
// 0, Qtr1 is 1 and Year is 2.
int Cube::ComputeLevel(int node)
{
    int level = 0;
    for (int child : Node(node).children)
        level = std::max(level, ComputeLevel(child) + 1);
    m_nodes[static_cast<size_t>(node)].level = level;
    return level;
}

bool Cube::AddCell(const std::vector<std::string>& members, double value, std::string& why)
{
    // Marks where this cell's members begin, so that a refused cell is taken out again and the
    // flat array stays in step with the values.
    const size_t start = m_cellMembers.size();
    for (size_t d = 0; d < members.size(); ++d) {
        const int node = Find(members[d]);
        // The position in the list is the dimension expected, so members must come in dimension
        // order. The count is tested first, which stops a surplus member.
        if (d >= m_dimensions.size() || node < 0 || Node(node).dimension != static_cast<int>(d) ||
            !Node(node).children.empty()) {
            why = "not a level-0 member of dimension " + std::to_string(d + 1) + ": " + members[d];
            m_cellMembers.resize(start);
            return false;
        }
        m_cellMembers.push_back(node);
    }
    // The loop has already refused too many members, so this catches too few.
    if (members.size() != m_dimensions.size()) {
        why = "a cell needs one member of each dimension";
        m_cellMembers.resize(start);
        return false;
    }
    m_cellValues.push_back(value);
    return true;
}

int Cube::Find(const std::string& name) const
{
    // An exact match wins over one that ignores case; -1 means no such member.
    if (const auto exact = m_byName.find(name); exact != m_byName.end())
        return exact->second;
    const auto folded = m_byFoldedName.find(Lower(name));
    return folded != m_byFoldedName.end() ? folded->second : -1;
}

std::string Cube::Alias(int node, const std::string& table) const
{
    // A shared member is looked up through its base, so aliases of other tables have to be stored
    // under the base's index.
    node = Base(node);
    if (strcasecmp(table.c_str(), "Default") == 0)
        return Node(node).alias;
    const auto found = m_aliases.find(Lower(table));
    // An unknown table and a member without an alias both give an empty string, so callers cannot
    // tell them apart.
    if (found == m_aliases.end())
        return std::string();
    const auto alias = found->second.find(node);
    return alias != found->second.end() ? alias->second : std::string();
}

bool Cube::IsTimeDimension(int dimension) const
{
    return std::find(m_timeDimensions.begin(), m_timeDimensions.end(), dimension) != m_timeDimensions.end();
}

std::optional<int> Cube::SeriesGeneration(const std::string& name) const
{
    for (const auto& [series, generation] : m_series)
        if (strcasecmp(series.c_str(), name.c_str()) == 0)
            return generation;
    return std::nullopt;
}

bool Cube::IsUnder(int node, int ancestor) const
{
    // Starts at the parent, so a node does not count as being under itself.
    for (int at = Node(node).parent; at >= 0; at = Node(at).parent)
        if (at == ancestor)
            return true;
    return false;
}

} // namespace kvolap
