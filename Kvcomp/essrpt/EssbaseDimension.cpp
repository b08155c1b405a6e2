// Dimensions on a report's axes: deep copies, comparison and lookup.
#include "EssbaseDimension.h"

// Header sort and parent option stay 0, and the time-series flag stays off.
EssbaseDimension::EssbaseDimension(const EssbaseMember& record)
    : m_strName(record.GetName()), m_strAlias(record.GetAlias()), m_nNumber(record.GetNumber()), m_bFound(true)
{
}

// The members start with their defaults, and the assignment below does the deep copy; the owned
// selections rule out a generated copy constructor.
EssbaseDimension::EssbaseDimension(const EssbaseDimension& other)
{
    *this = other;
}

// Copies member by member, so a new field must be added here or copies lose it.
EssbaseDimension& EssbaseDimension::operator=(const EssbaseDimension& other)
{
    // Without this test, a self-assignment would clear the selections before cloning them.
    if (this == &other)
        return *this;
    m_strName = other.m_strName;
    m_strAlias = other.m_strAlias;
    m_nNumber = other.m_nNumber;
    m_nHeaderSort = other.m_nHeaderSort;
    m_nParentOption = other.m_nParentOption;
    m_selections.clear();
    for (const auto& selection : other.m_selections)
        m_selections.push_back(selection->Clone());
    m_bFound = other.m_bFound;
    m_bTimeSeries = other.m_bTimeSeries;
    m_timeSeries = other.m_timeSeries;
    return *this;
}

// Borrows the member's format rules through a temporary record; its number plays no part in the
// text.
CString EssbaseDimension::GetDisplayText(int descriptionFormat) const
{
    return EssbaseMember(m_strName, m_strAlias, 0).GetDisplayText(descriptionFormat);
}

// The pointer must not be null, since copying and comparing dereference each selection.
void EssbaseDimension::AddSelection(std::unique_ptr<EssbaseMemberSelection> selection)
{
    m_selections.push_back(std::move(selection));
}

// Alias, number, found flag and time series don't count. Selections are compared by position, so
// A, B differs from B, A.
bool EssbaseDimension::IsEqual(const EssbaseDimension& other) const
{
    if (m_strName.CompareNoCase(other.m_strName) != 0 || m_nHeaderSort != other.m_nHeaderSort ||
        m_nParentOption != other.m_nParentOption || m_selections.size() != other.m_selections.size())
        return false;
    for (std::size_t i = 0; i < m_selections.size(); ++i)
        if (!m_selections[i]->Equals(*other.m_selections[i]))
            return false;
    return true;
}

EssbaseDimensionList::EssbaseDimensionList(const EssbaseDimensionList& other)
{
    *this = other;
}

EssbaseDimensionList& EssbaseDimensionList::operator=(const EssbaseDimensionList& other)
{
    if (this != &other) {
        m_items.clear();
        for (const auto& dimension : other.m_items)
            Add(*dimension);
    }
    return *this;
}

// Stores a copy on the heap, so the returned reference stays valid while the list grows, until
// that element is removed.
EssbaseDimension& EssbaseDimensionList::Add(const EssbaseDimension& dimension)
{
    m_items.push_back(std::make_unique<EssbaseDimension>(dimension));
    return *m_items.back();
}

// The first match wins when a name occurs twice.
int EssbaseDimensionList::Find(const char* name) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetName().CompareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

// The order of the dimensions counts, as they are compared pair by pair.
bool EssbaseDimensionList::IsEqual(const EssbaseDimensionList& other) const
{
    if (m_items.size() != other.m_items.size())
        return false;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->IsEqual(*other.m_items[i]))
            return false;
    return true;
}
