// A dimension as a report places it on an axis: its name, alias, member
// sort and parent option, its member selections (owned), and what the
// outline last said of it; and the owning list of such dimensions.
#pragma once

#include "EssbaseMemberSelection.h"

#include <memory>
#include <vector>

// Declaring the copy operations leaves the class without move operations, so std::move on a
// dimension makes a deep copy as well.
class EssbaseDimension {
public:
    EssbaseDimension() = default;
    // From the outline: found, no selections.
    explicit EssbaseDimension(const EssbaseMember& record);
    EssbaseDimension(const EssbaseDimension& other);
    EssbaseDimension& operator=(const EssbaseDimension& other);

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    const CString& GetAlias() const { return m_strAlias; }
    void SetAlias(const CString& alias) { m_strAlias = alias; }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    int GetHeaderSort() const { return m_nHeaderSort; }
    void SetHeaderSort(int sort) { m_nHeaderSort = sort; }
    int GetParentOption() const { return m_nParentOption; }
    void SetParentOption(int option) { m_nParentOption = option; }
    // Takes an EssDescriptionFormat value; one outside that enum shows the name.
    CString GetDisplayText(int descriptionFormat) const;

    int GetSelectionCount() const { return static_cast<int>(m_selections.size()); }
    // The index is not checked. Constness stops at the pointer, so even a const dimension hands
    // out a selection that can be changed.
    EssbaseMemberSelection& GetSelection(int index) const { return *m_selections[static_cast<std::size_t>(index)]; }
    void AddSelection(std::unique_ptr<EssbaseMemberSelection> selection);
    // index -1 or past the end appends.
    void InsertSelection(int index, std::unique_ptr<EssbaseMemberSelection> selection)
    {
        // Compared with the count before the insertion: of three selections, index 1 moves the
        // last two back by one, and index 3 appends.
        const bool inside = index >= 0 && index < GetSelectionCount();
        m_selections.insert(inside ? m_selections.begin() + index : m_selections.end(), std::move(selection));
    }
    // Hands ownership to the caller, and later selections move down by one. Taking index 0 of A,
    // B, C leaves B, C; inserting A at 1 then gives B, A, C, so a target index must allow for the
    // gap.
    std::unique_ptr<EssbaseMemberSelection> TakeSelection(int index)
    {
        // Moved out before the erase, which would otherwise destroy the selection.
        auto taken = std::move(m_selections[static_cast<std::size_t>(index)]);
        m_selections.erase(m_selections.begin() + index);
        return taken;
    }
    // Destroys the selections, so references from GetSelection end here.
    void RemoveAllSelections() { m_selections.clear(); }

    bool IsFound() const { return m_bFound; }
    void SetFound(bool found) { m_bFound = found; }
    bool HasTimeSeries() const { return m_bTimeSeries; }
    // Sets the flag alone; the member list is filled and emptied separately through
    // TimeSeriesMembers.
    void SetTimeSeries(bool timeSeries) { m_bTimeSeries = timeSeries; }
    EssbaseMemberList& TimeSeriesMembers() { return m_timeSeries; }
    const EssbaseMemberList& TimeSeriesMembers() const { return m_timeSeries; }

    // Names without case, sort, parent option and every selection alike.
    bool IsEqual(const EssbaseDimension& other) const;

private:
    CString m_strName;
    CString m_strAlias;
    int m_nNumber = 0;
    int m_nHeaderSort = 0;
    int m_nParentOption = 0;
    // Held by pointer because selections are polymorphic; none may be null.
    std::vector<std::unique_ptr<EssbaseMemberSelection>> m_selections;
    // False until the outline constructor or SetFound says otherwise; assignment copies it along.
    bool m_bFound = false;
    bool m_bTimeSeries = false;
    EssbaseMemberList m_timeSeries;
};

// Copies are deep.
class EssbaseDimensionList {
public:
    EssbaseDimensionList() = default;
    EssbaseDimensionList(const EssbaseDimensionList& other);
    EssbaseDimensionList& operator=(const EssbaseDimensionList& other);
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // As with selections, a const list still gives a dimension that can be changed.
    EssbaseDimension& operator[](int index) const { return *m_items[static_cast<std::size_t>(index)]; }
    EssbaseDimension& Add(const EssbaseDimension& dimension);
    // The index runs from 0 to GetSize(), where the last value appends.
    EssbaseDimension& InsertAt(int index, const EssbaseDimension& dimension)
    {
        return **m_items.insert(m_items.begin() + index, std::make_unique<EssbaseDimension>(dimension));
    }
    // Assigns into the existing object, so references to the dimension stay valid and see the new
    // content, but references to its old selections do not.
    void Replace(int index, const EssbaseDimension& dimension) { *m_items[static_cast<std::size_t>(index)] = dimension; }
    // Later indexes drop by one, so a loop that removes several should run from the back.
    void RemoveAt(int index) { m_items.erase(m_items.begin() + index); }
    void RemoveAll() { m_items.clear(); }
    // Index by name without case, or -1.
    int Find(const char* name) const;
    bool IsEqual(const EssbaseDimensionList& other) const;

private:
    // Separate heap objects keep references to dimensions valid when the vector reallocates.
    std::vector<std::unique_ptr<EssbaseDimension>> m_items;
};
