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

#include <memory>

namespace {

// Writes a sort key as text for SQL, run time, system and dialog use, and archives it. The SQL,
// run time, system and formatted forms prefer the key's place in the select list to the column's
// text and add a direction only when descending; GenerateText, GetDescriptedText and
// GetListBoxText spell out ASC too. A key without a column gives an empty text.
const unsigned kSortColumnSource = 22256;
const short kVersion = -1;
const int kRolapProperty = 2;

// Select positions count from 0 and SQL ordinals from 1, so position 0 is written as "1".
CString Number(int position)
{
    CString text;
    text.Format("%d", position + 1);
    return text;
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
    // A plain column is written by its text even when the select list holds it; an expression
    // needs a position, and without one the text stays empty and the error is set.
    if (m_column->IsSimpleColumn()) {
        m_column->GetText(text);
    } else if (SelectPosition() >= 0) {
        text = Number(SelectPosition());
    } else {
        CString own;
        m_column->GetText(own);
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
    // The parse may replace the key's error, so a text that parses gets the earlier error put
    // back, while a failed parse keeps its own.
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
        // A suppressed column yields an empty text without raising an error; for the others the
        // offset counts from 0 too, as Number adds one.
        if (m_select->GetColumnAt(position)->ColumnIsSuppressed(kRolapProperty))
            return !error.HasError();
        text = Number(m_select->GetSuppressedOffset(position, kRolapProperty));
    } else {
        text = Number(position);
    }
    // An empty text gets no direction, or a lone DESC would be left as the key.
    if (!text.IsEmpty() && m_descending)
        text += SqlBlank() + Direction();
    return !error.HasError();
}

int DulSortColumn::GetRunTimeText(CString& text, DulSqlError& error) const
{
    text.Empty();
    if (m_column == nullptr)
        return !error.HasError();
    if (SelectPosition() >= 0)
        text = Number(SelectPosition());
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
    if (SelectPosition() >= 0)
        text = Number(SelectPosition());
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
    if (SelectPosition() >= 0)
        text = Number(SelectPosition());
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
        ar << static_cast<WORD>(kVersion);
        DulSqlObject::Serialize(ar);
        ar.WriteObject(m_column);
        ar << static_cast<BYTE>(m_descending != 0);
        CString text;
        GetText(text);
        ar << text;
        return;
    }
    // Archives that IsOrvel30 recognises have no version word; in others it must be read to reach
    // the next field, though its value is not used.
    if (!IsOrvel30(&ar)) {
        WORD version = 0;
        ar >> version;
    }
    DulSqlObject::Serialize(ar);
    // The smart pointer owns the loaded column until release(), so an exception further down frees
    // it.
    std::unique_ptr<CObject> column(ar.ReadOwnedObject(RUNTIME_CLASS(DulResultColumn)));
    if (column && column->GetRuntimeClass() != RUNTIME_CLASS(DulResultColumn))
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    BYTE descending = 0;
    CString text;
    ar >> descending >> text;
    // A scratch key parses the text first, so a text that fails throws before this key's column,
    // direction or parse is replaced.
    DulSortColumn parsed;
    if (parsed.DulSqlObject::SetText(text, kSortSpecEntry)->HasError() || parsed.GetParse() == nullptr)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    delete m_column;
    m_column = static_cast<DulResultColumn*>(column.release());
    m_descending = descending != 0;
    SetParse(parsed.GetParse(), 1);
    SqlError().ClearError();
    // The loaded column is tied to the clause this key already holds.
    if (m_column != nullptr)
        m_column->Initialize(m_from);
}
