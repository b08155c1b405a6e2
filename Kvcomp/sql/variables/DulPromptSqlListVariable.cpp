// DulPromptSqlListVariable: construction and the archive form, with and
// without the marker of the newer form.
#include "DulPromptSqlListVariable.h"

#include <mfc/CArchive.h>

// Builds the list variable and moves it to and from an archive. Storing writes the prompt part,
// then the marker, the version, the names and the sort type; loading must read them in that same
// order. It fills a temporary that is assigned to this object at the end, so an exception on the
// way changes nothing here. LoadSource tells the two forms apart by the first string it meets.
IMPLEMENT_SERIAL(DulPromptSqlListVariable, DulPromptVariable, 1)

namespace {

// Archives of the newer form are recognised by this text, so changing it would make those already
// written unreadable.
const char kMarker[] = "Kestrova";

} // namespace

DulPromptSqlListVariable::DulPromptSqlListVariable()
{
    SetAnswerListSource(DataSourceList);
}

DulPromptSqlListVariable::DulPromptSqlListVariable(const DulPromptVariable& variable) : DulPromptVariable(variable)
{
    // The variable copied from may carry another source, which is replaced here.
    SetAnswerListSource(DataSourceList);
}

DulPromptSqlListVariable::DulPromptSqlListVariable(const CString& name, SqlDataType type,
                                                   VariableValueType valueType, const CString& promptText,
                                                   unsigned long length, unsigned long precision,
                                                   unsigned short scale, int upperCase, int nullable, int required,
                                                   int skipIfValue, int onlyFromList)
    : DulPromptVariable(name, type, valueType, promptText, length, precision, scale, upperCase, nullable,
                        DataSourceList, NoDefaultAnswer, required, skipIfValue, onlyFromList)
{
}

DulPromptSqlListVariable::~DulPromptSqlListVariable() = default;

int DulPromptSqlListVariable::SourceDetailsInitialized() const
{
    // Qualifier, owner, member and description column may be empty; only these three names are
    // required.
    return !m_dataSource.IsEmpty() && !m_table.IsEmpty() && !m_valueColumn.IsEmpty() ? 1 : 0;
}

void DulPromptSqlListVariable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        DulPromptVariable::Serialize(ar);
        ar << CString(kMarker) << kArchiveVersion << m_dataSource << m_qualifier << m_owner << m_table << m_member
           << m_valueColumn << m_descriptionColumn << static_cast<WORD>(m_sortType);
        return;
    }
    DulPromptSqlListVariable loaded;
    loaded.LoadVariable(ar);
    loaded.LoadPrompt(ar);
    loaded.LoadSource(ar);
    // The manager is not archived; without this line the assignment would replace it with null.
    loaded.m_dataSourceManager = m_dataSourceManager;
    *this = loaded;
}

void DulPromptSqlListVariable::LoadSource(CArchive& ar)
{
    CString first;
    ar >> first;
    // Stays 1 for the older form, whose first string is already the data source's name, so no sort
    // type is looked for further on.
    WORD version = 1;
    if (first == kMarker)
        ar >> version >> m_dataSource;
    else
        m_dataSource = first;
    ar >> m_qualifier >> m_owner >> m_table >> m_member >> m_valueColumn >> m_descriptionColumn;
    if (version >= 2) {
        WORD sortType = 0;
        ar >> sortType;
        m_sortType = static_cast<AllowedValuesSortType>(sortType);
    } else {
        // The older form stored no order, so one is derived: a list with a description column is
        // sorted by description, one without by value.
        m_sortType = m_descriptionColumn.IsEmpty() ? DulDataSource::SortValueAscending
                                                   : DulDataSource::SortDescriptionAscending;
    }
}
