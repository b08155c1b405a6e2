// DulSortColumn: the text forms of a key and its archive form.
#include "DulSortColumn.h"

#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"

#include <DulAbstractSyntaxTree.h>
#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <charconv>
#include <memory>

namespace {

// Writes a sort key as text for statements, dialogs and storage, and moves it through an archive.
// The SQL, run-time, system and formatted writers share one path: empty the output, stop without a
// column, ask SelectPosition for a place in the select list, and fall back on the column's own
// text. GenerateText makes the text that ResetText parses back into the object. Loading parses the
// stored text in a temporary key before it replaces the column and direction.
const unsigned kSortColumnSource = 22256;
const short kVersion = -1;
const int kRolapProperty = 2;

// The 1-based position, written without a format call: sort keys are
// written in every text of a statement.
CString Number(int position)
{
    char digits[16];
    // to_chars writes no terminating null, so the length is handed to CString. Position 0 gives
    // "1" and position 11 gives "12".
    const char* end = std::to_chars(digits, digits + sizeof digits, position + 1).ptr;
    return CString(digits, static_cast<int>(end - digits));
}

} // namespace

CString DulSortColumn::Direction() const
{
    return m_descending ? "DESC" : "ASC";
}

void DulSortColumn::GenerateText(CString& text)
{
    text.Empty();
    if (m_column == nullptr)
        return;
    // A simple column keeps its own text even when it stands in the select list, so its position
    // is not looked up. Other columns need a number: position 2, descending, becomes "3 DESC".
    // Unlike GetSqlText, this form writes ASC as well.
    const bool simple = m_column->IsSimpleColumn();
    const int position = simple ? -1 : SelectPosition();
    if (simple) {
        m_column->GetText(text);
    } else if (position >= 0) {
        text = Number(position);
    } else {
        CString own;
        m_column->GetText(own);
        // text is still empty at this point, which tells ResetText that there is nothing to parse.
        SetNotInListError(kSortColumnSource, own);
        return;
    }
    text += SqlBlank() + Direction();
}

// A text that cannot be made leaves the error GenerateText set.
void DulSortColumn::ResetText()
{
    CString text;
    GenerateText(text);
    if (text.IsEmpty())
        return;
    // The error is copied before the parse, which reports through the same object. A parse that
    // succeeds gets the earlier error back; a failed one keeps its own.
    const DulSqlError kept = SqlError();
    if (!DulSqlObject::SetText(text, kSortSpecEntry)->HasError())
        SqlError() = kept;
}

int DulSortColumn::GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const
{
    text.Empty();
    if (m_column == nullptr)
        return !error.HasError();
    int position = SelectPosition();
    if (position < 0) {
        m_column->GetSqlText(format, text, error);
    } else if (format.UseRolapProperties()) {
        // A suppressed column leaves the whole key out as an empty text. That is no error in
        // itself: the result depends on error alone, including one the caller passed in.
        if (m_select->GetColumnAt(position)->ColumnIsSuppressed(kRolapProperty))
            return !error.HasError();
        // Number adds one to the offset, as it does to a plain position: offset 1 for position 2
        // is written as 2.
        text = Number(m_select->GetSuppressedOffset(position, kRolapProperty));
    } else {
        text = Number(position);
    }
    // An empty text means the key was left out or could not be written; without this test a lone
    // DESC would remain.
    if (!text.IsEmpty() && m_descending)
        text += SqlBlank() + Direction();
    return !error.HasError();
}

int DulSortColumn::GetRunTimeText(CString& text, DulSqlError& error) const
{
    text.Empty();
    if (m_column == nullptr)
        return !error.HasError();
    const int position = SelectPosition();
    if (position >= 0)
        text = Number(position);
    else if (!m_column->GetRunTimeText(text, error, 0))
        text.Empty();
    if (!text.IsEmpty() && m_descending)
        text += SqlBlank() + Direction();
    return !error.HasError();
}

void DulSortColumn::GetSystemText(CString& text) const
{
    text.Empty();
    if (m_column == nullptr)
        return;
    const int position = SelectPosition();
    if (position >= 0)
        text = Number(position);
    else
        m_column->GetSystemText(text, 0, 0);
    if (m_descending)
        text += SqlBlank() + Direction();
}

void DulSortColumn::GetFormattedText(CString& text)
{
    text.Empty();
    if (m_column == nullptr)
        return;
    DulSqlError ignored;
    const int position = SelectPosition();
    if (position >= 0)
        text = Number(position);
    else
        m_column->GetSqlText(KvlSqlFormat(OrvelDialogListFormat), text, ignored);
    if (m_descending)
        text += SqlBlank() + Direction();
}

void DulSortColumn::GetDescriptedText(CString& text)
{
    text.Empty();
    if (m_column == nullptr)
        return;
    CString column;
    m_column->GetDescriptedText(column, 1, 0);
    text = Direction() + SqlBlank() + column;
}

void DulSortColumn::GetListBoxText(CString& text) const
{
    text.Empty();
    if (m_column == nullptr)
        return;
    CString column;
    DulSqlError ignored;
    m_column->GetSqlText(KvlSqlFormat(OrvelDialogListFormat), column, ignored);
    text = Direction() + SqlBlank() + column;
}

// Loading takes nothing until the whole key was read and its text parsed,
// so a damaged archive leaves the key as it was.
void DulSortColumn::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // As a word, -1 is 0xFFFF. The fields that follow must keep the order in which the loading
        // half reads them.
        ar << static_cast<WORD>(kVersion);
        DulSqlObject::Serialize(ar);
        ar.WriteObject(m_column);
        ar << static_cast<BYTE>(m_descending != 0);
        CString text;
        GetText(text);
        ar << text;
        return;
    }
    // Archives that IsOrvel30 recognises have no version word; reading one there would shift the
    // later fields by two bytes.
    if (!IsOrvel30(&ar)) {
        WORD version = 0;
        ar >> version;
    }
    DulSqlObject::Serialize(ar);
    std::unique_ptr<CObject> column(ar.ReadOwnedObject(RUNTIME_CLASS(DulResultColumn)));
    // Only the exact class passes, which makes the static_cast below valid; a null column is
    // accepted. The unique_ptr frees the object if anything throws before the release.
    if (column && column->GetRuntimeClass() != RUNTIME_CLASS(DulResultColumn))
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    BYTE descending = 0;
    CString text;
    ar >> descending >> text;
    DulSortColumn parsed;
    if (parsed.DulSqlObject::SetText(text, kSortSpecEntry)->HasError() || parsed.GetParse() == nullptr)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    delete m_column;
    m_column = static_cast<DulResultColumn*>(column.release());
    m_descending = descending != 0;
    // The tree is taken as a deep copy because parsed is destroyed when this function returns.
    SetParse(parsed.GetParse(), 1);
    SqlError().ClearError();
    // No FROM clause is stored here, so the loaded column is tied to the one this key already
    // holds.
    if (m_column != nullptr)
        m_column->Initialize(m_from);
}
