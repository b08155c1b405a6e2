// DulSqlObject: life cycle, services, the archive marker and the words that
// text generation uses.
#include "DulSqlObject.h"

#include "DulAbstractSyntaxTree.h"
#include "DulSqlError.h"
#include "KvlOrvel30Mgr.h"

#include <mfc/CArchive.h>

IMPLEMENT_DYNAMIC(DulSqlObject, CObject)

DulSqlParser* DulSqlObject::fParser = nullptr;

namespace {

// Opens the SQL object part of every archived SQL object.
const WORD kSqlObjectMarker = 0xFFFE;

// The Sql... functions at the end of the file pick these by position, so the order must not change
// and new words belong at the end. Entry 8 is a set of single characters, not a word.
const char* const kSqlKeyWords[] = {
    " ", ",", "(", ")", "Y", ".", "_", "\"",
    ".;~!%^&()-{}'`\" +/|*?:,><=\xA2",
    "AND", "OR", "NOT", "DISTINCT", "NULL", "SELECT", "FROM", "WHERE", "GROUP BY", "HAVING", "ORDER BY",
};

// The caller owns the result. A null tree gives null, so an object may exist without a tree.
DulAbstractSyntaxTree* CopyTree(const DulAbstractSyntaxTree* tree, int deep)
{
    if (!tree)
        return nullptr;
    if (deep)
        return new DulAbstractSyntaxTree(*tree, 0);
    // A node without its sub-tree: the node's own fields only.
    return new DulAbstractSyntaxTree(tree->GetType(), tree->GetSymbol(), tree->HasSpaceBefore());
}

} // namespace

// The tree is copied, so the caller keeps its own; the managers are held as bare pointers and must
// outlive their use here.
DulSqlObject::DulSqlObject(const DulAbstractSyntaxTree* tree, DulVariableManager* local, DulVariableManager* global,
                           DulDataSourceManager* sources, int deep)
    : fTree(CopyTree(tree, deep)), fGlobalVariables(global), fLocalVariables(local), fDataSources(sources)
{
}

DulSqlObject::DulSqlObject(const CString& text, DulVariableManager* local, DulVariableManager* global,
                           DulDataSourceManager* sources)
    : fGlobalVariables(global), fLocalVariables(local), fDataSources(sources)
{
    SetText(text, kParseTreeEntry);
}

// The flags are not copied: a copy allows variables, unions and ORDER BY again.
DulSqlObject::DulSqlObject(const DulSqlObject& other)
    : CObject(), fTree(CopyTree(other.fTree, 1)), fGlobalVariables(other.fGlobalVariables),
      fLocalVariables(other.fLocalVariables), fDataSources(other.fDataSources), fError(other.fError)
{
}

// Deletes the tree alone, since the managers and the parser are shared with other objects.
DulSqlObject::~DulSqlObject()
{
    delete fTree;
}

// Keeps the pointer in a static member without taking ownership, so one call serves all SQL
// objects and the parser must outlive them.
void DulSqlObject::InitializeClassObjects(DulSqlParser* parser, DulDataSourceManager*, DulVariableManager*)
{
    fParser = parser;
}

void DulSqlObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kSqlObjectMarker;
    } else if (!IsOrvel30(&ar)) {
        // The older product's documents carry no marker word.
        WORD marker = 0;
        // Read just to move the archive past the word; otherwise the data after it would be read
        // two bytes early.
        ar >> marker;
    }
}

// Takes over the three permission flags, which the copy constructor leaves at 1. The tree is
// copied deep, while the managers are shared.
DulSqlObject& DulSqlObject::operator=(const DulSqlObject& other)
{
    if (this == &other)
        return *this;
    SetParse(other.fTree, 1);
    fError = other.fError;
    fGlobalVariables = other.fGlobalVariables;
    fLocalVariables = other.fLocalVariables;
    fDataSources = other.fDataSources;
    fVariablesAllowed = other.fVariablesAllowed;
    fUnionAllowed = other.fUnionAllowed;
    fOrderByAllowed = other.fOrderByAllowed;
    return *this;
}

void DulSqlObject::Initialize(DulVariableManager* global, DulVariableManager* local, DulDataSourceManager* sources)
{
    fGlobalVariables = global;
    fLocalVariables = local;
    fDataSources = sources;
}

// Tells whether all three managers are set; the parser and the tree do not count.
int DulSqlObject::IsInitialized() const
{
    return fGlobalVariables && fLocalVariables && fDataSources;
}

// The copy is made before the old tree is deleted, so `tree` may be a node of this object's own
// tree. Node pointers into the old tree are invalid afterwards.
void DulSqlObject::SetParse(const DulAbstractSyntaxTree* tree, int deep)
{
    DulAbstractSyntaxTree* copy = CopyTree(tree, deep);
    delete fTree;
    fTree = copy;
}

// Takes ownership of `tree` on either path, so the caller must not use it as its own again. It
// must not belong to the tree held now, which is deleted first. Null leaves the object without a
// tree.
void DulSqlObject::AdoptParse(DulAbstractSyntaxTree* tree)
{
    // A node still linked to a parent or right peers cannot serve as a root as it stands, so a
    // deep copy is kept and the node deleted.
    if (tree != nullptr && (tree->GetParent() != nullptr || tree->GetRightPeer() != nullptr)) {
        SetParse(tree, 1);
        delete tree;
        return;
    }
    delete fTree;
    fTree = tree;
}

CString DulSqlObject::SqlBlank() { return kSqlKeyWords[0]; }
CString DulSqlObject::SqlComma() { return kSqlKeyWords[1]; }
CString DulSqlObject::SqlLeftParen() { return kSqlKeyWords[2]; }
CString DulSqlObject::SqlRightParen() { return kSqlKeyWords[3]; }
CString DulSqlObject::SqlEditCodeY() { return kSqlKeyWords[4]; }
CString DulSqlObject::SqlNameSeparator() { return kSqlKeyWords[5]; }
CString DulSqlObject::SqlUnderScore() { return kSqlKeyWords[6]; }
CString DulSqlObject::SqlQuote() { return kSqlKeyWords[7]; }
CString DulSqlObject::SqlNotInSqlAlias() { return kSqlKeyWords[8]; }
CString DulSqlObject::SqlAnd() { return kSqlKeyWords[9]; }
CString DulSqlObject::SqlOr() { return kSqlKeyWords[10]; }
CString DulSqlObject::SqlNot() { return kSqlKeyWords[11]; }
CString DulSqlObject::SqlDistinct() { return kSqlKeyWords[12]; }
CString DulSqlObject::SqlNull() { return kSqlKeyWords[13]; }
CString DulSqlObject::SqlSelect() { return kSqlKeyWords[14]; }
CString DulSqlObject::SqlFrom() { return kSqlKeyWords[15]; }
CString DulSqlObject::SqlWhere() { return kSqlKeyWords[16]; }
CString DulSqlObject::SqlGroupBy() { return kSqlKeyWords[17]; }
CString DulSqlObject::SqlHaving() { return kSqlKeyWords[18]; }
CString DulSqlObject::SqlOrderBy() { return kSqlKeyWords[19]; }
