// DulSelectClause: the list rebuilt from its parse with each column's
// identity kept, and the text forms.
#include "DulSelectClause.h"

#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulResultColumn.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"
#include "KvlSubQuery.h"

#include <DulAbstractSyntaxTree.h>

#include <vector>

namespace G = DulGrammar;

namespace {

// Keeps the column list and its parse in step and writes the list in several text forms. SetText
// parses the input and Validate turns the tree into columns, reusing old column objects where they
// match; MapOldItemsToNew then passes on item numbers and frees what is left over. ResetText goes
// the other way, from columns to text to parse. The remaining writers differ in layout and in how
// they treat a failing column.
const unsigned kSelectSource = 22096;
const unsigned kSelectAll = 22098;
const unsigned kNoColumns = 22100;

void SetClauseError(DulSqlError& error, unsigned message)
{
    error.SetError(message, kSelectSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
}

// Indents the item's own line breaks under the list; a break inside a string
// literal or a quoted name is part of the value and stays as it is. Written
// into a buffer of the final length: item texts are written for every form.
CString TabAfterLineBreaks(const CString& text)
{
    // The count of breaks is an upper limit for the tabs added, since breaks inside quotes get
    // none. ReleaseBuffer later sets the real length.
    int breaks = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        breaks += text[i] == '\n';
    if (breaks == 0)
        return text;
    CString out;
    char* buffer = out.GetBuffer(text.GetLength() + breaks);
    int length = 0;
    char quote = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        buffer[length++] = c;
        if (quote == 0 && (c == '\'' || c == '"'))
            quote = c;
        else if (c == quote)
            quote = 0; // a doubled quote closes and opens again
        else if (quote == 0 && c == '\n')
            buffer[length++] = '\t';
    }
    out.ReleaseBuffer(length);
    return out;
}

} // namespace

int DulSelectClause::IsSelectAllColumns() const
{
    // The answer comes from the parse and not from the column list, which is empty for a star.
    const DulAbstractSyntaxTree* first = GetParse() != nullptr ? GetParse()->GetFirstChild() : nullptr;
    return first != nullptr && first->GetType() == G::AsteriskLeaf;
}

void DulSelectClause::SetSelectAllColumns()
{
    DeleteColumns();
    // The base version is called because this class's own SetText would run Validate, which
    // reports a leading star as an error.
    DulSqlObject::SetText("*", kSelectListEntry);
}

void DulSelectClause::ClearSelectAllColumns()
{
    SetText(CString());
}

DulSqlError* DulSelectClause::SetText(const CString& text)
{
    CString trimmed = text;
    trimmed.TrimLeft();
    if (trimmed.IsEmpty()) {
        ResetAll();
        return GetSqlError();
    }
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    // A text that does not parse changes only the error; the former parse and columns stay.
    if (ParseText(text, text.GetLength(), tree, kSelectListEntry, error) != 0) {
        SqlError() = error;
        SqlError().SetSqlText(text);
        return GetSqlError();
    }
    // The former parse is copied before SetParse replaces it, so it can be put back if Validate
    // refuses the new one. Validate restores the columns itself, and its error is what the caller
    // receives.
    DulAbstractSyntaxTree* previous = GetParse() != nullptr ? new DulAbstractSyntaxTree(*GetParse(), 0) : nullptr;
    SetParse(tree, 1);
    SqlError().ClearError();
    delete tree;
    if (Validate()->HasError()) {
        SetParse(previous, 1);
    }
    delete previous;
    return GetSqlError();
}

DulSqlError* DulSelectClause::Validate()
{
    if (DulSqlObject::Validate()->HasError() || GetParse() == nullptr)
        return GetSqlError();
    if (IsSelectAllColumns()) {
        SetClauseError(SqlError(), kSelectAll);
        return GetSqlError();
    }
    // The DISTINCT setting comes from the first subquery of the from clause's statement when there
    // is one, otherwise from this clause's own subquery.
    const DulSelectStatement* statement = m_from != nullptr ? m_from->GetSelectStatement() : nullptr;
    const KvlSubQuery* main = statement != nullptr ? statement->GetSubQueryAt(0) : m_subQuery;
    const int distinct = main != nullptr && main->IsDistinctSelect();
    CObArray old;
    // The old pointers are set aside and RemoveAll deletes no objects, so the old list can be
    // restored whole if an item is refused.
    old.Append(m_columns);
    m_columns.RemoveAll();
    CObArray fresh;
    std::vector<bool> taken(old.GetSize(), false);
    // Each item is found from the one before: the columns copy their items,
    // so the list is not changed under the walk.
    DulAbstractSyntaxTree* list = GetParse();
    for (DulAbstractSyntaxTree* item = list->FindReference(G::SelectItem, 0); item != nullptr;
         item = list->FindNextReference(G::SelectItem, item)) {
        auto* column = new DulResultColumn(item, m_from, 0);
        if (!CheckColumn(*column, distinct)) {
            delete column;
            // The new list may already hold reused old columns. Those go back with the old list,
            // so just the columns created in this run are deleted.
            for (int i = 0; i < fresh.GetSize(); ++i) {
                bool fromOld = false;
                for (int k = 0; k < old.GetSize(); ++k)
                    fromOld = fromOld || old[k] == fresh[i];
                if (!fromOld)
                    delete fresh[i];
            }
            m_columns.Append(old);
            return GetSqlError();
        }
        DulResultColumn* kept = column;
        for (int k = 0; k < old.GetSize(); ++k) {
            auto* candidate = static_cast<DulResultColumn*>(old[k]);
            // An old column can be reused once, so duplicates in the list pair up one to one. If
            // the first equal candidate has a different text, the search ends and the new column
            // is kept.
            if (taken[k] || !(*candidate == *column))
                continue;
            CString a, b;
            candidate->GetText(a);
            column->GetText(b);
            if (a != b)
                break;
            candidate->FillEmptyNamesFrom(*column);
            delete column;
            kept = candidate;
            taken[k] = true;
            break;
        }
        fresh.Add(kept);
    }
    // From here on the old array must not be used, as the call deletes the old columns that were
    // not kept.
    MapOldItemsToNew(old, fresh);
    m_columns.Append(fresh);
    // This replaces the parse, so it has to wait until the walk over its items is finished.
    ResetText();
    return GetSqlError();
}

