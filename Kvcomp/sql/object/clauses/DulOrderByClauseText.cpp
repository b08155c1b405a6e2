// DulOrderByClause: the text forms, the sort levels of a break report and
// the archive form.
#include "DulOrderByClause.h"

#include "DulBreakReport.h"
#include "DulGrammarCodes.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSortColumn.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"
#include "OwnedObArray.h"

#include <DulAbstractSyntaxTree.h>

#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <memory>

namespace {

// Cast to a WORD when stored, so it goes out as 0xFFFF.
const short kVersion = -1;

} // namespace

// Joins the keys' texts as "K1, K2". It works on a given array so that Serialize can test keys the
// clause has not yet taken.
CString DulOrderByClause::KeysText(const CObArray& columns)
{
    CString text;
    for (int i = 0; i < columns.GetSize(); ++i) {
        CString key;
        static_cast<DulSortColumn*>(columns[i])->GetText(key);
        text += (i > 0 ? ", " : "") + key;
    }
    return text;
}

void DulOrderByClause::GenerateText(CString& text)
{
    text = KeysText(m_columns);
}

// Keeps the clause's error: the text is made from keys already checked.
void DulOrderByClause::ResetText()
{
    CString text;
    GenerateText(text);
    // Without keys there is no list to parse, so the tree is dropped and the clause's error is
    // left alone.
    if (text.IsEmpty()) {
        SetParse(nullptr, 1);
        return;
    }
    const DulSqlError kept = SqlError();
    // The base version is named on purpose: this class's SetText would delete the keys and,
    // through Validate and DoValidate, come back here. If the text does not parse, the new error
    // stands instead of the kept one.
    if (!DulSqlObject::SetText(text, kSortListEntry)->HasError())
        SqlError() = kept;
}

int DulOrderByClause::GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const
{
    text.Empty();
    int written = 0;
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString key;
        // One failing key fails the whole clause, with an empty text and 0.
        if (!GetColumnAt(i)->GetSqlText(format, key, error) || error.HasError()) {
            text.Empty();
            return 0;
        }
        if (key.IsEmpty())
            continue;
        // Counts the keys written, not the index, so a key with an empty text leaves no stray
        // comma.
        if (written++ > 0)
            text += SqlComma();
        if (format.RunTimeTransforms() != RunTimeTransformed)
            text += format.GetNeatString(1);
        text += key;
    }
    // The words "ORDER BY" appear only when some key gave a text; an empty clause gives an empty
    // text and still returns 1.
    if (!text.IsEmpty())
        text = SqlOrderBy() + SqlBlank() + text;
    return 1;
}

int DulOrderByClause::KeysRunTimeText(CString& text, DulSqlError& error) const
{
    text.Empty();
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString key;
        if (!GetColumnAt(i)->GetRunTimeText(key, error) || error.HasError()) {
            text.Empty();
            return 0;
        }
        text += (i > 0 ? ", " : "") + key;
    }
    return 1;
}

// The report's keys go into a copy, so the clause, its tree and its error
// stay as they are whatever the report holds.
int DulOrderByClause::GetRunTimeText(CString& text, DulSqlError& error, const DulBreakReport* report) const
{
    // Group 0 adds no sort key, so a report with fewer than two groups changes nothing and needs
    // no copy.
    if (report == nullptr || report->GroupCount() < 2)
        return KeysRunTimeText(text, error);
    DulOrderByClause grouped(*this);
    grouped.AddReportSortColumns(report);
    return grouped.KeysRunTimeText(text, error);
}

int DulOrderByClause::AddReportSortColumns(const DulBreakReport* report)
{
    if (report == nullptr || m_select == nullptr)
        return 0;
    int added = 0;
    // Each key is inserted at the front, so the groups are taken from last to first. With three
    // groups, group 2 goes in first and group 1 then in front of it, giving group 1, group 2 and
    // the clause's own keys.
    for (int g = report->GroupCount() - 1; g >= 1; --g) {
        const DulBreakGroup& group = report->Group(g);
        const DulResultColumn* column = m_select->GetColumnAt(group.ColumnPosition());
        const int descending = static_cast<SortBreak>(group) == kSortBreak;
        // A group whose column is missing or refused is passed over and not counted, so the result
        // is the number to give to RemoveReportSortColumns.
        if (column != nullptr && !AddColumn(column, descending, 0)->HasError())
            ++added;
    }
    return added;
}

void DulOrderByClause::RemoveReportSortColumns(int count)
{
    // Deletes from the front, where each removal moves the next key to 0. It takes off the
    // report's keys only while they still stand before the clause's own.
    for (int i = 0; i < count && m_columns.GetSize() > 0; ++i)
        DeleteColumnAt(0);
}

void DulOrderByClause::GetFormattedText(CString& text)
{
    text.Empty();
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString key;
        GetColumnAt(i)->GetFormattedText(key);
        // Puts each key on a line of its own, with a comma after all but the last.
        text += "\r\n\t" + key + (i + 1 < m_columns.GetSize() ? ", " : "");
    }
}

void DulOrderByClause::GetSystemText(CString& text) const
{
    text.Empty();
    // Keys not yet validated are written as they were parsed.
    if (m_columns.GetSize() == 0 && GetParse() != nullptr) {
        GetParse()->GetString(text, 0, 0);
        return;
    }
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString key;
        GetColumnAt(i)->GetSystemText(key);
        text += " " + key + (i + 1 < m_columns.GetSize() ? ", " : "");
    }
}

void DulOrderByClause::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(kVersion);
        DulSqlObject::Serialize(ar);
        ar.WriteCount(m_columns.GetSize());
        for (int i = 0; i < m_columns.GetSize(); ++i)
            ar.WriteObject(m_columns[i]);
        return;
    }
    // The version word is absent when IsOrvel30 holds. Otherwise it is read only to get past it;
    // the value is not used.
    if (!IsOrvel30(&ar)) {
        WORD version = 0;
        ar >> version;
    }
    DulSqlObject::Serialize(ar);
    // The keys read wait here, so an exception below leaves the clause's present keys in place.
    OwnedObArray read;
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CObject> column(ar.ReadOwnedObject(RUNTIME_CLASS(DulSortColumn)));
        // The exact class is required because KeysText and GetColumnAt cast the entries without a
        // check.
        if (!column || column->GetRuntimeClass() != RUNTIME_CLASS(DulSortColumn))
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        read.items.Add(column.release());
    }
    DulOrderByClause parsed;
    // The parse runs in a scratch clause. Comparing counts catches a key whose text is really a
    // list: one key reading "a, b" would give two sort specs.
    if (count > 0 && (parsed.DulSqlObject::SetText(KeysText(read.items), kSortListEntry)->HasError() ||
                      parsed.GetParse()->GetNumberOfReferences(DulGrammar::SortSpec) != static_cast<int>(count)))
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    DeleteColumns();
    m_columns.Append(read.items);
    // The clause owns the keys now; emptying the holder leaves each with one owner.
    read.items.RemoveAll();
    SqlError().ClearError();
    // Binds the keys just read to this clause's links before the text is made from them.
    Initialize(m_from, m_select);
    ResetText();
}
