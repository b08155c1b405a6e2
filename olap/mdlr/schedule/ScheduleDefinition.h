// The query or OLAP report a schedule instance runs, read from the bytes of
// its file: the statement with its two variable managers, or the OLAP
// report with its API context; and the stored variable values put back.
#pragma once

#include <mfc/CString.h>
#include <mfc/Maps.h>
#include <mfc/types.h>

#include <functional>
#include <memory>

class DulSelectStatement;
class DulVariable;
class DulVariableManager;
class QWidget;
struct EssRptContext;
struct EssRptReport;

namespace mdlr {

// Each variable's name (without prefix) and index in the definition's order;
// the variable is null for those of an OLAP report.
using VariableVisit = std::function<void(const CString& name, int index, DulVariable* variable)>;
void EachVariable(const DulSelectStatement* statement, EssRptReport* report, const VariableVisit& visit);
// A variable's values in one text: as stored (',' between them, text values
// in double quotes) or as shown (the separator given, no quotes).
CString VariableValues(EssRptReport* report, int index, DulVariable* variable, bool stored, char separator);
// Each variable the map names gets its stored values; one that does not
// take them is named in a message and the others go on.
void ApplyVariableValues(DulSelectStatement* statement, EssRptReport* report, const CMapStringToString& values);

class ScheduleDefinition {
public:
    ScheduleDefinition();
    ~ScheduleDefinition();
    ScheduleDefinition(const ScheduleDefinition&) = delete;
    ScheduleDefinition& operator=(const ScheduleDefinition&) = delete;

    // Frees what was loaded, then reads an OLAP report or a query document;
    // false when it cannot be read or the user declines a question.
    bool Load(QWidget* parent, const BYTE* data, long length);
    void Free();
    void ApplyVariableValues(const CMapStringToString& values) const;

    DulSelectStatement* Statement() const { return m_statement.get(); }
    EssRptReport* Report() const { return m_report; }
    // The variables of the loaded definition (query: the statement's).
    int VariableCount() const;

private:
    bool LoadReport(QWidget* parent, const BYTE* data, long length);
    bool LoadQuery(const BYTE* data, long length, bool& connectionChanged);

    std::unique_ptr<DulVariableManager> m_first, m_second;
    std::unique_ptr<DulSelectStatement> m_statement;
    EssRptContext* m_context = nullptr;
    EssRptReport* m_report = nullptr;
};

} // namespace mdlr
