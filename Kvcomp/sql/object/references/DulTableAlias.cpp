// DulTableAlias: sharing the body, comparing aliases, the texts of an alias,
// finding its columns, and the archive forms.
#include "DulTableAlias.h"

#include "DulColumnReference.h"
#include "KvlOrvel30Mgr.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <cctype>
#include <memory>
#include <optional>

IMPLEMENT_SERIAL(DulTableAliasCore, CObject, 1)
IMPLEMENT_SERIAL(DulTableAlias, CObject, 1)

namespace {

const WORD kMarker = 0xFFFF;

} // namespace

void DulTableAliasCore::GetRunTimeText(CString& out, DulSqlError& error) const
{
    m_table->GetRunTimeText(out, error);
    out += ' ';
    out += m_alias;
}

void DulTableAliasCore::GetDescription(CString& out) const
{
    out = *m_table->GetDescription();
    if (out.IsEmpty() || out == CString(m_table->TableName()))
        out = m_alias;
}

void DulTableAliasCore::GetListBoxFormatText(CString& out) const
{
    out = m_alias;
    const int underscore = m_alias.ReverseFind('_');
    const int length = m_alias.GetLength();
    if (length <= 2 || underscore < 1 || underscore == length - 1)
        return;
    for (int i = underscore + 1; i < length; ++i)
        if (!std::isdigit(static_cast<unsigned char>(m_alias[i])))
            return;
    out = CString(m_table->TableName()) + "(" + m_alias.Mid(underscore + 1) + ")";
}

int DulTableAliasCore::FindColumn(const DulString& name, DulColumnReference& found, DulSqlError& error, int)
{
    long row = 0;
    if (!m_table->FindColumn(name, row, error))
        return 0;
    DulTableAlias self;
    self.Share(this);
    DulColumnReference column(name, self);
    DulColumnReference known;
    if (m_table->FindColumn(column, known))
        column = known;
    else
        column->Validate(error, 0);
    found = column;
    return 1;
}

void DulTableAliasCore::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kMarker;
        m_table.Serialize(ar);
        ar << m_alias << static_cast<DWORD>(m_copies);
        return;
    }
    // Counted by the handles that read the body; a failed read keeps the
    // body for its holders to free.
    m_copies = 0;
    m_loading = true;
    m_unplaced = true;
    try {
        WORD marker;
        DWORD storedCopies;
        ar >> marker;
        m_table.LoadMember(ar);
        ar >> m_alias >> storedCopies;
    } catch (CException* e) {
        e->Delete();
        m_loadFailed = true;
    }
    // Links read meanwhile to columns of this alias are checked now that
    // its table is known.
    if (!DulTableReferenceCore::CheckLinksReadEarly(this))
        m_loadFailed = true;
    m_loading = false;
}

DulTableAlias::DulTableAlias() : m_body(new DulTableAliasCore)
{
}

DulTableAlias::DulTableAlias(const CString& alias, const DulTableReference& table, DulFromClause* from)
    : m_body(new DulTableAliasCore(alias, table, from))
{
}

DulTableAlias::DulTableAlias(const DulTableAlias& other) : CObject(), m_body(other.m_body)
{
    ++m_body->m_copies;
}

DulTableAlias::~DulTableAlias()
{
    Release();
}

// When only the columns its table keeps for it would still hold the alias,
// those columns go first: nothing outside could ever let go of them. The
// table is held meanwhile, so that it outlives the alias.
void DulTableAlias::Release()
{
    DulTableAliasCore* body = m_body;
    m_body = nullptr;
    if (body == nullptr)
        return;
    std::optional<DulTableReference> table;
    const int left = body->m_copies - 1;
    DulTableReferenceCore* reference = body->m_table.Body();
    if (left >= 1 && !body->m_loading && !body->m_purging && left == reference->CountLinksOnlyFor(body)) {
        table.emplace(body->m_table);
        body->m_purging = true;
        reference->PurgeLinksOnlyFor(body);
        body->m_purging = false;
    }
    // A body still being read belongs to the archive until it is whole.
    if (--body->m_copies < 1 && !body->m_loading)
        delete body;
}

void DulTableAlias::Share(DulTableAliasCore* body)
{
    ++body->m_copies;
    Release();
    m_body = body;
}

DulTableAlias& DulTableAlias::operator=(const DulTableAlias& other)
{
    if (this != &other && m_body != other.m_body)
        Share(other.m_body);
    return *this;
}

int DulTableAlias::operator==(const DulTableAlias& other) const
{
    if (this == &other || m_body == other.m_body)
        return TRUE;
    return m_body->m_alias.CompareNoCase(other.m_body->m_alias) == 0 && m_body->m_table == other.m_body->m_table;
}

void DulTableAlias::Initialize(const DulTableReference& table, DulFromClause* from)
{
    m_body->m_table = table;
    m_body->Initialize(from);
    m_body->m_table->InitializeColumnReferences(this);
}

void DulTableAlias::SerializeLoadOld(CArchive& ar)
{
    CString alias;
    ar >> alias;
    std::unique_ptr<CObject> table(ar.ReadOwnedObject(RUNTIME_CLASS(DulTableReference)));
    if (!table || table->GetRuntimeClass() != RUNTIME_CLASS(DulTableReference))
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    m_body->m_alias = alias;
    m_body->m_table = *static_cast<DulTableReference*>(table.get());
}

void DulTableAlias::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kMarker << m_body;
        return;
    }
    Load(ar, false);
}

void DulTableAlias::Load(CArchive& ar, bool keepRefused)
{
    if (IsOrvel30(&ar)) {
        SerializeLoadOld(ar);
        return;
    }
    WORD marker;
    ar >> marker;
    auto* body = static_cast<DulTableAliasCore*>(ar.ReadObject(RUNTIME_CLASS(DulTableAliasCore)));
    if (body == nullptr)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    const bool refused = body->LoadFailed();
    if (!refused || keepRefused)
        Share(body);
    else
        DropRefused(body);
    if (refused)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
}

// A refused load keeps the handle on its old body; the broken one is let go
// as any of its holders would.
void DulTableAlias::DropRefused(DulTableAliasCore* refused)
{
    DulTableAliasCore* kept = m_body;
    ++refused->m_copies;
    m_body = refused;
    Release();
    m_body = kept;
}
