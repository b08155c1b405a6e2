// The relations of a member in the outline, none of them holding the member
// itself, and the level-0 members under a member with their weights.
#include "cube.h"

#include <algorithm>

namespace kvolap {

// The node comes before its children, and children keep their outline order. Descendants and
// ToDate both depend on this order.
void Cube::Preorder(int node, std::vector<int>& out) const
{
    out.push_back(node);
    for (int child : Node(node).children)
        Preorder(child, out);
}

// Comparing bases leaves out the node itself and also its other appearances: asked for a shared
// member, the list holds neither its base nor another share of it.
template <typename Pass>
std::vector<int> Cube::InDimension(int node, Pass pass) const
{
    std::vector<int> all;
    Preorder(m_dimensions[static_cast<size_t>(Node(node).dimension)], all);
    std::vector<int> out;
    for (int candidate : all)
        if (Base(candidate) != Base(node) && pass(Node(candidate)))
            out.push_back(candidate);
    return out;
}

std::vector<int> Cube::Children(int node) const { return Node(node).children; }

std::vector<int> Cube::Descendants(int node) const
{
    std::vector<int> out;
    Preorder(node, out);
    // Preorder puts the node itself first, so dropping the front entry leaves only what is below
    // it.
    out.erase(out.begin());
    return out;
}

std::vector<int> Cube::Ancestors(int node) const
{
    std::vector<int> out;
    // Each parent is inserted at the front, so the dimension comes first and the direct parent
    // last.
    for (int at = Node(node).parent; at >= 0; at = Node(at).parent)
        out.insert(out.begin(), at);
    return out;
}

std::vector<int> Cube::Siblings(int node) const
{
    std::vector<int> out;
    if (Node(node).parent < 0)
        return out;
    for (int sibling : Node(Node(node).parent).children)
        if (Base(sibling) != Base(node))
            out.push_back(sibling);
    return out;
}

std::vector<int> Cube::SameLevel(int node) const
{
    const int level = Node(node).level;
    return InDimension(node, [level](const OutlineNode& n) { return n.level == level; });
}

std::vector<int> Cube::SameGeneration(int node) const
{
    const int generation = Node(node).generation;
    return InDimension(node, [generation](const OutlineNode& n) { return n.generation == generation; });
}

std::vector<int> Cube::LevelZero(int node) const
{
    return InDimension(node, [](const OutlineNode& n) { return n.level == 0; });
}

// Paths add up. If P has children A and B, and B holds a shared A, then A gives 1 directly and 1
// through B, so the result is A with weight 2. The recursion follows bases, so it ends only
// because Finish refuses a shared member under its own base.
Weights Cube::Leaves(int node) const
{
    node = Base(node);
    if (Node(node).children.empty())
        return Weights{{node, 1}};
    Weights weights;
    for (int child : Node(node).children)
        for (const auto& [leaf, paths] : Leaves(child))
            weights[leaf] += paths;
    return weights;
}

Weights Cube::ToDate(int node, int generation) const
{
    // The period is the member's ancestor at the series' generation; a
    // member at or above it stands for itself whole.
    int period = node;
    // With Year at generation 1, Qtr1 at 2 and Jan, Feb, Mar at 3, asking for Feb at generation 2
    // climbs to Qtr1 and then sums Jan and Feb.
    while (Node(period).generation > generation && Node(period).parent >= 0)
        period = Node(period).parent;
    std::vector<int> all;
    Preorder(period, all);
    size_t last = 0;
    // The sum ends at the last childless member at or under the node, so a quarter in a
    // year-to-date sum counts through its own last month.
    for (size_t i = 0; i < all.size(); ++i)
        if (Node(all[i]).children.empty() && (all[i] == node || IsUnder(all[i], node)))
            last = i;
    Weights weights;
    for (size_t i = 0; i <= last; ++i)
        if (Node(all[i]).children.empty())
            for (const auto& [leaf, paths] : Leaves(all[i]))
                weights[leaf] += paths;
    return weights;
}

} // namespace kvolap
