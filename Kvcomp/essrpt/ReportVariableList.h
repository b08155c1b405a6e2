// An ordered list of query variables with the context it reports through: a
// report's prompt variables or the variables of one run. The list does not own
// its variables; it finds them by name without their prefix.
#pragma once

#include "EssRptContext.h"

#include <vector>

class DulVariable;

class ReportVariableList {
public:
    explicit ReportVariableList(EssRptContext& context) : m_context(context) {}
    // The same variables in the same order; the variables are not copied.
    ReportVariableList(const ReportVariableList& other) = default;
    ReportVariableList& operator=(const ReportVariableList&) = delete;

    EssRptContext& Context() const { return m_context; }
    int GetSize() const { return static_cast<int>(m_variables.size()); }
    // Null outside the list.
    DulVariable* GetAt(int index) const;
    void Add(DulVariable* variable) { m_variables.push_back(variable); }
    void RemoveAll() { m_variables.clear(); }
    // The index of the first variable at or after start whose name, both
    // without their leading "&", equals name with regard to case; -1 when none.
    int Find(const char* name, int start = 0) const;

private:
    EssRptContext& m_context;
    std::vector<DulVariable*> m_variables;
};
