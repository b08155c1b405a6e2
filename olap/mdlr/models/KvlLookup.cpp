/*
 * Loads a lookup, checks that its query gives two columns and runs it. The lookup owns one source
 * object, which owns the statement and its local variables. Serialize tries the query document
 * first and falls back to the older binary form; the state it records tells Validate whether the
 * data source still has to be checked. Run then finds and connects the source, asks for variables
 * and executes the text.
 */
#include "KvlLookup.h"

#include "DefinitionSources.h"
#include "KvlMdlrApp.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "SourceCheck.h"

#include <DulDataSource.h>
#include <DulResultSet.h>
#include <DulSelectStatement.h>
#include <DulStatusDialog.h>
#include <DulVariableManager.h>
#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/KvHooks.h>

#include <QApplication>

#include <memory>

IMPLEMENT_SERIAL(KvlLookup, CObject, 1)
IMPLEMENT_DYNAMIC(KvlLookupSourceRep, CObject)
IMPLEMENT_SERIAL(KvlSqlListLookup, KvlLookupSourceRep, 1)

namespace {

// The marker that opens a section of the older form. Serialize of both source classes writes it
// when storing, and ReadFormWord demands it when loading.
const WORD kFormWord = 100;
const unsigned kTextChangeLookupSource = 5072;
const unsigned kTextNotTwoColumns = 5074;
const unsigned kTextRetrieving = 5076;
const int kPromptDisplay = 2;

// A wrong marker ends the load with an exception, so no later field is read from a stream of
// another layout.
void ReadFormWord(CArchive& ar)
{
    WORD word = 0;
    ar >> word;
    if (word != kFormWord)
        AfxThrowArchiveException(CArchiveException::badSchema);
}

// Makes a new set of local variables, which the caller owns.
DulVariableManager* NewLocals() { return new DulVariableManager(KvlMdlrApp::Instance().LookupObjects().sources); }

} // namespace

KvlLookup::KvlLookup(const char* name) : m_name(name) {}

KvlLookup::~KvlLookup() { delete m_source; }

// Takes ownership of the statement. The kind says there is no source while the old one is deleted
// and the new one built.
bool KvlLookup::SetSqlSource(DulSelectStatement* select)
{
    m_kind = NoSource;
    delete m_source;
    auto* source = new KvlSqlListLookup(this);
    source->SetSelect(select);
    m_source = source;
    m_kind = QuerySource;
    return true;
}

// Storing writes nothing. The statement and its locals are filled outside the lookup and handed
// over after a successful read, so a failed attempt leaves the lookup's source as it was.
void KvlLookup::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        return;
    auto select = std::make_unique<DulSelectStatement>();
    auto locals = std::unique_ptr<DulVariableManager>(NewLocals());
    if (mdlr::ReadXmlForm(ar, *select, KvlMdlrApp::Instance().LookupObjects(), locals.get())) {
        SetSqlSource(select.release());
        // The new source made its own locals in its constructor. They are replaced by the set the
        // statement was read with, so that both refer to the same variables.
        m_source->ReplaceLocals(locals.release());
        m_state = ReadXml;
        return;
    }
    // The failed attempt may have filled these partly, so they are dropped before the second
    // reading.
    select.reset();
    locals.reset();
    mdlr::RewindForOlderForm(ar);
    // The first archive has already read ahead into its buffer; a new one starts at the beginning
    // of the rewound file.
    CArchive older(ar.GetFile(), CArchive::load, 4096);
    ReadOlderForm(older);
    m_state = ReadBinary;
}

// Marker, an unused text, the name, the kind and, unless the kind says there
// is none, the source object, which may only be a SQL list.
void KvlLookup::ReadOlderForm(CArchive& ar)
{
    ReadFormWord(ar);
    CString unused;
    CString name;
    WORD kind = NoSource;
    ar >> unused >> name >> kind;
    m_kind = kind;
    if (kind == NoSource)
        return;
    CObject* source = nullptr;
    try {
        source = ar.ReadOwnedObject(RUNTIME_CLASS(KvlSqlListLookup));
    } catch (CArchiveException* exception) {
        // An object of another class is turned into the same bad schema error as a wrong marker.
        // Other archive errors, such as a file that ends early, are passed on unchanged.
        const bool otherClass = exception->m_cause == CArchiveException::badClass;
        if (!otherClass)
            throw;
        exception->Delete();
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    // An archive can also hold a null object, which does not fit a kind that promises a source.
    if (source == nullptr)
        AfxThrowArchiveException(CArchiveException::badSchema);
    delete m_source;
    m_source = static_cast<KvlSqlListLookup*>(source);
    // The archive created the object, so its lookup is set here; Validate gets the name and the
    // state through it.
    m_source->SetOwner(this);
}

KvlLookupSourceRep::KvlLookupSourceRep(KvlLookup* owner) : m_owner(owner), m_locals(NewLocals()) {}

KvlLookupSourceRep::~KvlLookupSourceRep() { delete m_locals; }

void KvlLookupSourceRep::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << kFormWord;
    else
        ReadFormWord(ar);
}

