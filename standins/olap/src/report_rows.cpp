// Runs a report request on a cube: the cells of every row and column, then
// per page suppression, restriction, ordering and ranking, and the output
// text of header lines and data lines.
#include "report_axes.h"
#include "report_filters.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace kvolap {

namespace {

using Value = std::optional<double>;

class ReportRun {
public:
    ReportRun(const ReportRequest& request, const Cube& cube, const std::string& table)
        : m_request(request), m_cube(cube), m_table(table)
    {
    }
    std::optional<std::string> Write(ScriptError& error);

private:
    const Weights& WeightsOf(const ReportMember& member);
    Value CellValue(const Combination& page, const Combination& row, const Combination& column);
    std::vector<ReportRow> PageRows(const Combination& page, const std::vector<Combination>& rows,
                              const std::vector<Combination>& columns);
    std::string HeaderLines(const std::vector<Combination>& columns) const;
    std::string CellText(const Value& value) const;
    bool CheckColumns(size_t columns, ScriptError& error) const;
    std::string DataLines(std::vector<ReportRow> rows) const;

    const ReportRequest& m_request;
    const Cube& m_cube;
    const std::string& m_table;
    std::map<std::pair<int, std::string>, Weights> m_weights;
};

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

Value ReportRun::CellValue(const Combination& page, const Combination& row, const Combination& column)
{
    std::vector<const Weights*> dimensions(m_cube.Dimensions().size(), nullptr);
    const std::pair<const Axis*, const Combination*> axes[] = {
        {&m_request.page, &page}, {&m_request.row, &row}, {&m_request.column, &column}};
    for (const auto& [axis, members] : axes)
        for (size_t i = 0; i < members->size(); ++i)
            dimensions[static_cast<size_t>(axis->dimensions[i])] = &WeightsOf((*members)[i]);
    // A dimension on no axis counts whole.
    for (size_t d = 0; d < dimensions.size(); ++d)
        if (dimensions[d] == nullptr)
            dimensions[d] = &WeightsOf(ReportMember{m_cube.Dimensions()[d], {}});
    return m_cube.Value(dimensions);
}

std::vector<ReportRow> ReportRun::PageRows(const Combination& page, const std::vector<Combination>& rows,
                                     const std::vector<Combination>& columns)
{
    std::vector<ReportRow> out;
    for (const Combination& row : rows) {
        ReportRow line;
        for (const ReportMember& member : row)
            line.fields.push_back(MemberTextOf(member, m_cube, m_request.text, m_table));
        for (const Combination& column : columns)
            line.cells.push_back(CellValue(page, row, column));
        out.push_back(line);
    }
    return out;
}

std::string ReportRun::CellText(const Value& value) const
{
    if (!value)
        return m_request.missingText;
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), *value, std::chars_format::general, 15);
    return std::string(text, result.ptr);
}

std::string ReportRun::HeaderLines(const std::vector<Combination>& columns) const
{
    std::string text;
    for (size_t j = 0; j < m_request.column.dimensions.size(); ++j) {
        std::string line(m_request.row.dimensions.size(), '\t');
        for (size_t i = 0; i < columns.size(); ++i)
            line += (i > 0 ? "\t" : "") + MemberTextOf(columns[i][j], m_cube, m_request.text, m_table);
        text += line + "\n";
    }
    return text;
}

bool ReportRun::CheckColumns(size_t columns, ScriptError& error) const
{
    std::vector<int> used;
    for (const std::vector<Comparison>& group : m_request.restriction)
        for (const Comparison& comparison : group) {
            used.push_back(comparison.left);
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
            error = ScriptError{kSyntaxError, "Data column " + std::to_string(column + 1) + " does not exist"};
            return false;
        }
    return true;
}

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

std::optional<std::string> ReportRun::Write(ScriptError& error)
{
    const auto pages = Combinations(AxisLists(m_request.page, m_request, m_cube, m_table, true));
    const auto columns = Combinations(AxisLists(m_request.column, m_request, m_cube, m_table, true));
    const auto rows = Combinations(AxisLists(m_request.row, m_request, m_cube, m_table, false));
    if (!CheckColumns(columns.size(), error))
        return std::nullopt;
    const std::string headers = HeaderLines(columns);
    if (!m_request.row.HasMembers())
        return headers;
    // The column headers once, then each page's rows in turn; a report that
    // keeps no row writes nothing at all.
    std::string data;
    for (const Combination& page : pages)
        data += DataLines(PageRows(page, rows, columns));
    return data.empty() ? data : headers + data;
}

} // namespace

std::optional<std::string> WriteReport(const ReportRequest& request, const Cube& cube, const std::string& aliasTable,
                                       ScriptError& error)
{
    return ReportRun(request, cube, aliasTable).Write(error);
}

} // namespace kvolap
