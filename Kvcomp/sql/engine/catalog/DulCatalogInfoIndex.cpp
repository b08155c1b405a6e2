// DulCatalogInfoIndex: building a column's index and reading the rows of a
// key; the kept answers of DulUniqueValueAnswers.
#include "DulCatalogInfoIndex.h"

#include <DulDataContainer.h>

#include <algorithm>
#include <cstring>

// Folds by byte range and not by locale, so bytes above ASCII pass unchanged and a key built now
// matches one built later. ORDERS and Orders both give orders. The text must not be null.
std::string DulCatalogInfoIndex::Key(const char* text)
{
    std::string key(text);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Every row the list holds; cells a search would skip (null, unreadable) stay out.
void DulCatalogInfoIndex::Build(const DulDataContainer& container, Column& column)
{
    // Noted before the cells are read, so a change during the build makes the next Built call
    // build again.
    column.changes = container.Changes();
    column.usable = true;
    column.rows.clear();
    const long total = container.TotalNumberOfRows();
    column.rows.reserve(static_cast<size_t>(total));
    for (long row = 0; row < total; ++row) {
        CString text;
        int isNull = 0;
        if (container.GetValueAt(column.column, row, text, isNull, nullptr, -1) != DulData::DataOk || isNull)
            continue;
        // Key stops at a zero byte and would file this text under a shortened key. The whole
        // column is given up instead, and stays so until the list changes.
        if (std::strlen(text) != static_cast<size_t>(text.GetLength())) {
            column.usable = false;
            column.rows.clear();
            return;
        }
        column.rows.emplace_back(Key(text), row);
    }
    // FirstRow's binary search needs this order; equal keys sort by row, so the earliest row comes
    // first.
    std::sort(column.rows.begin(), column.rows.end());
}

// The reference points into m_columns, and adding another column may move it, so use it before the
// next call.
const DulCatalogInfoIndex::Column& DulCatalogInfoIndex::Built(const DulDataContainer& container, int c) const
{
    auto it = std::find_if(m_columns.begin(), m_columns.end(), [c](const Column& k) { return k.column == c; });
    if (it == m_columns.end()) {
        m_columns.emplace_back();
        it = m_columns.end() - 1;
        it->column = c;
        Build(container, *it);
    } else if (it->changes != container.Changes()) {
        Build(container, *it);
    }
    return *it;
}

bool DulCatalogInfoIndex::FirstRow(const DulDataContainer& container, int c, std::string_view key, long from,
                                   long& row) const
{
    const Column& column = Built(container, c);
    if (!column.usable)
        return false;
    // With (a,2), (a,7), (b,1) and key a, from 3 lands on row 7; from 8 lands on b, whose key
    // differs, so row becomes -1. The key must already be folded by Key.
    auto first = std::lower_bound(column.rows.begin(), column.rows.end(), key,
                                  [from](const std::pair<std::string, long>& entry, std::string_view k) {
                                      const int order = std::string_view(entry.first).compare(k);
                                      return order < 0 || (order == 0 && entry.second < from);
                                  });
    row = first != column.rows.end() && first->first == key ? first->second : -1;
    return true;
}

bool DulUniqueValueAnswers::Same(const Key& a, const Key& b)
{
    // Lengths are compared first, so memcmp stays inside both texts. Values differing only in case
    // count as different.
    return a.column == b.column && a.sensitive == b.sensitive && a.changes == b.changes && a.rows == b.rows &&
           a.value.GetLength() == b.value.GetLength() &&
           std::memcmp(a.value, b.value, static_cast<size_t>(a.value.GetLength())) == 0;
}

bool DulUniqueValueAnswers::Find(const Key& key, int& unique, long& row) const
{
    for (const Answer& answer : m_answers) {
        if (Same(answer.key, key)) {
            unique = answer.unique;
            row = answer.row;
            return true;
        }
    }
    return false;
}

// One answer per column: a new one replaces the column's last.
void DulUniqueValueAnswers::Keep(const Key& key, int unique, long row) const
{
    for (Answer& answer : m_answers) {
        // Only the column is compared, so an answer for another value or an older list state is
        // overwritten.
        if (answer.key.column == key.column) {
            answer = Answer{key, unique, row};
            return;
        }
    }
    m_answers.push_back(Answer{key, unique, row});
}
