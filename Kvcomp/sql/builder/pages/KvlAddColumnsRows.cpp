// KvlAddColumnsPage: the texts of a result column's row (shared with the Sort
// page), the list headings and the aggregate class of a type.
#include "KvlAddColumnsPage.h"

#include "BuilderTexts.h"
#include "DulColumnWidths.h"
#include "DulResultColumn.h"
#include "DulSelectStatement.h"
#include "KvlDialogAttributes.h"
#include "KvlMultiStringListItem.h"
#include "KvlSubQuery.h"

#include <DulColumnReference.h>
#include <DulPreParser.h>
#include <DulString.h>
#include <KvlListCtrl.h>
#include <KvlSelectItem.h>
#include <KvlSqlFormat.h>

#include <iterator>

namespace {

// The picture of a result column's row.
const UINT kColumnImage = 16909;
// Heads the third column of the added list, which shows the SQL definition; the five catalog
// columns do not use it.
const unsigned kDefinitionHeading = 16861;

CString Unquoted(const CString& text)
{
    DulString unquoted(text);
    unquoted.RemoveQuotes('"');
    return unquoted;
}

// Appends to whatever the array already holds, so it is meant for the fresh arrays that
// SetColumnHeading passes.
void Fill(CUIntArray& array, std::initializer_list<UINT> values)
{
    for (UINT value : values)
        array.Add(value);
}

} // namespace

void KvlAddColumnsPage::ColumnTexts(const DulResultColumn& column, unsigned long showDescriptions,
                                    CStringArray& texts)
{
    const DulPreParser separators;
    CString sql;
    DulSqlError error;
    // The SQL text is made first because it serves twice: as the definition, and as the name of a
    // column that has none of its own.
    column.GetSqlText(KvlSqlFormat(OrvelDialogListFormat), sql, error);
    CString name = column.SelectItem()->Name();
    if (name.IsEmpty())
        name = sql;
    CString description = column.SelectItemDescription();
    // A column without a stored description gets one made from its expression. Only this generated
    // text has its separators converted; a stored description is taken as it is.
    if (description.IsEmpty()) {
        column.GetDescriptedText(description, 1, 0);
        description = separators.AddInternationalSeparators(description);
    }
    // Quotes come off after both fallbacks, so a name borrowed from the SQL loses them too. The
    // definition below is still built from the untouched SQL.
    name = Unquoted(name);
    description = Unquoted(description);
    const bool descriptionFirst = (showDescriptions & 1) != 0;
    // Callers read the texts by index, so an array used before must be emptied first. The
    // definition keeps index 2 whichever of the other two comes first.
    texts.RemoveAll();
    texts.Add(descriptionFirst ? description : name);
    texts.Add(descriptionFirst ? name : description);
    texts.Add(separators.AddInternationalSeparators(sql));
}

KvlMultiStringListItem* KvlAddColumnsPage::ColumnListItem(const DulResultColumn& column,
                                                          unsigned long showDescriptions, int position)
{
    CStringArray texts;
    ColumnTexts(column, showDescriptions, texts);
    return new KvlMultiStringListItem(texts, position, kColumnImage);
}

int KvlAddColumnsPage::GetColumnListText(const DulResultColumn& column, unsigned long showDescriptions, int row,
                                         KvlListCtrl& list)
{
    // The row number serves both as the place in the list and as the select-list position the item
    // keeps. The new item is handed over to the list and not deleted here.
    return list.InsertItem(ColumnListItem(column, showDescriptions, row), row);
}

CString KvlAddColumnsPage::GetColumnText(const DulResultColumn& column, unsigned long showDescriptions)
{
    CStringArray texts;
    ColumnTexts(column, showDescriptions, texts);
    // Uses the two leading texts and leaves out the definition. Their order was already settled by
    // ColumnTexts, so it matches the list's first two columns.
    return texts[0] + "\t" + texts[1];
}

int KvlAddColumnsPage::GetListItemText(int row, KvlListCtrl& list)
{
    const DulResultColumn* column = m_statement.SubQueryAt(0).SelectClause().GetColumnAt(row);
    // A row beyond the select list gives -1 and leaves the list unchanged.
    if (column == nullptr)
        return -1;
    return GetColumnListText(*column, m_attributes.ShowDescriptions() ? 1 : 0, row, list);
}

KvlAddColumnsPage::TypeClass KvlAddColumnsPage::ColumnType(SqlDataType type)
{
    // Indexed by SqlDataType: numbers and NULL take every aggregate, texts,
    // dates and times MIN and MAX, binary and bit data none.
    static const TypeClass classes[] = {
        NoAggregates,  AllAggregates, NoAggregates, NoAggregates,  MinMaxOnly,    MinMaxOnly,
        AllAggregates, AllAggregates, AllAggregates, AllAggregates, NoAggregates,  MinMaxOnly,
        AllAggregates, AllAggregates, AllAggregates, MinMaxOnly,    MinMaxOnly,    AllAggregates,
        NoAggregates,  MinMaxOnly,    MinMaxOnly,    MinMaxOnly,    MinMaxOnly,    AllAggregates,
    };
    // The cast turns a negative type into a very large index, so one comparison catches both ends.
    // The table has 24 entries: 23 is the last one looked up, while 24 or -1 gives NoAggregates. A
    // type inserted in the enumeration needs its entry at the same place here.
    const auto index = static_cast<unsigned>(type);
    return index < std::size(classes) ? classes[index] : NoAggregates;
}

void KvlAddColumnsPage::SetColumnHeading(KvlListCtrl& list, int columnCount, const CString& key)
{
    // This must follow the same order as ColumnTexts, or names would stand under the description
    // heading.
    const bool descriptionFirst = m_attributes.ShowDescriptions() != 0;
    const UINT first = descriptionFirst ? builder_texts::kDescriptionHeading : builder_texts::kNameHeading;
    const UINT second = descriptionFirst ? builder_texts::kNameHeading : builder_texts::kDescriptionHeading;
    CUIntArray headings, widths;
    // Headings and widths are paired by index, so each branch has to fill both arrays with the
    // same number of values.
    if (columnCount == 5) {
        Fill(headings, {first, second, builder_texts::kTypeHeading, builder_texts::kSizeHeading,
                        builder_texts::kScaleHeading});
        Fill(widths, {115, 115, 60, 34, 41});
    } else {
        Fill(headings, {first, second, kDefinitionHeading});
        Fill(widths, {140, 140, 132});
    }
    // The last three arguments are those the destructor passes when it stores the widths. Both
    // calls must agree for the stored widths to fit the columns again.
    SetListHeading(list, headings, key, widths, 1, builder_texts::kDescriptionHeading, 0);
}
