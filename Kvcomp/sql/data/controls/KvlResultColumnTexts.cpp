// KvlResultColumnTexts: a result column's name and description for the lists.
#include "KvlResultColumnTexts.h"

#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulFromClause.h"
#include "DulPreParser.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSqlError.h"
#include "KvlRolapProperty.h"
#include "KvlSelectItem.h"
#include "KvlSqlFormat.h"
#include "DulTableAlias.h"

namespace KvlResultColumnTexts {

CString DialogListText(const DulResultColumn& column)
{
    // The same DialogListText result backs both Name and the select-mode lists, so a column
    // without a name reads alike in each.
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
        // The cast gives null for a missing property or one of another class; the item's own name
        // is then tried, as it is after an empty alias.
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
    if (description.IsEmpty()) {
        // Separators go only into this generated text; a description held by the select item skips
        // that step.
        column.GetDescriptedText(description, 1, 0);
        if (withSeparators)
            description = DulPreParser().AddInternationalSeparators(description);
    }
    if (description.IsEmpty())
        description = name;
    // The length test keeps a lone quote from counting as both ends. "Qty" with its quotes is 5
    // long, so Mid(1, 3) leaves Qty. A name used as the fallback is stripped too.
    if (description.GetLength() >= 2 && description[0] == '"' && description[description.GetLength() - 1] == '"')
        description = description.Mid(1, description.GetLength() - 2);
    return description;
}

CString ListColumnText(bool selectMode, const DulSelectClause* select, DulCatalogInfo* info, int i)
{
    CString text;
    if (selectMode) {
        if (const DulResultColumn* column = select != nullptr ? select->GetColumnAt(i) : nullptr)
            text = DialogListText(*column);
        return text;
    }
    // Starts set, so a missing catalog info ends in an empty text just as a null column name does.
    int isNull = 1;
    if (info != nullptr)
        info->ActualColumnNameString(i, isNull, text);
    if (isNull)
        text.Empty();
    return text;
}

CString AliasedColumn(CString name, const DulFromClause& from, int table, DulDataSource* source)
{
    if (!name.IsEmpty() && name[0] == ' ') {
        // A leading blank survives only inside quotes.
        name.Replace("\"", "\"\"");
        // A name of blank, a, quote, b becomes " a""b" here; being quoted already, it must not go
        // through QuoteAS400Name as well.
        name = "\"" + name + "\"";
    } else {
        QuoteAS400Name(name, source);
    }
    const DulTableAlias* alias = from.GetTableAt(table);
    return (alias != nullptr ? (*alias)->Alias() : CString()) + "." + name;
}

} // namespace KvlResultColumnTexts
