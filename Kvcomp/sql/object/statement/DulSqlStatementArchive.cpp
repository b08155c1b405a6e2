// DulSqlStatement's archive form: its marker word, the SQL object part and
// the data-source references. An archive of the older query product holds
// neither marker word.
#include "DulDataSourceReference.h"
#include "DulSqlStatement.h"
#include "KvlOrvel30Mgr.h"

#include <mfc/CArchive.h>

#include <memory>
#include <vector>

namespace {

const WORD kStatementMarker = 0xFFFF;

} // namespace

void DulSqlStatement::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kStatementMarker;
        DulSqlObject::Serialize(ar);
        fDataSources.Serialize(ar);
        return;
    }
    if (!IsOrvel30(&ar)) {
        WORD marker;
        ar >> marker;
        DulSqlObject::Serialize(ar);
    }
    LoadDataSources(ar);
}

// The stored references replace the own ones only once all are read. Each is
// owned by the statement, so one stored object can never come back twice, and
// a statement always keeps a data source.
void DulSqlStatement::LoadDataSources(CArchive& ar)
{
    const DWORD count = ar.ReadCount();
    if (count == 0)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    std::vector<std::unique_ptr<CObject>> loaded;
    for (DWORD i = 0; i < count; ++i)
        loaded.emplace_back(ar.ReadOwnedObject(RUNTIME_CLASS(DulDataSourceReference)));
    for (const auto& reference : loaded) {
        if (reference == nullptr)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    DeleteDataSources();
    for (auto& reference : loaded)
        fDataSources.Add(reference.release());
}
