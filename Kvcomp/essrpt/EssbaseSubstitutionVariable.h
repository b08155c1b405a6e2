// A substitution variable as the server lists it (name and value), shown as
// the server's reference to it, and the list of such records.
#pragma once

#include <mfc/CString.h>

#include <vector>

class EssbaseSubstitutionVariable {
public:
    EssbaseSubstitutionVariable() = default;
    EssbaseSubstitutionVariable(const CString& name, const CString& value) : m_strName(name), m_strValue(value) {}

    const CString& GetName() const { return m_strName; }
    const CString& GetValue() const { return m_strValue; }
    void SetName(const CString& name) { m_strName = name; }
    void SetValue(const CString& value) { m_strValue = value; }
    // The reference prefix (text 3404), then the name.
    CString GetDisplayText() const;

private:
    CString m_strName;
    CString m_strValue;
};

// Copies are deep; names are compared without regard to case.
class EssbaseSubstitutionVariableList {
public:
    int GetSize() const { return static_cast<int>(m_variables.size()); }
    bool IsEmpty() const { return m_variables.empty(); }
    const EssbaseSubstitutionVariable& operator[](int index) const
    {
        return m_variables[static_cast<std::size_t>(index)];
    }
    void Add(const EssbaseSubstitutionVariable& variable) { m_variables.push_back(variable); }
    void RemoveAll() { m_variables.clear(); }
    // The index of the first variable of that name, or -1.
    int Find(const char* name) const;

private:
    std::vector<EssbaseSubstitutionVariable> m_variables;
};
