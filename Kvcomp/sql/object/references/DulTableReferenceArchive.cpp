// DulTableReferenceCore: the archive form of the body, its older schemas and
// the older product's form. Stored counts are written but not trusted: the
// handles that read a body count it.
#include "DulTableReference.h"

#include "DulColumnReference.h"
#include "DulTableAlias.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Tables holding links that were read while their column or its alias was
// still being read; each load runs on one thread.
thread_local std::vector<DulTableReferenceCore*> t_tablesWithUncheckedLinks;

// True when neither the column nor its alias is still being read, the
// body whose read ends now counted as whole.
bool IsWhole(const DulColumnReferenceCore* column, const CObject* finishing)
{
    const DulTableAliasCore* alias = column->TableAlias().Body();
    return (column == finishing || !column->Loading()) && (alias == finishing || !alias->Loading());
}

const short kCoreSchema = -5;

BYTE Flag(int value)
{
    return value ? 1 : 0;
}

int ReadFlag(CArchive& ar)
{
    BYTE flag;
    ar >> flag;
    return flag != 0;
}

} // namespace

void DulTableReferenceCore::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(kCoreSchema);
        DulSqlReference::Serialize(ar);
        m_source.Serialize(ar);
        ar << m_qualifier << m_owner << m_table << m_member << m_description << m_dataSourceName
           << static_cast<DWORD>(m_copies) << static_cast<DWORD>(m_reserved) << m_ownerSystemName
           << m_tableSystemName << Flag(m_ownerQuoted) << Flag(m_tableQuoted) << Flag(m_ownerSystemQuoted)
           << Flag(m_tableSystemQuoted) << Flag(m_qualifierQuoted);
        return;
    }
    // Counted by the handles that read the body.
    m_copies = 0;
    LoadGuarded([&] {
        short schema;
        ar >> schema;
        LoadFields(ar, schema);
    });
}

void DulTableReferenceCore::LoadFields(CArchive& ar, short schema)
{
    DulSqlReference::Serialize(ar);
    m_source.Serialize(ar);
    DWORD storedCopies, reserved;
    ar >> m_qualifier >> m_owner >> m_table >> m_member >> m_description >> m_dataSourceName >> storedCopies >>
        reserved;
    m_reserved = static_cast<std::int32_t>(reserved);
    if (schema >= -1) {
        m_ownerSystemName = m_owner;
        m_tableSystemName = m_table;
        return;
    }
    ar >> m_ownerSystemName >> m_tableSystemName;
    if (schema <= -3) {
        m_ownerQuoted = ReadFlag(ar);
        m_tableQuoted = ReadFlag(ar);
    }
    if (schema <= -4) {
        m_ownerSystemQuoted = ReadFlag(ar);
        m_tableSystemQuoted = ReadFlag(ar);
    }
    if (schema <= -5)
        m_qualifierQuoted = ReadFlag(ar);
}

void DulTableReferenceCore::SerializeLoadOld(CArchive& ar)
{
    BYTE skipped;
    DulString qualifier, owner, table, member, description;
    ar >> qualifier >> owner >> table >> member >> description >> skipped;
    DulString* nullable[] = {&qualifier, &owner, &member};
    for (DulString* element : nullable) {
        // A set flag stands for an empty element, never a null one.
        if (ReadFlag(ar) || element->IsNull())
            *element = "";
    }
    std::unique_ptr<CObject> source(ar.ReadOwnedObject(RUNTIME_CLASS(DulDataSourceReference)));
    if (!source || source->GetRuntimeClass() != RUNTIME_CLASS(DulDataSourceReference))
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    m_qualifier = qualifier;
    m_owner = owner;
    m_table = table;
    m_member = member;
    m_description = description;
    m_ownerSystemName = m_owner;
    m_tableSystemName = m_table;
    m_source = *static_cast<DulDataSourceReference*>(source.get());
}

void DulTableReferenceCore::CheckLoadedLink(CObject* link, CArchive& ar)
{
    const DulColumnReferenceCore* column = static_cast<DulColumnReference*>(link)->Body();
    for (int i = 0; i < Links().GetSize(); ++i) {
        if (static_cast<DulColumnReference*>(Links()[i])->Body() == column)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    // A column or alias still being read has no table yet: the link is
    // checked once both are whole.
    const DulTableAlias& alias = column->TableAlias();
    if (column->Loading() || alias->Loading())
        KeepLinksUnchecked();
    else if (alias->TableReference().Body() != this)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

void DulTableReferenceCore::KeepLinksUnchecked()
{
    if (m_linksUnchecked)
        return;
    m_linksUnchecked = true;
    t_tablesWithUncheckedLinks.push_back(this);
}

void DulTableReferenceCore::ForgetLinksUnchecked()
{
    if (!m_linksUnchecked)
        return;
    m_linksUnchecked = false;
    auto& tables = t_tablesWithUncheckedLinks;
    tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
}

// Drops the first whole link that leads to a column of another table (the
// column goes when nothing else holds it); true when one was dropped.
bool DulTableReferenceCore::DropStrayLink(const CObject* finishing)
{
    bool pending = false;
    for (int i = 0; i < Links().GetSize(); ++i) {
        auto* link = static_cast<DulColumnReference*>(Links()[i]);
        DulColumnReferenceCore* column = link->Body();
        if (!IsWhole(column, finishing)) {
            pending = true;
        } else if (column->TableAlias()->TableReference().Body() != this) {
            Links().RemoveAt(i);
            link->Abandon();
            delete link;
            if (column->DropCopy() < 1 && !column->Loading())
                delete column;
            return true;
        }
    }
    if (!pending)
        ForgetLinksUnchecked();
    return false;
}

bool DulTableReferenceCore::CheckLinksReadEarly(const CObject* finishing)
{
    auto& tables = t_tablesWithUncheckedLinks;
    bool sound = true;
    size_t i = 0;
    while (i < tables.size()) {
        DulTableReferenceCore* table = tables[i];
        if (table->DropStrayLink(finishing)) {
            // Freeing the column may have freed tables of the list.
            sound = false;
            i = 0;
        } else if (i < tables.size() && tables[i] == table) {
            ++i;
        }
    }
    return sound;
}
