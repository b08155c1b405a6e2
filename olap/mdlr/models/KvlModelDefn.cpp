/*
 * Loads the query behind an OLAP model, checks it, restricts its columns and runs it. The
 * statement is the store the methods share: column roles and constraints sit in a KvlRolapProperty
 * on a select item, so what SetColumnInfo changes is on the statement when GetSqlText makes the
 * text that Run sends to the data source. Loading also sets m_state, and Validate checks the data
 * source and rebuilds the join list only for a model read from the binary form.
 */
#include "KvlModelDefn.h"

#include "ColumnConstraints.h"
#include "DefinitionSources.h"
#include "KvlMdlrApp.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "SourceCheck.h"

#include <DulDataSource.h>
#include <DulResultColumn.h>
#include <DulResultSet.h>
#include <DulSelectStatement.h>
#include <DulStatusDialog.h>
#include <DulVariableManager.h>
#include <KvlRolapProperty.h>
#include <KvlSelectItem.h>
#include <KvlSqlFormat.h>
#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/KvHooks.h>

#include <memory>

IMPLEMENT_SERIAL(KvlModelDefn, CObject, 1)

namespace {

const unsigned kTextNoDimensionOrMeasure = 5045;
const unsigned kTextChangeModelSource = 5073;
const WORD kOlderFormVersion = 1;

enum Role { Dimension = 0, DimensionWithLookup = 1, Other = 2, Measure = 3, OtherMeasure = 4 };

} // namespace

KvlModelDefn::KvlModelDefn(const char* name, DulSelectStatement* select)
    : m_select(select != nullptr ? select : new DulSelectStatement), m_name(name),
      m_locals(new DulVariableManager(KvlMdlrApp::Instance().ModelObjects().sources))
{
}

KvlModelDefn::~KvlModelDefn()
{
    // The statement goes before the locals, because Initialize handed it m_locals when it was read
    // from the binary form.
    delete m_select;
    delete m_locals;
}

void KvlModelDefn::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    if (mdlr::ReadXmlForm(ar, *m_select, KvlMdlrApp::Instance().ModelObjects(), m_locals)) {
        m_state = ReadXml;
        return;
    }
    mdlr::RewindForOlderForm(ar);
    // A second archive with its own buffer reads the same file from the rewound position, whatever
    // ar has already buffered from it.
    CArchive older(ar.GetFile(), CArchive::load, 4096);
    ReadOlderForm(older);
    m_state = ReadBinary;
}

