// KvlResultColumnTexts: a result column's name and description for the lists.
#include "KvlResultColumnTexts.h"

#include "DulPreParser.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"
#include "KvlRolapProperty.h"
#include "KvlSelectItem.h"
#include "KvlSqlFormat.h"

namespace KvlResultColumnTexts {

// The error object serves the call only; callers receive just the text.
CString DialogListText(const DulResultColumn& column)
{
    CString text;
    DulSqlError error;
    column.GetSqlText(KvlSqlFormat(OrvelDialogListFormat), text, error);
    return text;
}

CString Name(const DulResultColumn& column, int useRolapNames)
{
    const SelectItemRep& item = *column.SelectItem().operator->();
    CString name;
    if (useRolapNames) {
        // A missing property or one of another type makes the cast null, and the name then falls
        // through to the select item's.
        if (const auto* rolap = dynamic_cast<const KvlRolapProperty*>(item.GetProperty(2, 0)))
            name = rolap->Alias();
    }
    if (name.IsEmpty())
        name = item.Name();
    if (name.IsEmpty())
        name = DialogListText(column);
    return name;
}

CString Description(const DulResultColumn& column, const CString& name, int withSeparators)
{
    CString description = column.SelectItem()->Description();
    // Separators are applied only to the generated text; a description stored with the select item
    // is shown with its own punctuation.
    if (description.IsEmpty()) {
        column.GetDescriptedText(description, 1, 0);
        if (withSeparators)
            description = DulPreParser().AddInternationalSeparators(description);
    }
    if (description.IsEmpty())
        description = name;
    // The length test keeps a lone quote from counting as both ends. A quoted Sales has 7
    // characters, and Mid(1, 5) leaves the word.
    if (description.GetLength() >= 2 && description[0] == '"' && description[description.GetLength() - 1] == '"')
        description = description.Mid(1, description.GetLength() - 2);
    return description;
}

} // namespace KvlResultColumnTexts