// A new column at a position the old list had takes over the old column's
// item number and select item; the others get the next numbers.
void DulSelectClause::MapOldItemsToNew(CObArray& old, CObArray& fresh)
{
    std::vector<bool> reused(old.GetSize(), false);
    // The marks must be complete before the next loop, or an old column that moved to a later
    // place could be taken over and deleted.
    for (int i = 0; i < fresh.GetSize(); ++i)
        for (int k = 0; k < old.GetSize(); ++k)
            reused[k] = reused[k] || old[k] == fresh[i];
    for (int i = 0; i < fresh.GetSize(); ++i) {
        auto* column = static_cast<DulResultColumn*>(fresh[i]);
        bool fromOld = false;
        for (int k = 0; k < old.GetSize(); ++k)
            fromOld = fromOld || old[k] == column;
        if (fromOld || column->SelectItemHandle() != 0)
            continue;
        // With old A, B, C and new A, D, the new D at index 1 takes over from B, and C is deleted
        // at the end. With new A, D, B the old B is in use, so D gets a fresh number.
        if (i < old.GetSize() && !reused[i]) {
            auto* previous = static_cast<DulResultColumn*>(old[i]);
            column->SetItemNumber(previous->ItemNumber());
            column->SelectItem() = previous->SelectItem();
            reused[i] = true;
            delete previous;
            // The cleared entry keeps the deleted pointer out of later comparisons, and the mark
            // set above stops the last loop from deleting it again.
            old[i] = nullptr;
        } else {
            AssignItemHandle(*column);
        }
    }
    for (int k = 0; k < old.GetSize(); ++k)
        if (!reused[k])
            delete old[k];
}

void DulSelectClause::GenerateText(CString& out)
{
    out.Empty();
    CString text;
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        ColumnAt(i)->GetText(text);
        text.TrimLeft();
        if (i > 0)
            out += ", ";
        out += text;
    }
}

void DulSelectClause::ResetText()
{
    CString text;
    GenerateText(text);
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    // An empty list clears the parse. If the generated text does not parse, the former parse stays
    // and the local error is dropped.
    if (text.IsEmpty()) {
        SetParse(nullptr, 1);
    } else if (ParseText(text, text.GetLength(), tree, kSelectListEntry, error) == 0) {
        AdoptParse(tree);
    }
}

int DulSelectClause::GetSqlText(const KvlSqlFormat& format, CString& out, DulSqlError& error) const
{
    out.Empty();
    // With aliases resolved an empty list is an error; the other formats go on and may write the
    // keyword without items.
    if (format.AliasResolution() == AliasesResolved && GetNumberOfColumns() < 1) {
        SetClauseError(error, kNoColumns);
        return 0;
    }
    // The separators are the same for every item: taken once.
    const CString comma = SqlComma();
    const CString neat = format.AliasResolution() != AliasesResolved ? format.GetNeatString(1) : CString();
    CString list, text;
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        ColumnAt(i)->GetSqlText(format, text, error);
        if (error.HasError())
            return 0;
        // Columns may give no text, so the separator depends on what has been written and not on
        // the index.
        if (text.IsEmpty())
            continue;
        if (!list.IsEmpty())
            list += comma;
        if (format.AliasResolution() != AliasesResolved) {
            list += neat;
            list += TabAfterLineBreaks(text);
        } else {
            list += text;
        }
    }
    // Columns can exist and still all give empty text, so the list itself is tested here.
    if (format.UseRolapProperties() && list.IsEmpty()) {
        SetClauseError(error, kNoColumns);
        return 0;
    }
    out = SqlSelect() + (m_distinct ? " " + SqlDistinct() : CString()) + " " + list;
    return 1;
}

void DulSelectClause::GetFormattedText(CString& out)
{
    out.Empty();
    const KvlSqlFormat format(OrvelEditTextFormat);
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString text;
        DulSqlError error;
        ColumnAt(i)->GetSqlText(format, text, error);
        // Columns A and B come out as line break, tab, "A,", line break, tab, "B". Errors of
        // single columns are not reported.
        out += "\r\n\t" + TabAfterLineBreaks(text) + (i + 1 < m_columns.GetSize() ? "," : "");
    }
}

void DulSelectClause::GetRunTimeText(CString& out, DulSqlError& error) const
{
    out.Empty();
    if (GetNumberOfColumns() < 1) {
        SetClauseError(error, kNoColumns);
        return;
    }
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString text;
        // One failing column empties the whole result, so no partial list is returned.
        if (!ColumnAt(i)->GetRunTimeText(text, error, 0)) {
            out.Empty();
            return;
        }
        out += (i > 0 ? ", " : "") + text;
    }
}

void DulSelectClause::GetSystemText(CString& out) const
{
    out.Empty();
    CString text;
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        ColumnAt(i)->GetSystemText(text, 1, 0);
        // The list starts with one space and has two after a comma: A and B give " A,  B".
        out += i > 0 ? ",  " : " ";
        out += text;
    }
}
