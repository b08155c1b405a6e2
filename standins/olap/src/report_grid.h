// The sums a report asks for, found in one pass over the cube's cells: one
// for each combination of page, row and column members, as a server fills
// its grid, instead of a search of the cells for every sum.
#pragma once

#include "cube.h"

#include <functional>
#include <optional>
#include <vector>

namespace kvolap {

// One axis: the cube dimension and the member weights of each of its lists,
// the first list outermost.
struct GridAxis {
    std::vector<int> dimensions;
    std::vector<std::vector<const Weights*>> lists;
    size_t Count() const;
};

class CellGrid {
public:
    // A dimension on no axis counts whole (its weights given).
    CellGrid(const Cube& cube, const GridAxis& page, const GridAxis& row, const GridAxis& column,
             const std::function<const Weights*(int dimension)>& whole);

    // Nullopt when no cell is under the combination.
    std::optional<double> At(size_t page, size_t row, size_t column) const;

private:
    // A leaf's share of one slot index: its list position times the stride.
    struct Entry {
        size_t offset;
        int weight;
    };
    void AddAxis(const GridAxis& axis, size_t multiplier);
    void AddWeights(const Weights& weights, size_t offset);
    void AddCell(size_t cell, std::vector<const std::vector<Entry>*>& entries);
    void Spread(size_t cell, const std::vector<const std::vector<Entry>*>& entries, size_t d, size_t slot,
                double paths);

    const Cube& m_cube;
    size_t m_rows;
    size_t m_columns;
    std::vector<std::vector<Entry>> m_entries; // by leaf node
    std::vector<bool> m_placed;                // by dimension
    std::vector<double> m_sums;
    std::vector<bool> m_found;
};

} // namespace kvolap
