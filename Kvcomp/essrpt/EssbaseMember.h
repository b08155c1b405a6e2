// A member record as the server's queries give it (name, alias, a number:
// its level, or a time-series member's generation), its display text by
// description format, and the list of such records.
#pragma once

#include <mfc/CString.h>

#include <vector>

// How members are shown: by alias, alias and name, name and alias, or name.
enum EssDescriptionFormat : int {
    kEssShowAlias = 0,
    kEssShowAliasName = 1,
    kEssShowNameAlias = 2,
    kEssShowName = 3,
};

class EssbaseMember {
public:
    EssbaseMember() = default;
    EssbaseMember(const CString& name, const CString& alias, int number)
        : m_strName(name), m_strAlias(alias), m_nNumber(number)
    {
    }

    const CString& GetName() const { return m_strName; }
    const CString& GetAlias() const { return m_strAlias; }
    int GetNumber() const { return m_nNumber; }
    void SetName(const CString& name) { m_strName = name; }
    void SetAlias(const CString& alias) { m_strAlias = alias; }
    void SetNumber(int number) { m_nNumber = number; }
    CString GetDisplayText(int descriptionFormat) const;

private:
    CString m_strName;
    CString m_strAlias;
    int m_nNumber = 0;
};

// Copies are deep; names are compared without regard to case.
class EssbaseMemberList {
public:
    int GetSize() const { return static_cast<int>(m_members.size()); }
    bool IsEmpty() const { return m_members.empty(); }
    const EssbaseMember& operator[](int index) const { return m_members[static_cast<std::size_t>(index)]; }
    EssbaseMember& operator[](int index) { return m_members[static_cast<std::size_t>(index)]; }
    void Add(const EssbaseMember& member) { m_members.push_back(member); }
    void RemoveAt(int index) { m_members.erase(m_members.begin() + index); }
    void RemoveAll() { m_members.clear(); }
    // The index of the first member of that name, or -1.
    int Find(const char* name) const;
    // Same length and the same names in the same order.
    bool IsEqual(const EssbaseMemberList& other) const;

private:
    std::vector<EssbaseMember> m_members;
};
