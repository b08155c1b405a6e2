/*
 * Loads a scheduled file's content as either a report or a query and gives both the same access to
 * their variables. Load looks at the data to choose LoadReport or LoadQuery, and asks the user
 * before accepting a changed connection. After that a report is held in m_report with its
 * m_context, or a query in m_statement with its two variable managers. EachVariable hides the
 * difference, and applying and counting values are built on it. Each Load starts by freeing what
 * the previous one left.
 */
#include "ScheduleDefinition.h"

#include "KvlMdlrApp.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <DulSelectStatement.h>
#include <DulVariable.h>
#include <DulVariableManager.h>
#include <KvEssRpt.h>
#include <KvlDialogAttributes.h>
#include <KvlSerializeSelect.h>
#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CException.h>
#include <mfc/CFile.h>

#include <functional>

namespace mdlr {

namespace {

const unsigned kTextConnectionQuestion = 2460, kTextBatchQuestion = 2461, kTextValuesRefused = 2470,
               kTextUnreadableQuery = 2471;

// The report API returns texts through this callback: user is the address of a CString packed by
// Into, so that string must live until the call returns.
void CopyText(intptr_t user, const char* text, int length)
{
    *reinterpret_cast<CString*>(user) = CString(text, length);
}

intptr_t Into(CString& text)
{
    return reinterpret_cast<intptr_t>(&text);
}

} // namespace

void EachVariable(const DulSelectStatement* statement, EssRptReport* report, const VariableVisit& visit)
{
    // A report takes precedence over a statement, and its visits carry a null variable; the index
    // is then the only handle to the value. With neither, nothing is visited.
    if (report != nullptr) {
        EssRptVariableList* list = EssRpt_ReportVariables(report);
        for (int i = 0; i < EssRpt_VariableCount(list); ++i) {
            CString name;
            EssRpt_VariableName(list, i, 0, Into(name));
            visit(name, i, nullptr);
        }
        return;
    }
    if (statement == nullptr)
        return;
    CObArray variables;
    statement->GetVariables(variables);
    for (int i = 0; i < variables.GetSize(); ++i) {
        auto* variable = static_cast<DulVariable*>(variables[i]);
        CString name;
        variable->Name(name, DulVariable::NoPrefix);
        visit(name, i, variable);
    }
}

CString VariableValues(EssRptReport* report, int index, DulVariable* variable, bool stored, char separator)
{
    // Stored values always use commas and double quotes, the form ApplyVariableValues reads back;
    // the caller's separator counts only for displayed values.
    if (variable != nullptr)
        return stored ? variable->AllValues(XmlValue, ',', '"', nullptr)
                      : variable->AllValues(DisplayValue, separator, ' ', nullptr);
    CString values;
    EssRpt_AllVariableValues(EssRpt_ReportVariables(report), index, stored ? 1 : 0, stored ? ',' : separator,
                             stored ? '"' : ' ', Into(values));
    return values;
}

ScheduleDefinition::ScheduleDefinition() = default;

ScheduleDefinition::~ScheduleDefinition()
{
    Free();
}

void ScheduleDefinition::Free()
{
    // The statement was built on the two managers and the report on the context, so each goes
    // before what it depends on. The pointers are nulled because Free runs again on the next Load
    // and in the destructor.
    m_statement.reset();
    m_first.reset();
    m_second.reset();
    if (m_report != nullptr)
        EssRpt_DeleteReport(m_report);
    if (m_context != nullptr)
        EssRpt_Terminate(m_context);
    m_report = nullptr;
    m_context = nullptr;
}

bool ScheduleDefinition::Load(QWidget* parent, const BYTE* data, long length)
{
    Free();
    bool changed = false;
    const char* text = reinterpret_cast<const char*>(data);
    const bool loaded = EssRpt_IsEssbaseXMLString(text, static_cast<int>(length)) != 0
                            ? LoadReport(parent, data, length)
                            : LoadQuery(data, length, changed);
    if (loaded && m_report != nullptr) {
        CString message;
        int flag = 0;
        // A result of 1 refuses the report, with a message if there is one; otherwise a nonzero
        // flag leads to the connection question below.
        if (EssRpt_Validate(m_report, parent, nullptr, nullptr, &flag, Into(message)) == 1) {
            if (!message.IsEmpty())
                MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        changed = flag != 0;
    }
    // Only the answer No turns down a changed connection. The loaded definition is still held
    // then, so callers must go by the result.
    return loaded && (!changed || MessageBox(Text(kTextConnectionQuestion), MB_YESNO | MB_ICONQUESTION) != IDNO);
}

// The OLAP API's own texts tell why it failed; warnings are shown and the
// load goes on.
bool ScheduleDefinition::LoadReport(QWidget*, const BYTE* data, long length)
{
    CString message;
    if (EssRpt_Initialize(CopyText, nullptr, &m_context, Into(message)) == 0 ||
        EssRpt_CreateReport(m_context, &m_report, Into(message)) == 0) {
        MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const int read = EssRpt_FromString(m_report, reinterpret_cast<const char*>(data), static_cast<int>(length),
                                       Into(message));
    // Result 2 is a failure and ends the load; result 1 only shows its message, and the report is
    // kept.
    if (read == 2 || read == 1)
        MessageBox(message, MB_OK | (read == 2 ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
    return read != 2;
}

bool ScheduleDefinition::LoadQuery(const BYTE* data, long length, bool& connectionChanged)
{
    DulDataSourceManager* sources = KvlMdlrApp::Instance().DataSources();
    bool runInBatch = false;
    try {
        m_first = std::make_unique<DulVariableManager>(sources);
        m_second = std::make_unique<DulVariableManager>(sources);
        m_statement = std::make_unique<DulSelectStatement>(m_first.get(), m_second.get(), sources);
        // The memory file reads the caller's buffer in place, so data must stay valid until the
        // restore is done; the archive is opened for loading, so the buffer is not written despite
        // the cast.
        CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(length));
        CArchive ar(&file, CArchive::load, 4096);
        KvlSerializeSelect reader;
        KvlDialogAttributes attributes;
        attributes.AssumeSourceRunTimeOnly(1);
        reader.RestoreXml(ar, *m_statement, connectionChanged, runInBatch, attributes, sources, m_second.get(),
                          m_first.get(), nullptr);
    } catch (CArchiveException* failure) {
        // CArchiveException derives from CException and so has to be caught first; other failures
        // free the half-built query without a message.
        failure->Delete();
        MessageBox(Text(kTextUnreadableQuery), MB_OK | MB_ICONSTOP);
        Free();
        return false;
    } catch (CException* failure) {
        failure->Delete();
        Free();
        return false;
    }
    return !runInBatch || MessageBox(Text(kTextBatchQuestion), MB_YESNO) != IDNO;
}

void ApplyVariableValues(DulSelectStatement* statement, EssRptReport* report, const CMapStringToString& values)
{
    EssRptVariableList* list = report != nullptr ? EssRpt_ReportVariables(report) : nullptr;
    EachVariable(statement, report, [&](const CString& name, int index, DulVariable* variable) {
        CString stored;
        // A variable without an entry in the map keeps its present values.
        if (!values.Lookup(name, stored))
            return;
        const int set = variable != nullptr ? variable->SetAllValues(stored, ',', '"')
                                            : EssRpt_SetAllVariableValues(list, index, ',', '"', stored);
        // A refused value is reported by variable name, and the visit goes on with the next one.
        if (set == 0)
            MessageBox(FormatText(kTextValuesRefused, name), MB_OK | MB_ICONEXCLAMATION);
    });
}

void ScheduleDefinition::ApplyVariableValues(const CMapStringToString& values) const
{
    // Inside the class the plain name would find this member instead of the free function, hence
    // the qualifier.
    mdlr::ApplyVariableValues(m_statement.get(), m_report, values);
}

int ScheduleDefinition::VariableCount() const
{
    int count = 0;
    // The visitor ignores its arguments and only counts, so the result is 0 when nothing is
    // loaded.
    EachVariable(m_statement.get(), m_report, [&](const CString&, int, DulVariable*) { ++count; });
    return count;
}

} // namespace mdlr
