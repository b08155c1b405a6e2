// DulPromptPcListVariable: reading the PC file, the answer-list items of
// its columns, and the values taken from it without prompting.
#include "DulPromptPcListVariable.h"

#include "DulData.h"
#include "DulDataContainer.h"
#include "DulInputFile.h"
#include "DulMessageBox.h"
#include "VariableTexts.h"

#include <mfc/CFile.h>
#include <mfc/CFileException.h>

#include <sys/stat.h>

namespace {

const unsigned kValueColumnMissing = 24009;
const unsigned kDescriptionColumnMissing = 24010;
const unsigned kCannotOpen = 24013;
const unsigned kCannotRead = 24014;

// Messages without a %1 are called with no file name, and the replacement then changes nothing.
void Tell(unsigned id, const CString& fileName = CString())
{
    CString text = variable_texts::HostText(id, "");
    text.Replace("%1", fileName);
    DulMessageBox(text, 0);
}

// Only a regular file is opened: a FIFO or a device could block the read
// for ever, and a folder is no data file.
bool IsRegularFile(const CString& name)
{
    // The stat call follows symbolic links, so a link to a regular file passes.
    struct stat status {};
    return ::stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

// A cell as an answer: null gives the empty text, trailing blanks go.
CString Cell(const DulDataContainer& data, int column, long row)
{
    CString text;
    int isNull = 0;
    // A cell that cannot be read gives the empty text too, so callers cannot tell it from a null
    // or blank one.
    if (data.GetValueAt(column, row, text, isNull, nullptr, -1) != DulData::DataOk || isNull)
        return CString();
    text.TrimRight(' ');
    return text;
}

} // namespace

// Shared by InitializeNoPrompt and FillAnswerItems. The user has already been told of a failure
// when it returns, so callers only pass the status on.
int DulPromptPcListVariable::OpenAndReadFile(DulDataContainer& data) const
{
    CFile file;
    // The file type is tested before Open because opening a FIFO can itself block.
    if (!IsRegularFile(m_fileName) || !file.Open(m_fileName, CFile::modeRead | CFile::typeBinary)) {
        Tell(kCannotOpen, m_fileName);
        return kFileNotOpened;
    }
    // The result is zero on failure, unlike the variable statuses. It is kept until after Close so
    // that the file is closed on both paths.
    const int read = DulInputFile::ReadFromFile(&data, &file, m_fileName, DulDataContainer::NoReadOptions);
    file.Close();
    if (!read) {
        Tell(kCannotRead, m_fileName);
        return kFileNotRead;
    }
    return DulVariableError::VariableOk;
}

// A missing value column stops the work, but a missing description column only brings a message
// and the list goes on without descriptions. Columns count from 0: in a file of two columns, 0 and
// 1 are accepted and 2 is not.
int DulPromptPcListVariable::CheckColumns(const DulDataContainer& data, bool& descriptions) const
{
    descriptions = false;
    if (m_valueColumn < 0 || m_valueColumn >= data.NumberOfColumns()) {
        Tell(kValueColumnMissing);
        return DulVariableError::NotPossible;
    }
    // The same column for values and descriptions means that none were asked for, so no message is
    // due.
    if (!DescriptionAvailableInList())
        return DulVariableError::VariableOk;
    descriptions = m_descriptionColumn >= 0 && m_descriptionColumn < data.NumberOfColumns();
    if (!descriptions)
        Tell(kDescriptionColumnMissing);
    return DulVariableError::VariableOk;
}

int DulPromptPcListVariable::AnswerItems(const DulDataContainer& data, DulAnswerItems& items) const
{
    bool descriptions = false;
    const int status = CheckColumns(data, descriptions);
    if (status != DulVariableError::VariableOk)
        return status;
    for (long row = 0; row < data.TotalNumberOfRows(); ++row) {
        const CString value = Cell(data, m_valueColumn, row);
        // Rows with an empty value are left out, so there may be fewer items than rows and an
        // item's position is not its row number.
        if (!value.IsEmpty())
            items.Add(value, descriptions ? Cell(data, m_descriptionColumn, row) : CString());
    }
    return DulVariableError::VariableOk;
}

// The column check has to come before SetValuesFrom, which reads the value column without testing
// its number.
int DulPromptPcListVariable::InitializeNoPrompt()
{
    DulDataContainer data;
    int status = OpenAndReadFile(data);
    bool descriptions = false;
    if (status == DulVariableError::VariableOk)
        status = CheckColumns(data, descriptions);
    return status == DulVariableError::VariableOk ? SetValuesFrom(data) : Fail(status);
}

int DulPromptPcListVariable::SetValuesFrom(const DulDataContainer& data)
{
    switch (GetValueType()) {
    case OneValue: {
        // A file without rows sets the empty text and skips validation; otherwise only the first
        // row counts.
        const CString value = data.TotalNumberOfRows() > 0 ? Cell(data, m_valueColumn, 0) : CString();
        if (data.TotalNumberOfRows() > 0) {
            const int status = ValidateValue(value);
            if (status != DulVariableError::VariableOk)
                return status;
        }
        return SetValue(value);
    }
    case RangeOfValues:
        return SetRangeFrom(data);
    case ListOfValues:
        return SetListFrom(data);
    default:
        return Fail(DulVariableError::InternalError);
    }
}

// The first two rows are the lower and upper ends. Rows 10, 20, 30 give the range 10 to 20, and
// the third row is ignored. Fewer than two rows empty both ends.
int DulPromptPcListVariable::SetRangeFrom(const DulDataContainer& data)
{
    if (data.TotalNumberOfRows() < 2) {
        SetValue(CString());
        return SetValue2(CString());
    }
    const CString lower = Cell(data, m_valueColumn, 0);
    const CString upper = Cell(data, m_valueColumn, 1);
    // Each step runs only if the one before succeeded, so the lower end is already stored when the
    // upper one is validated.
    int status = ValidateValue(lower);
    if (status == DulVariableError::VariableOk)
        status = SetValue(lower);
    if (status == DulVariableError::VariableOk)
        status = ValidateValue(upper);
    return status == DulVariableError::VariableOk ? SetValue2(upper) : status;
}

int DulPromptPcListVariable::SetListFrom(const DulDataContainer& data)
{
    // The file's values replace the earlier ones instead of adding to them.
    DeleteAllValues();
    for (long row = 0; row < data.TotalNumberOfRows(); ++row) {
        CString value = Cell(data, m_valueColumn, row);
        // Validation sees the text as read, before any change to upper case. Blank rows are
        // validated too, not skipped as in AnswerItems, and the first refused row ends the loop
        // with the earlier rows kept.
        int status = ValidateValue(value);
        if (IsUppercase())
            value.MakeUpper();
        if (status == DulVariableError::VariableOk)
            status = AppendValue(value);
        if (status != DulVariableError::VariableOk)
            return status;
    }
    return DulVariableError::VariableOk;
}

int DulPromptPcListVariable::FillAnswerItems(DulAnswerItems& items)
{
    DulDataContainer data;
    const int status = OpenAndReadFile(data);
    return status == DulVariableError::VariableOk ? AnswerItems(data, items) : status;
}