// Takes ownership. The old set is deleted first, so the argument must not be the one already held.
void KvlLookupSourceRep::ReplaceLocals(DulVariableManager* locals)
{
    delete m_locals;
    m_locals = locals;
}

KvlSqlListLookup::KvlSqlListLookup(KvlLookup* owner) : KvlLookupSourceRep(owner), m_select(new DulSelectStatement) {}

KvlSqlListLookup::~KvlSqlListLookup() { delete m_select; }

// Takes ownership in the same way, so the current statement must not be passed in again.
bool KvlSqlListLookup::SetSelect(DulSelectStatement* select)
{
    delete m_select;
    m_select = select;
    return true;
}

void KvlSqlListLookup::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << kFormWord;
    else
        ReadFormWord(ar);
    // The base class has a marker of its own, so two of them stand one after the other before the
    // statement. The order must stay the same for storing and loading.
    KvlLookupSourceRep::Serialize(ar);
    m_select->Serialize(ar);
    if (ar.IsLoading()) {
        const mdlr::SqlObjects& objects = KvlMdlrApp::Instance().LookupObjects();
        // A statement read from the older form gets its variables and sources here, after its
        // contents.
        m_select->Initialize(objects.variables, Locals(), objects.sources);
    }
}

CString KvlSqlListLookup::GetDataSourceName()
{
    return mdlr::DataSourceName(*m_select, KvlMdlrApp::Instance().LookupObjects());
}

// A lookup read from the older form has its data source checked first, and the join list is
// refilled when it passes. If it does not, the user may choose another source, and declining ends
// the check. The column count is tested last, in both forms: one or three columns are refused with
// a message.
bool KvlSqlListLookup::Validate()
{
    const CString name = Owner() != nullptr ? Owner()->Name() : CString();
    if (Owner() != nullptr && Owner()->GetState() == KvlLookup::ReadBinary) {
        CString error;
        if (mdlr::CheckDataSource(*KvlMdlrApp::Instance().LookupObjects().sources, *m_select, error))
            m_select->RefillJoinList();
        else if (!mdlr::AskToChangeDataSource(*m_select, kTextChangeLookupSource, name, error))
            return false;
    }
    if (m_select->NumberOfResultColumns(0) == 2)
        return true;
    mdlr::MessageBox(mdlr::FormatText(kTextNotTwoColumns, name), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Variables are asked for (display 2) with the table catalogs held.
bool KvlSqlListLookup::RunTimeText(CString& text)
{
    DulSqlError error;
    m_select->LockTableCatalogs();
    // Without windows in the host there is no parent to give to the prompt.
    m_select->GetRunTimeText(text, error, kPromptDisplay, mdlr::HostHasWindows() ? QApplication::activeWindow() : nullptr,
                             nullptr, -1);
    m_select->UnlockTableCatalogs();
    if (!error.HasError())
        return true;
    // A connection cancelled by the user gives false without a message.
    if (error.DetailCode() != DulSqlError::ConnectCancelledByUser) {
        CString message;
        error.Message(message);
        mdlr::MessageBox(message, MB_OK);
    }
    return false;
}

// The steps stop at the first failure with null. An unknown data source gives no message here,
// while a failed connection or query is reported. Variables are asked for after connecting, so
// nobody is prompted for a query that cannot run.
DulResultSet* KvlSqlListLookup::Run(bool showStatus, int option)
{
    DulDataSource* source = mdlr::StatementDataSource(*m_select, KvlMdlrApp::Instance().LookupObjects());
    if (source == nullptr)
        return nullptr;
    const DataEngineReturnStatus connected = source->ConnectToDataSource();
    CString text;
    if (!DulSucceeded(connected)) {
        mdlr::ReportFailure(*source, connected);
        return nullptr;
    }
    if (!RunTimeText(text))
        return nullptr;
    // Held until the function returns, so the window covers the whole query; null when no status
    // is wanted.
    std::unique_ptr<DulStatusDialog> status = showStatus ? mdlr::MakeStatusWindow(nullptr, mdlr::Text(kTextRetrieving), 0) : nullptr;
    DulResultSet* set = nullptr;
    const DataEngineReturnStatus result = source->ResultSet(text, "", "", set, 0, -1, 50, option, 1, status.get(), nullptr);
    // Success without a result set is also treated as a failure.
    if (DulSucceeded(result) && set != nullptr)
        return set;
    mdlr::ReportFailure(*source, result);
    // The set is given back to the source that made it and not deleted directly.
    if (set != nullptr)
        source->DeleteDulResultSet(set);
    return nullptr;
}
