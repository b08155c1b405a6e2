// The columns of a result from the layout run: row headers, data columns
// from the header lines, and handles taken over from the previous result
// wherever the column is still there.
#include "EssbaseResultSet.h"

#include "EssRptTexts.h"
#include "EssbasePromptSelections.h"

#include <algorithm>

namespace {

// What a run fills in is not part of the layout.
void ClearRunValues(EssbaseDimensionList& dimensions)
{
    // Answers to prompts and the latest members found by a run differ between two runs of one
    // layout. Left in place, they would be stored with the columns and could enter the comparison
    // that MatchDataColumns makes with the previous result's dimensions.
    for (int d = 0; d < dimensions.GetSize(); ++d)
        for (int s = 0; s < dimensions[d].GetSelectionCount(); ++s) {
            EssbaseMemberSelection& selection = dimensions[d].GetSelection(s);
            if (DulPromptListVariable* variable = selection.GetPromptVariable()) {
                variable->DeleteAllValues();
                continue;
            }
            // A time series keeps its latest member either in a substitution variable or in a
            // member list, so only the one its source uses is reset.
            auto* series = dynamic_cast<EssbaseSelectedTimeSeries*>(&selection);
            if (series != nullptr && series->GetSource() == EssbaseSelectedTimeSeries::kLatestSubVar)
                series->SubVar() = EssbaseSubstitutionVariable();
            else if (series != nullptr)
                series->LatestMembers().RemoveAll();
        }
}

bool HasPrompt(const EssbaseDimension& dimension)
{
    // Either sign is enough: a selection that is itself a prompt, or one that carries a prompt
    // variable.
    for (int s = 0; s < dimension.GetSelectionCount(); ++s)
        if (dimension.GetSelection(s).IsPrompt() || dimension.GetSelection(s).GetPromptVariable() != nullptr)
            return true;
    return false;
}

CString Field(const CString& line, int field)
{
    // Going through a one-line table splits the text by the same rules as the output itself. Field
    // j of a column's name belongs to column dimension j.
    EssbaseLineTable table;
    table.AddLine(line);
    return table.GetField(0, field);
}

// The texts agree in every dimension that is not loose.
bool AgreeOutside(const CString& a, const CString& b, const std::vector<bool>& loose)
{
    // With loose = {false, true}, "Sales<tab>Jan" and "sales<tab>Feb" agree, because only the
    // first field is compared and case is ignored. When every dimension is loose, any two texts
    // agree.
    for (std::size_t j = 0; j < loose.size(); ++j)
        if (!loose[j] && Field(a, static_cast<int>(j)).CompareNoCase(Field(b, static_cast<int>(j))) != 0)
            return false;
    return true;
}

} // namespace

// Lays out the columns first and hands out handles last, since matching needs the finished names.
// The previous result must be another object than this one, whose lists are overwritten before the
// previous ones are read. On false, neither this object nor the map has been changed.
bool EssbaseResultSet::BuildColumns(const EssbaseLineTable& pass1, const EssbaseDimensionList& rows,
                                    const EssbaseDimensionList& columns, const EssbaseResultSet* previous,
                                    int descriptionFormat, EssColumnMap& map, CString& message)
{
    // Fewer fields than row dimensions would make the subtraction below negative, and the cast
    // would turn it into a huge column count. Five fields with two row dimensions give three data
    // columns; equal numbers give none.
    if (pass1.GetFieldCount() < rows.GetSize()) {
        message = EssRptTexts::Load(kEssRptTooFewFields);
        return false;
    }
    m_columnDimensions = columns;
    ClearRunValues(m_columnDimensions);
    m_rowHeaders.clear();
    for (int i = 0; i < rows.GetSize(); ++i)
        m_rowHeaders.push_back({rows[i].GetName(), rows[i].GetDisplayText(descriptionFormat), -1});
    m_dataColumns.assign(static_cast<std::size_t>(pass1.GetFieldCount() - rows.GetSize()), Column());
    // The row headers must be in place by now, because their count is the offset of the first data
    // field. Names are set along with the aliases, as they are the keys for matching.
    SetDataTexts(pass1, m_columnDimensions.GetSize(), true);
    m_calculations = EssbaseCalculationList();
    BuildOrder();
    map = EssColumnMap();
    if (previous != nullptr) {
        // Continuing the old counter keeps new handles apart from those already given out,
        // including those of columns that are now gone. If the previous result stopped at 7, the
        // first unmatched column gets 8.
        m_nNextHandle = previous->m_nNextHandle;
        MatchRowHeaders(*previous, map);
        MatchDataColumns(*previous, map);
    }
    for (std::vector<Column>* list : {&m_rowHeaders, &m_dataColumns})
        for (Column& column : *list)
            if (column.handle == -1)
                column.handle = ++m_nNextHandle;
    return true;
}

void EssbaseResultSet::SetDataTexts(const EssbaseLineTable& output, int headerLines, bool names)
{
    // The header lines are read downwards for each column: "Sales" above "Jan" becomes
    // "Sales<tab>Jan". Without names only the alias changes, so the key for later matching stays
    // as it was.
    for (std::size_t i = 0; i < m_dataColumns.size(); ++i) {
        CString text;
        for (int line = 0; line < headerLines; ++line) {
            if (line > 0)
                text += "\t";
            // A missing header line leaves an empty field, but its tab is already written, so
            // later fields keep their dimension's position.
            if (line < output.GetLineCount())
                text += output.GetField(line, GetRowHeaderCount() + static_cast<int>(i));
        }
        m_dataColumns[i].alias = text;
        if (names)
            m_dataColumns[i].name = text;
    }
}

