// DulPromptSqlListVariable: reading the allowed values of its column from
// the data source and turning their rows into answer-list items.
#include "DulPromptSqlListVariable.h"

#include "DulAllowedValues.h"
#include "DulDataEngineError.h"
#include "DulDataSourceManager.h"
#include "DulSqlError.h"
#include "DulStatusDialog.h"
#include "SqlNames.h"
#include "VariableTexts.h"

#include <DulString.h>

#include <QApplication>

namespace {

const unsigned kRetrievingText = 24062;
const long kTaskId = 10;
// The status window shows only when the retrieval takes this long.
const long kStatusDelaySeconds = 10;
const unsigned short kProgressInterval = 50;

CString MessageOf(const DulError& error)
{
    CString message;
    error.Message(message);
    return message;
}

} // namespace

bool DulPromptSqlListVariable::Refuse(const DulError& error)
{
    VariableError().SetCurrentVariableStatus(DulVariableError::NotPossible);
    VariableError().SetMessage(MessageOf(error));
    return false;
}

bool DulPromptSqlListVariable::GetAllowedValues(DulStatusDialog* status, DulAllowedValues*& values)
{
    values = nullptr;
    DulDataSource* source = nullptr;
    if (!m_dataSourceManager)
        return Fail(DulVariableError::NotPossible), false;
    if (m_dataSourceManager->DataSource(m_dataSource, source) != Success || !source)
        return Refuse(m_dataSourceManager->DataSourceManagerError());
    DulStatusDialog headless(kTaskId);
    CString name;
    Name(name, NoPrefix);

    CString title = variable_texts::HostText(kRetrievingText, "%1");
    title.Replace("%1", name);
    (status ? status : &headless)->SetStatusText(title, kTaskId);
    DulString owner;
    DulSqlError scratch;
    ResolveNameElement(m_owner, nullptr, source, owner, scratch);
    const DataEngineReturnStatus result =
        source->AllowedValues(m_qualifier, owner, m_table, m_member, m_valueColumn, m_descriptionColumn, CString(),
                              values, 0, -1, kProgressInterval, 0, status ? status : &headless, 0, m_sortType);
    if (result == Success || result == SuccessWithInfo || result == Cancelled)
        return values != nullptr;
    // A missing table is named as such, whatever words the driver used.
    DulSqlError check;
    CString text;
    if (!ValidateDataSource(source, check, TableTypeNone) && (check.Message(text), text == MissingTableMessage()))
        return Refuse(check);
    return Refuse(source->DataSourceError());
}

void DulPromptSqlListVariable::AnswerItems(const DulAllowedValues& values, DulEditMask* mask, DulAnswerItems& items)
{
    for (long row = 0; values.RowExists(row, 0) == DataEngineReturnStatus::RowExists; ++row) {
        CString value, description;
        int isNull = 0;
        values.AllowedValue(row, isNull, value, mask, -1);
        if (isNull)
            value.Empty();
        value.TrimRight(' ');
        if (value.IsEmpty())
            continue;
        isNull = 0;
        values.ValueDescription1(row, isNull, description);
        if (isNull)
            description.Empty();
        description.TrimRight(' ');
        items.Add(value, description);
    }
}

// Read once per prompt, so a range fills both its lists from one result;
// the status window over the prompt lets the user cancel the retrieval.
int DulPromptSqlListVariable::FillAnswerItems(DulAnswerItems& items)
{
    CString name;
    Name(name, NoPrefix);
    CString title = variable_texts::HostText(kRetrievingText, "%1");
    title.Replace("%1", name);
    DulStatusDialog status(QApplication::activeWindow(), &title, nullptr, nullptr, kStatusDelaySeconds, 0);
    DulAllowedValues* values = nullptr;
    if (!GetAllowedValues(&status, values))
        return Fail(DulVariableError::NotPossible);
    AnswerItems(*values, nullptr, items);
    return DulVariableError::VariableOk;
}
