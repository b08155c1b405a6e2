// DulHostLibraryVariable: the library name read from the data source, and
// its archive form.
#include "DulHostLibraryVariable.h"

#include "DataEngineReturnStatus.h"
#include "DulDataEngineError.h"
#include "DulDataSource.h"
#include "VariableTexts.h"

#include <mfc/CArchive.h>

IMPLEMENT_SERIAL(DulHostLibraryVariable, DulVariable, 1)

namespace {

const WORD kArchiveMark = 0xFFFF;
const unsigned kIncorrectValueText = 24104;

// A name goes into SQL text in quotes without doubling, so one holding a
// quote or a control byte could change the statement.
bool IsSafeLibraryName(const CString& name)
{
    for (int i = 0; i < name.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '\'' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

} // namespace

DulHostLibraryVariable::DulHostLibraryVariable()
    : DulVariable(PredefinedName(), SqlVarChar, OneValue, kLibraryLength, 0, 0, 0, 0)
{
    SetPredefined(1);
}

void DulHostLibraryVariable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kArchiveMark;
    } else {
        WORD mark = 0;
        ar >> mark;
    }
    DulVariable::Serialize(ar);
}

int DulHostLibraryVariable::Value(CString& out, long, VariableValueFormat, DulDataSource* source) const
{
    out.Empty();
    if (!source)
        return DulVariableError::VariableOk;
    if (!DulSucceeded(source->HostLibrary(out))) {
        CString message;
        source->DataSourceError().Message(message);
        out.Empty();
        return Refuse(message);
    }
    if (!IsSafeLibraryName(out)) {
        out.Empty();
        const CString incorrect = variable_texts::HostText(kIncorrectValueText, "");
        return Refuse(source->DataSourceName() + ": " + incorrect);
    }
    return DulVariableError::VariableOk;
}

int DulHostLibraryVariable::Refuse(const CString& message) const
{
    DulVariableError& error = VariableError();
    error.SetCurrentVariableStatus(DulVariableError::NotPossible);
    error.SetMessage(message);
    return DulVariableError::NotPossible;
}
