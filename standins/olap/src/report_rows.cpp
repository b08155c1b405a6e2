// Runs a report request on a cube: the cells of every row and column, then
// per page suppression, restriction, ordering and ranking, and the output
// text of header lines and data lines.
#include "report_axes.h"
#include "report_filters.h"
#include "report_grid.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace kvolap {

namespace {

using Value = std::optional<double>;

// Carries out one report. It keeps references to the request, cube and alias table name, so all
// three must outlive it. The weights it looks up stay in m_weights, which must live as long as a
// grid is being built from them.
class ReportRun {
public:
    ReportRun(const ReportRequest& request, const Cube& cube, const std::string& table)
        : m_request(request), m_cube(cube), m_table(table)
    {
    }
    std::optional<std::string> Write(ScriptError& error);

private:
    const Weights& WeightsOf(const ReportMember& member);
    GridAxis GridOf(const Axis& axis, const std::vector<std::vector<ReportMember>>& lists);
    std::vector<ReportRow> PageRows(const CellGrid& grid, size_t page, const std::vector<Combination>& rows,
                                    size_t columns);
    std::string HeaderLines(const std::vector<Combination>& columns) const;
    std::string CellText(const Value& value) const;
    bool CheckColumns(size_t columns, ScriptError& error) const;
    std::string DataLines(std::vector<ReportRow> rows) const;

