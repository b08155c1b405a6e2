// The C interface for runs, result tables and variable lists. An index
// outside its list or table gives 0, -1 or an empty text; nothing outside
// is read.
#include "EssBinding.h"
#include "EssRptHandles.h"

#include <DulVariable.h>

using namespace EssRptHandles;

namespace {

// Gives null for an index outside the list, which lets the functions below turn a bad index into
// an empty text or 0.
DulVariable* VariableAt(EssRptVariableList* list, int index)
{
    return Of(list).GetAt(index);
}

} // namespace

extern "C" {

void EssRpt_ServerIP(EssRptResultSet* result, intptr_t user) { Send(Of(result).Context(), user, Of(result).server); }
void EssRpt_ServerVersion(EssRptResultSet* result, intptr_t user)
{
    Send(Of(result).Context(), user, Of(result).serverVersion);
}
void EssRpt_Application(EssRptResultSet* result, intptr_t user)
{
    Send(Of(result).Context(), user, Of(result).application);
}
void EssRpt_Database(EssRptResultSet* result, intptr_t user)
{
    Send(Of(result).Context(), user, Of(result).database);
}
void EssRpt_AliasTable(EssRptResultSet* result, intptr_t user)
{
    Send(Of(result).Context(), user, Of(result).aliasTable);
}
void EssRpt_UserID(EssRptResultSet* result, intptr_t user) { Send(Of(result).Context(), user, Of(result).userId); }

// The result set supplies just the context for the callback; the version itself is asked from the
// bound library at each call.
void EssRpt_EssbaseAPIVersion(EssRptResultSet* result, intptr_t user)
{
    std::uint32_t version = 0;
    CString text;
    // IsReady is tested first so that the entry table is not used before the binding is ready. The
    // upper 16 bits are printed before the point and the lower 16 after it: 0x00090003 gives
    // "9.3". If the call fails, the text stays empty and is still sent.
    if (EssBinding::IsReady() && EssBinding::Entries().getAPIVersion(&version) == 0)
        text.Format("%u.%u", static_cast<unsigned>(version >> 16), static_cast<unsigned>(version & 0xFFFF));
    Send(Of(result).Context(), user, text);
}

void EssRpt_GetReportScript(EssRptResultSet* result, intptr_t user)
{
    const EssbaseResultSet& set = Of(result);
    // The final script wins; the first pass's script is sent when there is no final one.
    Send(set.Context(), user, set.finalScript.IsEmpty() ? set.pass1Script : set.finalScript);
}

int EssRpt_GetResultSet(EssRptReport* report, void* window, int withData, EssRptResultSet** result, intptr_t user)
{
    EssbaseResultSet* made = nullptr;
    CString message;
    // Declared before Run and alive until the return, so the window is in force during the run and
    // also while the callback receives the message.
    EssbaseReport::WindowScope scope(Of(report), Window(window));
    // The result pointer starts as null and is handed over whatever Run returns, so the caller can
    // test the handle as well as the return value.
    const int done = Of(report).Run(withData != 0, made, message);
    *result = Handle(made);
    Send(Of(report).Context(), user, message);
    return done;
}

// Goes through the object's own Release and not delete. Null is accepted, so a caller can pass on
// the handle of a failed run.
void EssRpt_ReleaseResultSet(EssRptResultSet* result)
{
    if (result != nullptr)
        Of(result).Release();
}

void EssRpt_ReleaseData(EssRptResultSet* result) { Of(result).ReleaseData(); }
int EssRpt_TableRowCount(EssRptResultSet* result) { return Of(result).GetRowCount(); }
int EssRpt_TableColCount(EssRptResultSet* result) { return Of(result).GetColumnCount(); }
int EssRpt_ColumnHandle(EssRptResultSet* result, int column) { return Of(result).ColumnHandle(column); }

int EssRpt_ColumnDataType(EssRptResultSet* result, int column)
{
    // The range is checked here, before the lookup. With 101 columns, indexes 0 to 100 are looked
    // up, while -1 and 101 give 0.
    return column >= 0 && column < Of(result).GetColumnCount() ? Of(result).ColumnDataType(column) : 0;
}

void EssRpt_ColumnName(EssRptResultSet* result, int column, const char* separator, intptr_t user)
{
    Send(Of(result).Context(), user, Of(result).ColumnName(column, separator));
}

void EssRpt_ColumnAlias(EssRptResultSet* result, int column, const char* separator, intptr_t user)
{
    Send(Of(result).Context(), user, Of(result).ColumnAlias(column, separator));
}

void EssRpt_TableStringAt(EssRptResultSet* result, int row, int field, intptr_t user)
{
    Send(Of(result).Context(), user, Of(result).CellText(row, field));
}

int EssRpt_TableFloatAt(EssRptResultSet* result, int row, int column, double* value)
{
    // Read into a local first, so that a cell without a number leaves the caller's value as it
    // was.
    double read = 0;
    if (!Of(result).CellNumber(row, column, read))
        return 0;
    *value = read;
    return 1;
}

// The handle points at the report's own list, not at a copy, so changes made through it act on
// that list and it must not be used after the report is deleted.
EssRptVariableList* EssRpt_ReportVariables(EssRptReport* report) { return Handle(&Of(report).PromptVariables()); }
EssRptVariableList* EssRpt_ResultVariables(EssRptResultSet* result) { return Handle(&Of(result).Variables()); }
int EssRpt_VariableCount(EssRptVariableList* list) { return Of(list).GetSize(); }

void EssRpt_VariableName(EssRptVariableList* list, int index, int withPrefix, intptr_t user)
{
    CString name;
    if (DulVariable* variable = VariableAt(list, index))
        variable->Name(name, withPrefix != 0 ? DulVariable::LocalPrefix : DulVariable::NoPrefix);
    // Sent outside the test above, so the callback also comes for an index outside the list, with
    // an empty name.
    Send(Of(list).Context(), user, name);
}

int EssRpt_FindVariable(EssRptVariableList* list, const char* name)
{
    // Null is answered here because the list's own search would take it as an empty name and could
    // look for that.
    return name != nullptr ? Of(list).Find(name) : -1;
}

void EssRpt_AllVariableValues(EssRptVariableList* list, int index, int quoted, char separator, char quote,
                              intptr_t user)
{
    CString values;
    // A nonzero quoted picks the XML form of the values, zero the display form.
    if (DulVariable* variable = VariableAt(list, index))
        values = variable->AllValues(quoted != 0 ? XmlValue : DisplayValue, separator, quote, nullptr);
    Send(Of(list).Context(), user, values);
}

int EssRpt_SetAllVariableValues(EssRptVariableList* list, int index, char separator, char quote, const char* values)
{
    DulVariable* variable = VariableAt(list, index);
    // Null values are passed on as an empty text. A result of 0 can mean that the index has no
    // variable, or be what SetAllValues returned.
    return variable != nullptr ? variable->SetAllValues(values != nullptr ? values : "", separator, quote) : 0;
}

} // extern "C"
