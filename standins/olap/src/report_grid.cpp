/*
 * Spreads each cube cell over the report slots it belongs to, then answers lookups from the
 * finished sums. The constructor first records, for each leaf, its slot offsets and weights per
 * axis list, then passes once over the cells. Slots run page, row, column with the column fastest,
 * and At relies on the same layout.
 */
#include "report_grid.h"

namespace kvolap {

size_t GridAxis::Count() const
{
    // An axis without lists counts 1, so it does not affect the slot count; one empty list makes
    // it 0.
    size_t count = 1;
    for (const auto& list : lists)
        count *= list.size();
    return count;
}

CellGrid::CellGrid(const Cube& cube, const GridAxis& page, const GridAxis& row, const GridAxis& column,
                   const std::function<const Weights*(int dimension)>& whole)
    : m_cube(cube), m_rows(row.Count()), m_columns(column.Count()), m_entries(cube.NodeCount()),
      m_placed(cube.Dimensions().size(), false)
{
    const size_t slots = page.Count() * m_rows * m_columns;
    m_sums.assign(slots, 0.0);
    m_found.assign(slots, false);
    // Must come before AddAxis, which divides by the list sizes.
    if (slots == 0)
        return;
    AddAxis(page, m_rows * m_columns);
    AddAxis(row, m_columns);
    AddAxis(column, 1);
    // Offset 0 leaves the slot unchanged, so such a dimension contributes only its weights.
    for (size_t d = 0; d < m_placed.size(); ++d)
        if (!m_placed[d])
            AddWeights(*whole(static_cast<int>(d)), 0);
    std::vector<const std::vector<Entry>*> entries(m_placed.size());
    for (size_t cell = 0; cell < cube.CellCount(); ++cell)
        AddCell(cell, entries);
}

void CellGrid::AddAxis(const GridAxis& axis, size_t multiplier)
{
    size_t stride = multiplier * axis.Count();
    for (size_t i = 0; i < axis.lists.size(); ++i) {
        // With lists of 2 and 3 members and multiplier 4, the stride goes from 24 to 12, then 4;
        // positions 1 and 2 give offset 12 + 8 = 20.
        stride /= axis.lists[i].size();
        m_placed[static_cast<size_t>(axis.dimensions[i])] = true;
        for (size_t position = 0; position < axis.lists[i].size(); ++position)
            AddWeights(*axis.lists[i][position], position * stride);
    }
}

void CellGrid::AddWeights(const Weights& weights, size_t offset)
{
    for (const auto& [leaf, paths] : weights)
        m_entries[static_cast<size_t>(leaf)].push_back(Entry{offset, paths});
}

void CellGrid::AddCell(size_t cell, std::vector<const std::vector<Entry>*>& entries)
{
    const int* members = m_cube.CellMembers(cell);
    for (size_t d = 0; d < entries.size(); ++d) {
        entries[d] = &m_entries[static_cast<size_t>(members[d])];
        // A leaf under no requested member in one dimension rules the cell out altogether.
        if (entries[d]->empty())
            return;
    }
    Spread(cell, entries, 0, 0, 1);
}

// Adds the cell to every slot it lies under, its weights multiplied in
// dimension order and the cells added in fixture order.
void CellGrid::Spread(size_t cell, const std::vector<const std::vector<Entry>*>& entries, size_t d, size_t slot,
                      double paths)
{
    if (d == entries.size()) {
        // m_found tells a sum of zero from a slot no cell reached.
        m_sums[slot] = (m_found[slot] ? m_sums[slot] : 0.0) + paths * m_cube.CellValue(cell);
        m_found[slot] = true;
        return;
    }
    for (const Entry& entry : *entries[d])
        Spread(cell, entries, d + 1, slot + entry.offset, paths * entry.weight);
}

std::optional<double> CellGrid::At(size_t page, size_t row, size_t column) const
{
    const size_t slot = (page * m_rows + row) * m_columns + column;
    return m_found[slot] ? std::optional<double>(m_sums[slot]) : std::nullopt;
}

} // namespace kvolap