    const ReportRequest& m_request;
    const Cube& m_cube;
    const std::string& m_table;
    // Grid axes hold pointers to these values; map entries stay where they are when others are
    // added.
    std::map<std::pair<int, std::string>, Weights> m_weights;
};

// Looks the weights up once per node and series, so a member used on several lists shares one
// entry. A plain member takes its leaves, a time-series member its to-date leaves.
const Weights& ReportRun::WeightsOf(const ReportMember& member)
{
    const auto key = std::make_pair(member.node, member.series);
    auto found = m_weights.find(key);
    if (found == m_weights.end()) {
        const Weights weights = member.series.empty()
                                    ? m_cube.Leaves(member.node)
                                    : m_cube.ToDate(member.node, *m_cube.SeriesGeneration(member.series));
        found = m_weights.emplace(key, weights).first;
    }
    return found->second;
}

// The lists must stand in the order of axis.dimensions, since the grid pairs them by position.
GridAxis ReportRun::GridOf(const Axis& axis, const std::vector<std::vector<ReportMember>>& lists)
{
    GridAxis grid{axis.dimensions, {}};
    for (const std::vector<ReportMember>& list : lists) {
        grid.lists.emplace_back();
        for (const ReportMember& member : list)
            grid.lists.back().push_back(&WeightsOf(member));
    }
    return grid;
}

// Row numbers here are the grid's own: Combinations and the grid's strides both let the last list
// change fastest. Rows may therefore be dropped or moved only after their cells are read.
std::vector<ReportRow> ReportRun::PageRows(const CellGrid& grid, size_t page, const std::vector<Combination>& rows,
                                           size_t columns)
{
    std::vector<ReportRow> out;
    for (size_t row = 0; row < rows.size(); ++row) {
        ReportRow line;
        for (const ReportMember& member : rows[row])
            line.fields.push_back(MemberTextOf(member, m_cube, m_request.text, m_table));
        for (size_t column = 0; column < columns; ++column)
            line.cells.push_back(grid.At(page, row, column));
        out.push_back(line);
    }
    return out;
}

std::string ReportRun::CellText(const Value& value) const
{
    if (!value)
        return m_request.missingText;
    char text[64];
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 comes out as 0.3. No
    // terminator is written, hence the end pointer.
    const auto result = std::to_chars(text, text + sizeof(text), *value, std::chars_format::general, 15);
    return std::string(text, result.ptr);
}

std::string ReportRun::HeaderLines(const std::vector<Combination>& columns) const
{
    std::string text;
    for (size_t j = 0; j < m_request.column.dimensions.size(); ++j) {
        // One tab for each row dimension matches the tab that follows each field in a data line,
        // so headers stand above their cells. Two row dimensions with columns Jan and Feb give two
        // tabs, Jan, a tab and Feb.
        std::string line(m_request.row.dimensions.size(), '\t');
        for (size_t i = 0; i < columns.size(); ++i)
            line += (i > 0 ? "\t" : "") + MemberTextOf(columns[i][j], m_cube, m_request.text, m_table);
        text += line + "\n";
    }
    return text;
}

// Gathers every data column the restriction, rankings and ordering use and refuses one outside the
// report. The filters index cells without a check of their own, so this has to pass first.
bool ReportRun::CheckColumns(size_t columns, ScriptError& error) const
{
    std::vector<int> used;
    for (const std::vector<Comparison>& group : m_request.restriction)
        for (const Comparison& comparison : group) {
            used.push_back(comparison.left);
            // The column field counts only when the right side is a column; otherwise it plays no
            // part in the comparison.
            if (comparison.right == Comparison::Column)
                used.push_back(comparison.column);
        }
    for (const auto* ranking : {&m_request.top, &m_request.bottom})
        if (*ranking)
            used.push_back((*ranking)->column);
    if (m_request.order)
        for (const auto& key : m_request.order->keys)
            used.push_back(key.first);
    for (int column : used)
        if (column < 0 || static_cast<size_t>(column) >= columns) {
            // Columns count from 0 inside and from 1 in the message.
            error = ScriptError{kSyntaxError, "Data column " + std::to_string(column + 1) + " does not exist"};
            return false;
        }
    return true;
}

// Takes the rows by value because the filters change them in place. Ordering comes before ranking,
// as Rank keeps the ordered sequence when an order is given. A page that loses all its rows yields
// empty text.
std::string ReportRun::DataLines(std::vector<ReportRow> rows) const
{
    Suppress(rows, m_request);
    Restrict(rows, m_request.restriction);
    if (m_request.order)
        Order(rows, *m_request.order);
    Rank(rows, m_request);
    std::string text;
    for (const ReportRow& row : rows) {
        std::string line;
        for (const std::string& field : row.fields)
            line += field + "\t";
        for (size_t i = 0; i < row.cells.size(); ++i)
            line += (i > 0 ? "\t" : "") + CellText(row.cells[i]);
        text += line + "\n";
    }
    return text;
}

// Builds the lists and combinations, checks the columns, then fills one grid for all pages. The
// only failure is a column that does not exist.
std::optional<std::string> ReportRun::Write(ScriptError& error)
{
    // An empty page or column axis stands on its dimensions' tops, while an empty row axis stays
    // empty and leads to the headers-only result below.
    const auto pageLists = AxisLists(m_request.page, m_request, m_cube, m_table, true);
    const auto columnLists = AxisLists(m_request.column, m_request, m_cube, m_table, true);
    const auto rowLists = AxisLists(m_request.row, m_request, m_cube, m_table, false);
    const auto pages = Combinations(pageLists);
    const auto columns = Combinations(columnLists);
    const auto rows = Combinations(rowLists);
    if (!CheckColumns(columns.size(), error))
        return std::nullopt;
    const std::string headers = HeaderLines(columns);
    // Without row members the grid is never built. The column check has already run, so a bad
    // column is still an error here.
    if (!m_request.row.HasMembers())
        return headers;
    // A dimension on no axis counts whole.
    const CellGrid grid(m_cube, GridOf(m_request.page, pageLists), GridOf(m_request.row, rowLists),
                        GridOf(m_request.column, columnLists),
                        [this](int d) { return &WeightsOf(ReportMember{m_cube.Dimensions()[static_cast<size_t>(d)], {}}); });
    // The column headers once, then each page's rows in turn; a report that
    // keeps no row writes nothing at all.
    std::string data;
    // Each page is filtered by itself, so groups and rankings never reach across pages.
    for (size_t page = 0; page < pages.size(); ++page)
        data += DataLines(PageRows(grid, page, rows, columns.size()));
    return data.empty() ? data : headers + data;
}

} // namespace

// The run is a temporary that ends with this statement; the text is returned by value, so nothing
// refers back to it.
std::optional<std::string> WriteReport(const ReportRequest& request, const Cube& cube, const std::string& aliasTable,
                                       ScriptError& error)
{
    return ReportRun(request, cube, aliasTable).Write(error);
}

} // namespace kvolap
