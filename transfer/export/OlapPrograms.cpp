// Essbase build-plan steps as the warehouse's OLAP program instances: the
// program template by step type, and the parameters each type takes.
#include "KvlTagWriter.h"

namespace {

// The program template of a step; null for a type that writes no instance.
const char* ProgramTemplate(const KvlOlapStepValues& step)
{
    // Rule name presence picks the template only for types 1 and 2. A type 1 step with a rule name
    // loads a file with rules, while without one it becomes a free text load.
    const bool rules = !step.ruleName.IsEmpty();
    switch (step.type) {
    case 0:
        return "Varnot: Load data from SQL table with load rules";
    case 1:
        return rules ? "Varnot: Load data from file with load rules" : "Varnot: Free text data load";
    case 2:
        return rules ? "Varnot: Calc with calc rules" : "Varnot: Default calc";
    case 3:
        return "Varnot: Update outline from SQL table";
    case 4:
        return "Varnot: Update outline from file";
    default:
        return nullptr;
    }
}

// Turns the number in the step into parameter text. The build-plan reader stores only 0 or 1
// there, so the text is "0" or "1" for steps that come from it.
CString AbortFlag(const KvlOlapStepValues& step)
{
    CString flag;
    flag.Format("%d", step.abort);
    return flag;
}

} // namespace

// Puts one parameter into the members that resolve() reads, then copies the parameter section,
// whose tokens pick the values up. The members must therefore be set before copySection.
void KvlTagWriter::writeParameter(const char* name, const CString& value, const CString& parameterText)
{
    // The order is raised before use, so the first parameter after a reset to 0 has order 1. With
    // a key base of 500 its key is 501 and the sixth parameter's key is 506.
    ++m_parameterOrder;
    m_parameterKey = m_keyBase + m_parameterOrder;
    m_parameterName = name;
    m_parameterValue = value;
    copySection(parameterText, programParameter);
}

// Takes orders 1 to 5 when it runs first, or 2 to 6 after the file name of a free text load.
void KvlTagWriter::writeCommonParameters(const KvlOlapStepValues& step, const CString& parameterText)
{
    writeParameter("Varnot Server Name", step.server, parameterText);
    writeParameter("Varnot Application Name", step.application, parameterText);
    writeParameter("Varnot Database Name", step.database, parameterText);
    writeParameter("Varnot Userid", step.user, parameterText);
    writeParameter("Varnot Password", step.password, parameterText);
}

// Copies the instance section and then one parameter section per value. Which parameters follow
// depends on the type, on a rule name and on a data object reference; the order of the calls fixes
// their order numbers.
void KvlTagWriter::writeProgramInstance(const KvlOlapStepValues& step, const CString& instanceText,
                                        const CString& parameterText)
{
    // A type without a template leaves here before a member is changed or a section is written.
    const char* program = ProgramTemplate(step);
    if (program == nullptr)
        return;
    m_templateName = program;
    // The instance's key is the bare key base, and parameter keys count on from it. The base must
    // leave room for the parameters: a type 0 step with reference and rule name uses ten.
    m_instanceKey.Format("%ld", m_keyBase);
    m_context.logInfoId(kvlMsgProgramInstance, {m_subjectAreaTag, m_viewTag, m_templateName, m_instanceKey});
    copySection(instanceText, programInstance);
    // Each instance numbers its parameters from 1 again, so the reset has to come before the first
    // writeParameter.
    m_parameterOrder = 0;
    const bool reference = !step.dataObjectReference.IsEmpty();
    const bool rules = !step.ruleName.IsEmpty();
    // The free text load is the one case where the source file comes ahead of the common
    // parameters, and it takes no location flag, rules file or abort flag.
    if (step.type == 1 && !rules) {
        if (reference)
            writeParameter("Source Table/File Names", step.dataObjectReference, parameterText);
        writeCommonParameters(step, parameterText);
        return;
    }
    writeCommonParameters(step, parameterText);
    // A calculation needs no source. With a rule name the script and its location become
    // parameters 6 and 7; the default calculation ends after the common five.
    if (step.type == 2) {
        if (rules) {
            writeParameter("Varnot Calc Script Name", step.ruleName, parameterText);
            writeParameter("Varnot Calc Script Location", "0", parameterText);
        }
        return;
    }
    const bool sql = step.type == 0 || step.type == 3;
    // For the SQL types the reference only decides whether the source login is written; its own
    // text is not passed on. The file types pass the reference itself as the source name.
    if (reference && sql) {
        writeParameter("Source Resource Access Userid", step.as400User, parameterText);
        writeParameter("Source Resource Access Password", step.as400Password, parameterText);
    } else if (reference) {
        writeParameter("Source Table/File Names", step.dataObjectReference, parameterText);
        writeParameter("Source File Location Flag", "0", parameterText);
    }
    if (!rules)
        return;
    writeParameter("Load Rules File Name", step.ruleName, parameterText);
    writeParameter("Load Rules File Location Flag", "0", parameterText);
    // Only the data loads take the abort flag. An outline update with rules, type 3 or 4, ends
    // with the rules file's location flag.
    if (step.type == 0 || step.type == 1)
        writeParameter("Varnot Utility Abort Flag", AbortFlag(step), parameterText);
}
