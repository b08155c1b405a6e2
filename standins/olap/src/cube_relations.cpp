// The relations of a member in the outline, none of them holding the member
// itself, and the sums of cells under members.
#include "cube.h"

#include <algorithm>

namespace kvolap {

void Cube::Preorder(int node, std::vector<int>& out) const
{
    out.push_back(node);
    for (int child : Node(node).children)
        Preorder(child, out);
}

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
    out.erase(out.begin());
    return out;
}

std::vector<int> Cube::Ancestors(int node) const
{
    std::vector<int> out;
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
    while (Node(period).generation > generation && Node(period).parent >= 0)
        period = Node(period).parent;
    std::vector<int> all;
    Preorder(period, all);
    size_t last = 0;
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

std::vector<size_t> Cube::CandidateCells(const std::vector<const Weights*>& dimensions) const
{
    static const std::vector<size_t> kNone;
    auto cellsOf = [this](int node) -> const std::vector<size_t>& {
        const auto found = m_cellsOf.find(node);
        return found != m_cellsOf.end() ? found->second : kNone;
    };
    const Weights* fewest = nullptr;
    size_t fewestCount = 0;
    for (size_t d = 0; d < dimensions.size() && d < m_dimensions.size(); ++d) {
        size_t count = 0;
        for (const auto& [leaf, paths] : *dimensions[d])
            count += cellsOf(leaf).size();
        if (fewest == nullptr || count < fewestCount) {
            fewest = dimensions[d];
            fewestCount = count;
        }
    }
    std::vector<size_t> cells;
    if (fewest != nullptr)
        for (const auto& [leaf, paths] : *fewest)
            cells.insert(cells.end(), cellsOf(leaf).begin(), cellsOf(leaf).end());
    std::sort(cells.begin(), cells.end()); // the sum adds in cell order
    return cells;
}

std::optional<double> Cube::Value(const std::vector<const Weights*>& dimensions) const
{
    std::optional<double> sum;
    for (size_t index : CandidateCells(dimensions)) {
        const Cell& cell = m_cells[index];
        double paths = 1;
        for (size_t d = 0; d < cell.members.size() && paths > 0; ++d) {
            const auto found = dimensions[d]->find(cell.members[d]);
            paths = found != dimensions[d]->end() ? paths * found->second : 0;
        }
        if (paths > 0)
            sum = sum.value_or(0) + paths * cell.value;
    }
    return sum;
}

} // namespace kvolap