void EssbaseResultSet::MatchRowHeaders(const EssbaseResultSet& previous, EssColumnMap& map)
{
    // The map is indexed by the old position and holds the new one, or -1 for a header that is
    // gone.
    map.rowHeaders.assign(previous.m_rowHeaders.size(), -1);
    for (std::size_t old = 0; old < previous.m_rowHeaders.size(); ++old)
        for (std::size_t i = 0; i < m_rowHeaders.size(); ++i)
            if (m_rowHeaders[i].handle == -1 &&
                m_rowHeaders[i].name.CompareNoCase(previous.m_rowHeaders[old].name) == 0) {
                m_rowHeaders[i].handle = previous.m_rowHeaders[old].handle;
                map.rowHeaders[old] = static_cast<int>(i);
                break;
            }
}

// Writes each old name in the new order of dimensions, so that it can be compared with the new
// names as a whole. With old dimensions Year, Product and new ones Product, Market, Year,
// "Jan<tab>Cola" becomes "Cola<tab><tab>Jan". Dropped dimensions vanish, so several old columns
// may end up with the same text.
std::vector<CString> EssbaseResultSet::RearrangedTexts(const EssbaseResultSet& previous) const
{
    std::vector<CString> texts;
    for (const Column& old : previous.m_dataColumns) {
        CString text;
        for (int j = 0; j < m_columnDimensions.GetSize(); ++j) {
            const int before = previous.m_columnDimensions.Find(m_columnDimensions[j].GetName());
            text += (j > 0 ? "\t" : "") + (before < 0 ? CString() : Field(old.name, before));
        }
        texts.push_back(text);
    }
    return texts;
}

void EssbaseResultSet::MatchDataColumns(const EssbaseResultSet& previous, EssColumnMap& map)
{
    map.dataColumns.assign(previous.m_dataColumns.size(), -1);
    // With the same dimensions and column count, columns pair up by position without a look at
    // their texts, so a column keeps its handle even when its member has changed.
    if (m_dataColumns.size() == previous.m_dataColumns.size() &&
        m_columnDimensions.IsEqual(previous.m_columnDimensions)) {
        for (std::size_t i = 0; i < m_dataColumns.size(); ++i) {
            m_dataColumns[i].handle = previous.m_dataColumns[i].handle;
            map.dataColumns[i] = static_cast<int>(i);
        }
        return;
    }
    const std::vector<CString> oldTexts = RearrangedTexts(previous);
    // Each old column gives its handle away once; without this, equal texts would put one handle
    // on two new columns.
    std::vector<bool> oldTaken(oldTexts.size(), false);
    for (std::size_t i = 0; i < m_dataColumns.size(); ++i)
        for (std::size_t old = 0; old < oldTexts.size(); ++old)
            if (!oldTaken[old] && m_dataColumns[i].name.CompareNoCase(oldTexts[old]) == 0) {
                m_dataColumns[i].handle = previous.m_dataColumns[old].handle;
                oldTaken[old] = true;
                map.dataColumns[old] = static_cast<int>(i);
                break;
            }
    std::vector<bool> loose;
    for (int j = 0; j < m_columnDimensions.GetSize(); ++j)
        loose.push_back(previous.m_columnDimensions.Find(m_columnDimensions[j].GetName()) < 0 ||
                        HasPrompt(m_columnDimensions[j]));
    if (std::find(loose.begin(), loose.end(), true) != loose.end())
        MatchLoosely(previous, oldTexts, loose, oldTaken, map);
}

// A new column still without a handle takes that of the first free old
// column that agrees in every dimension that is neither new nor prompted.
void EssbaseResultSet::MatchLoosely(const EssbaseResultSet& previous, const std::vector<CString>& oldTexts,
                                    const std::vector<bool>& loose, std::vector<bool>& oldTaken, EssColumnMap& map)
{
    // Runs after the exact pass and shares oldTaken with it, so exact matches win. If Year is
    // prompted, a new "Sales<tab>Feb" can take over the handle of a free old "Sales<tab>Jan".
    for (std::size_t i = 0; i < m_dataColumns.size(); ++i) {
        if (m_dataColumns[i].handle != -1)
            continue;
        for (std::size_t old = 0; old < oldTexts.size(); ++old)
            if (!oldTaken[old] && AgreeOutside(m_dataColumns[i].name, oldTexts[old], loose)) {
                m_dataColumns[i].handle = previous.m_dataColumns[old].handle;
                oldTaken[old] = true;
                map.dataColumns[old] = static_cast<int>(i);
                break;
            }
    }
}

// Gives, for each column of the previous result, its column number in this one, or -1 when it is
// gone. The map counts within one kind of column, whereas the table counts across the whole
// result.
std::vector<int> EssbaseResultSet::ResultColumnTable(const EssbaseResultSet& previous, const EssColumnMap& map) const
{
    std::vector<int> table;
    for (int column = 0; column < previous.GetColumnCount(); ++column) {
        int index = 0;
        const int kind = previous.ColumnKind(column, true, index);
        const std::vector<int>& moves = kind == kRowHeader ? map.rowHeaders
                                        : kind == kData    ? map.dataColumns
                                                           : map.calculations;
        const int moved = EssRemapped(moves, index);
        // Row headers stand first, so their index already is the column number.
        if (kind == kRowHeader || moved < 0) {
            table.push_back(moved);
            continue;
        }
        // Data and calculated columns share one order after the row headers: position 3 in it with
        // two row headers is column 5.
        const auto at = std::find(m_order.begin(), m_order.end(), std::make_pair(kind, moved));
        table.push_back(at == m_order.end() ? -1 : GetRowHeaderCount() + static_cast<int>(at - m_order.begin()));
    }
    return table;
}
