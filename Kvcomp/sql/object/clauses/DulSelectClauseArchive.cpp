// DulSelectClause: the archive form: schema word -2, the object part, the
// columns and the next item number; older forms number the columns again.
// The columns are taken only when all were read.
#include "DulSelectClause.h"

#include "DulResultColumn.h"
#include "OwnedObArray.h"

#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <memory>

namespace {

const short kVersion = -2;

} // namespace

void DulSelectClause::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(kVersion);
        DulSqlObject::Serialize(ar);
        ar.WriteCount(m_columns.GetSize());
        for (int i = 0; i < m_columns.GetSize(); ++i)
            ar.WriteObject(m_columns[i]);
        ar << static_cast<DWORD>(m_nextItem);
        return;
    }
    const bool older = IsOrvel30(&ar) != 0;
    short version = 0;
    if (!older)
        ar >> version;
    DulSqlObject::Serialize(ar);
    OwnedObArray read;
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CObject> column(ar.ReadOwnedObject(RUNTIME_CLASS(DulResultColumn)));
        if (!column || column->GetRuntimeClass() != RUNTIME_CLASS(DulResultColumn))
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        read.items.Add(column.release());
    }
    DWORD next = 1;
    const bool numbered = !older && version < -1;
    if (numbered)
        ar >> next;
    DeleteColumns();
    m_columns.Append(read.items);
    read.items.RemoveAll();
    m_nextItem = numbered ? static_cast<int>(next) : 1;
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        ColumnAt(i)->Initialize(m_from);
        if (!numbered)
            AssignItemHandle(*ColumnAt(i));
    }
    ResetText();
}