// The statement is read into a fresh one, which replaces the old only whole.
void KvlModelDefn::ReadOlderForm(CArchive& ar)
{
    WORD version = 0;
    ar >> version;
    if (version != kOlderFormVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    const mdlr::SqlObjects& objects = KvlMdlrApp::Instance().ModelObjects();
    // When the read throws, unique_ptr frees the half-read statement and m_select still points to
    // the old one.
    auto select = std::make_unique<DulSelectStatement>();
    select->Serialize(ar);
    select->Initialize(objects.variables, m_locals, objects.sources);
    delete m_select;
    m_select = select.release();
}

bool KvlModelDefn::Validate()
{
    if (m_state == ReadBinary) {
        CString error;
        // Both ways on rebuild the join list: here after a passed check, and inside
        // AskToChangeDataSource after a change of source.
        if (mdlr::CheckDataSource(*KvlMdlrApp::Instance().ModelObjects().sources, *m_select, error))
            m_select->RefillJoinList();
        else if (!mdlr::AskToChangeDataSource(*m_select, kTextChangeModelSource, m_name, error))
            return false;
    }
    if (HasDimensionAndMeasure())
        return true;
    mdlr::MessageBox(mdlr::Text(kTextNoDimensionOrMeasure), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// An item without the property counts as Other, which is neither. Roles 1, 2, 4 give a dimension
// at j 0 and a measure at j 2, so true; roles 0, 1 or an empty statement give false.
bool KvlModelDefn::HasDimensionAndMeasure() const
{
    bool dimension = false;
    bool measure = false;
    for (int j = 0; j < m_select->NumberOfSelectItems() && !(dimension && measure); ++j) {
        const KvlRolapProperty* rolap = RolapPropertyAt(j);
        const int role = rolap != nullptr ? rolap->ColumnType() : Other;
        dimension = dimension || role == Dimension || role == DimensionWithLookup;
        measure = measure || role == Measure || role == OtherMeasure;
    }
    return dimension && measure;
}

int KvlModelDefn::NumberOfColumns() const { return m_select->NumberOfSelectItems(); }

KvlRolapProperty* KvlModelDefn::RolapPropertyAt(int j) const
{
    return dynamic_cast<KvlRolapProperty*>(m_select->GetSelectItemPropertyAt(j, KvlRolapProperty::kRolapProperty, 0));
}

// Only the upper bound is tested, so callers must have refused a negative j; a select item without
// a result column gives SqlAllTypes.
SqlDataType KvlModelDefn::ResultTypeAt(int j) const
{
    DulResultColumn* column = j < m_select->NumberOfResultColumns(0) ? m_select->SelectClause(0).ColumnAt(j) : nullptr;
    return column != nullptr ? column->GetResultType() : SqlAllTypes;
}

bool KvlModelDefn::GetColumnInfo(int j, CString& name, int& role, SqlDataType& type, CString& lookup) const
{
    if (j < 0 || j >= NumberOfColumns())
        return false;
    const KvlRolapProperty* rolap = RolapPropertyAt(j);
    name = rolap != nullptr && !rolap->Alias().IsEmpty() ? rolap->Alias() : m_select->SelectItemAt(j)->Name();
    role = rolap != nullptr ? rolap->ColumnType() : Other;
    type = ResultTypeAt(j);
    CString first;
    lookup = role == DimensionWithLookup ? rolap->LookUpName(first) : CString();
    return true;
}

bool KvlModelDefn::SetColumnInfo(int j, int /*valueType*/, const CStringArray& values)
{
    CStringArray texts;
    // The bounds are tested before ResultTypeAt sees j, and the predicates are built before a
    // constraint is removed, so a refusal changes nothing.
    if (j < 0 || j >= NumberOfColumns() || !mdlr::MakeConstraints(ResultTypeAt(j), values, texts))
        return false;
    if (RolapPropertyAt(j) == nullptr)
        m_select->SetSelectItemPropertyAt(j, KvlRolapProperty(CString(), Other, CString(), CString()));
    KvlRolapProperty* rolap = RolapPropertyAt(j);
    rolap->RemoveAllConstraints();
    rolap->AddConstraints(texts);
    return true;
}

bool KvlModelDefn::GetSqlText(CString& text)
{
    DulSqlError error;
    m_select->GetSqlText(KvlSqlFormat(RolapRunTimeFormat), text, error);
    if (!error.HasError())
        return true;
    text.Empty();
    if (error.DetailCode() != DulSqlError::ConnectCancelledByUser) {
        CString message;
        error.Message(message);
        mdlr::MessageBox(message, MB_OK);
    }
    return false;
}

DulResultSet* KvlModelDefn::Run()
{
    CString text;
    DulDataSource* source = mdlr::StatementDataSource(*m_select, KvlMdlrApp::Instance().ModelObjects());
    if (source == nullptr || !GetSqlText(text))
        return nullptr;
    std::unique_ptr<DulStatusDialog> status = mdlr::MakeStatusWindow(nullptr, CString(), 0);
    DulResultSet* set = nullptr;
    const DataEngineReturnStatus result = source->ResultSet(text, "", m_name, set, 0, -1, 50, 0, 1, status.get(), nullptr);
    if (DulSucceeded(result) && set != nullptr)
        return set;
    mdlr::ReportFailure(*source, result);
    // A failed call can still have handed out a set; it goes back to the source that made it,
    // after the failure has been reported.
    if (set != nullptr)
        source->DeleteDulResultSet(set);
    return nullptr;
}
