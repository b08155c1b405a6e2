// DulColumnReference: the handle's lifetime, comparing columns, resolving a
// parsed column name across the FROM clauses of a query, and the archive
// form of the handle.
#include "DulColumnReference.h"

#include "DulDataSourceReference.h"
#include "DulFromClause.h"
#include "DulSelectStatement.h"
#include "DulSqlObject.h"
#include "KvlOrvel30Mgr.h"
#include "KvlSubQuery.h"
#include "SqlNames.h"

#include <DulAbstractSyntaxTree.h>
#include <DulDataSource.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>

IMPLEMENT_SERIAL(DulColumnReference, CObject, 1)

namespace {

const WORD kHandleMarker = 0xFFFF;

DulString WithoutQuotes(const DulString& name)
{
    DulString bare = name;
    bare.StripFirst('"');
    bare.StripLast('"');
    return bare;
}

} // namespace

DulColumnReference::DulColumnReference() : m_body(new DulColumnReferenceCore)
{
}

// The body is made only when no body of the data source's is shared.
DulColumnReference::DulColumnReference(DulAbstractSyntaxTree* name, const DulFromClause* from) : m_body(nullptr)
{
    InitializeFromParse(name, from);
    if (m_body == nullptr)
        m_body = new DulColumnReferenceCore;
}

DulColumnReference::DulColumnReference(const CString& text, const DulFromClause* from)
    : m_body(new DulColumnReferenceCore)
{
    DulAbstractSyntaxTree* tree = nullptr;
    if (DulSqlObject::ParseText(text, text.GetLength(), tree, DulSqlObject::kColumnRefEntry,
                                *m_body->GetSqlError()) != 0)
        return;
    InitializeFromParse(tree, from);
    delete tree;
}

DulColumnReference::DulColumnReference(const CString& column, const DulTableAlias& alias)
    : m_body(new DulColumnReferenceCore(DulString(column), alias))
{
}

DulColumnReference::DulColumnReference(DulColumnReferenceCore* body) : CObject(), m_body(body)
{
    m_body->AddCopy();
}

DulColumnReference::DulColumnReference(const DulColumnReference& other) : DulColumnReference(other.m_body)
{
}

DulColumnReference::~DulColumnReference()
{
    Release();
}

// A body left with one holder, its table's link, goes with that link.
void DulColumnReference::Release()
{
    DulColumnReferenceCore* body = m_body;
    m_body = nullptr;
    if (body == nullptr)
        return;
    const int left = body->DropCopy();
    // A body still being read belongs to the archive until it is whole.
    if (left < 1 && !body->Loading())
        delete body;
    else if (left == 1)
        body->TableAlias()->TableReference()->UnlinkReference(body);
}

void DulColumnReference::Share(DulColumnReferenceCore* body)
{
    body->AddCopy();
    if (m_body != nullptr && m_body->DropCopy() < 1 && !m_body->Loading())
        delete m_body;
    m_body = body;
}

DulColumnReference& DulColumnReference::operator=(const DulColumnReference& other)
{
    if (this != &other && m_body != other.m_body)
        Share(other.m_body);
    return *this;
}

int DulColumnReference::operator==(const DulColumnReference& other) const
{
    if (this == &other || m_body == other.m_body)
        return TRUE;
    const DulTableAlias& mine = m_body->TableAlias();
    const DulTableAlias& theirs = other.m_body->TableAlias();
    if (!(mine == theirs) && mine->Alias().CompareNoCase(theirs->Alias()) != 0)
        return FALSE;
    const CString a = WithoutQuotes(m_body->ColumnName());
    const CString b = WithoutQuotes(other.m_body->ColumnName());
    const DulDataSource* source = mine->TableReference()->DataSource();
    if (source != nullptr && (source->IsSensitiveDataSource() || source->IsLotusOdbcDataSource()))
        return a == b;
    return a.CompareNoCase(b) == 0;
}

// A body the data source already knows under a table of this clause.
int DulColumnReference::InitializeFromDataSourceReference(const DulString& table, const DulString& column,
                                                          const DulFromClause* from)
{
    const DulDataSourceReference* source = from->DataSourceReference();
    if (source == nullptr)
        return 0;
    // Read in place while no body is held by its link alone: then handles
    // on them would change nothing when let go.
    DulColumnReferenceCore* found = nullptr;
    if (!(*source)->FindColumnBody(table, column, from, found))
        return ShareThroughHandles(table, column, from, *source);
    if (found == nullptr)
        return 0;
    Share(found);
    return 1;
}

// The same through handles, whose release unlinks a body its link alone holds.
int DulColumnReference::ShareThroughHandles(const DulString& table, const DulString& column,
                                            const DulFromClause* from, const DulDataSourceReference& source)
{
    CObArray known;
    source->ColumnReferences(known, 1);
    DulColumnReferenceCore* found = nullptr;
    for (int i = 0; i < known.GetSize() && found == nullptr; ++i) {
        DulColumnReferenceCore* body = static_cast<DulColumnReference*>(known[i])->Body();
        if (body->CompareNames(table, column) && from->FindTable(&body->TableAlias()) >= 0)
            found = body;
    }
    if (found != nullptr)
        Share(found);
    for (int i = 0; i < known.GetSize(); ++i)
        delete known[i];
    return found != nullptr;
}

void DulColumnReference::InitializeFromParse(DulAbstractSyntaxTree* name, const DulFromClause* from)
{
    if (name == nullptr || from == nullptr)
        return;
    DulString parts[4];
    DulColumnReferenceCore::SplitColumnName(name, from, parts);
    const DulString& column = parts[0];
    const DulString& table = parts[1];
    if (InitializeFromDataSourceReference(table, column, from))
        return;
    if (m_body == nullptr)
        m_body = DulColumnReferenceCore::MakeResolved(name, from, parts);
    else
        m_body->ResolveOutward(name, from, parts);
}

void DulColumnReference::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kHandleMarker << m_body;
        return;
    }
    if (IsOrvel30(&ar)) {
        m_body->SerializeLoadOld(ar);
        return;
    }
    WORD marker;
    ar >> marker;
    auto* body = static_cast<DulColumnReferenceCore*>(ar.ReadObject(RUNTIME_CLASS(DulColumnReferenceCore)));
    if (body == nullptr)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    if (body->LoadFailed()) {
        DropRefused(body);
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    }
    // The old body goes as from any last holder: left to its table's link
    // alone, it would keep its graph alive for ever.
    if (body != m_body) {
        body->AddCopy();
        Release();
        m_body = body;
    }
}

// A refused load keeps the handle on its old body. Columns the broken read
// left held only by their table's links go now; nothing outside would ever
// let go of them.
void DulColumnReference::DropRefused(DulColumnReferenceCore* refused)
{
    DulColumnReferenceCore* kept = m_body;
    refused->AddCopy();
    m_body = refused;
    refused->TableAlias()->TableReference()->PurgeUnusedLinks();
    Release();
    m_body = kept;
}
