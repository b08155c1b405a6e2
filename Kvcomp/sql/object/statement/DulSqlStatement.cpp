// DulSqlStatement: construction with the default data source, copies that
// share the reference bodies, text, validation and the data-source questions.
#include "DulSqlStatement.h"

#include "DulAbstractSyntaxTree.h"
#include "DulDataSourceReference.h"
#include "DulGrammarCodes.h"

#include <mfc/CException.h>

// Gives a whole SQL statement its data sources. fDataSources holds plain pointers that the
// statement owns: the ordinary constructors add one, while copying and assigning make new
// references from the other statement's. Parsing and the error object come from DulSqlObject,
// whose checks run before those of the references. Questions about the data source and the catalog
// locks go to entry 0, so the list must not become empty.
IMPLEMENT_DYNAMIC(DulSqlStatement, DulSqlObject)

DulSqlStatement::DulSqlStatement(const DulAbstractSyntaxTree* tree, DulVariableManager* local,
                                 DulVariableManager* global, DulDataSourceManager* sources)
    : DulSqlObject(tree, local, global, sources, 1)
{
    AddDefaultDataSource(sources);
}

DulSqlStatement::DulSqlStatement(const CString& text, DulVariableManager* local, DulVariableManager* global,
                                 DulDataSourceManager* sources)
    : DulSqlObject(text, local, global, sources)
{
    AddDefaultDataSource(sources);
}

DulSqlStatement::DulSqlStatement(const DulSqlStatement& other) : DulSqlObject(other)
{
    CopyDataSources(other);
}

DulSqlStatement::~DulSqlStatement()
{
    DeleteDataSources();
}

void DulSqlStatement::AddDefaultDataSource(DulDataSourceManager* sources)
{
    fDataSources.Add(new DulDataSourceReference(CString(), sources));
}

void DulSqlStatement::CopyDataSources(const DulSqlStatement& other)
{
    for (int i = 0; i < other.fDataSources.GetSize(); ++i)
        fDataSources.Add(new DulDataSourceReference(*other.GetDataSourceAt(i)));
}

void DulSqlStatement::DeleteDataSources()
{
    for (int i = 0; i < fDataSources.GetSize(); ++i)
        delete fDataSources[i];
    // RemoveAll drops only the slots, so the objects are deleted first. Without it, the copies
    // added by operator= would follow dangling pointers.
    fDataSources.RemoveAll();
}

DulSqlStatement& DulSqlStatement::operator=(const DulSqlStatement& other)
{
    // Without this test a self-assignment would delete the references it is about to copy.
    if (this == &other)
        return *this;
    DulSqlObject::operator=(other);
    DeleteDataSources();
    CopyDataSources(other);
    return *this;
}

int DulSqlStatement::operator==(const DulSqlStatement& other) const
{
    if (this == &other)
        return 1;
    // Only the texts count: two statements with the same text on different data sources are equal.
    // GetText is not const, hence the casts.
    CString mine;
    CString theirs;
    const_cast<DulSqlStatement*>(this)->GetText(mine);
    const_cast<DulSqlStatement&>(other).GetText(theirs);
    return mine == theirs;
}

void DulSqlStatement::Initialize(DulVariableManager* global, DulVariableManager* local,
                                 DulDataSourceManager* sources)
{
    // The manager is read back from the object below, so the base call must come first. Here
    // global comes before local, the other way round from the constructors.
    DulSqlObject::Initialize(global, local, sources);
    for (int i = 0; i < fDataSources.GetSize(); ++i)
        GetDataSourceAt(i)->Initialize(GetDataSourceManager());
}

DulSqlError* DulSqlStatement::SetText(const CString& text)
{
    DulSqlObject::SetText(text, kSqlStatementEntry);
    return GetSqlError();
}

DulSqlError* DulSqlStatement::Validate()
{
    DulSqlError* error = DulSqlObject::Validate();
    if (error->HasError())
        return error;
    // The first reference that is not valid ends the loop, so later ones are not validated.
    for (int i = 0; i < fDataSources.GetSize(); ++i) {
        if ((*GetDataSourceAt(i))->Validate(*error, 0) != DulSqlReference::Valid)
            break;
    }
    return error;
}

DulSqlError* DulSqlStatement::AddDataSource(const CString&)
{
    AfxThrowNotSupportedException();
}

DulDataSourceReference* DulSqlStatement::GetDataSourceAt(int index) const
{
    return static_cast<DulDataSourceReference*>(fDataSources[index]);
}

DulSqlError* DulSqlStatement::GetDataSourceAt(int index, DulDataSourceReference*& reference)
{
    // This also clears earlier errors of the statement. The reference is handed out even when its
    // validation fails.
    GetSqlError()->ClearError();
    reference = GetDataSourceAt(index);
    if (!(*reference)->IsValidated())
        (*reference)->Validate(*GetSqlError(), 0);
    return GetSqlError();
}

int DulSqlStatement::UsesDefaultDataSource() const
{
    return (*GetDataSourceAt(0))->IsDefaultReference();
}

DulDataSource* DulSqlStatement::DataSource() const
{
    return (*GetDataSourceAt(0))->DataSource();
}

int DulSqlStatement::HasKestrovaVariables()
{
    // A statement without a parse gets its text reset first, which is why this is not const; if
    // there is still no parse, the answer is 0.
    if (GetParse() == nullptr)
        ResetText();
    return GetParse() != nullptr && GetParse()->GetNumberOfReferences(DulGrammar::PredefinedVariableLeaf) > 0;
}

void DulSqlStatement::LockTableCatalogs() const
{
    (*GetDataSourceAt(0))->Autolock(1);
}

void DulSqlStatement::UnlockTableCatalogs() const
{
    (*GetDataSourceAt(0))->Autolock(0);
}
