// DulResultColumn: construction and copies, the column references its names
// resolve to, the tables they reference, and the texts written through them.
#include "DulResultColumn.h"

#include "DulColumnReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulNameLiteral.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "KvlSqlFormat.h"

#include <DulAbstractSyntaxTree.h>

#include <algorithm>
#include <memory>

using namespace DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

// Builds a result column from a select item, resolves its names against the FROM clause and writes
// its texts. The constructors that take a node run Initialize, ParseNode and Complete in that
// order, since names can be resolved only with m_from set and a tree present. Complete takes off
// the alias, refuses a star item and has ValidateExpression collect one reference for each name
// that resolves. The column owns these references in m_references, and the table queries and text
// writers work from them; m_from is only borrowed.
int NamePartCount(const Node* name)
{
    int parts = 0;
    for (const Node* child = name->GetFirstChild(); child; child = child->GetRightPeer())
        parts += child->GetType() == ColumnNamePart;
    return parts;
}

// The last part is the column's own name, after any qualifiers; null when the name has no such
// parts.
Node* LastNamePart(Node* name)
{
    Node* last = nullptr;
    for (Node* child = name->GetFirstChild(); child; child = child->GetRightPeer())
        if (child->GetType() == ColumnNamePart)
            last = child;
    return last;
}

const unsigned kResultColumnSource = 22240;
const unsigned kReferenceAll = 22241;

} // namespace

DulResultColumn::DulResultColumn() = default;

DulResultColumn::DulResultColumn(DulAbstractSyntaxTree* node, const DulFromClause* from, int nameLiteral)
    : m_nameLiteral(nameLiteral)
{
    Initialize(from);
    ParseNode(node);
    Construct();
}

// Goes only as far as `probe` asks and computes no default heading or format, unlike Construct.
DulResultColumn::DulResultColumn(DulAbstractSyntaxTree* node, const DulFromClause* from, Probe probe)
{
    Initialize(from);
    ParseNode(node);
    Complete(probe);
}

void DulResultColumn::ParseNode(DulAbstractSyntaxTree* node)
{
    if (node != nullptr && node->GetType() == DulGrammar::SelectItem) {
        SetParse(node, 1);
    } else if (node != nullptr) {
        // Any other node is written out and parsed again at the select item entry, so that the
        // expression is child 0 of the tree, where the other methods look for it.
        CString text;
        node->GetString(text, 0, 0);
        SetText(text, kSelectItemEntry);
    }
}

// The AS name leaves the tree for the alias and the select item's name; the
// names are resolved and the result type kept.
void DulResultColumn::Complete(Probe probe)
{
    if (GetParse() == nullptr || probe == Probe::Parsed)
        return;
    ExtractAlias();
    if (!SqlError().HasError() && ValidateReferenceAll(GetParse()->GetChildNode(0)))
        ValidateExpression(probe == Probe::Checked);
    // The comparison relies on the order of the Probe values: Typed and those after it keep the
    // result type.
    if (probe >= Probe::Typed && !SqlError().HasError())
        m_resultType = GetResultType();
    // m_resolvedNames holds bare pointers to tree nodes; they are dropped once this work is done.
    m_resolvedCount = 0;
}

void DulResultColumn::Construct()
{
    if (GetParse() == nullptr)
        return;
    Complete(Probe::Checked);
    SetDefaultFormatInfo();
}

void DulResultColumn::ExtractAlias()
{
    Node* item = GetParse();
    // A single child is the expression itself, so an alias needs at least two children.
    const int last = item->GetNumberOfChildNodes() - 1;
    if (last < 1 || item->GetChildNode(last)->GetType() != CorrelationName)
        return;
    item->GetChildNode(last)->GetString(m_alias, 0, 0);
    m_alias.TrimLeft();
    m_alias.TrimRight();
    // RemoveNode only unlinks the node, so it is deleted here, after its text was taken.
    delete item->RemoveNode(last);
    m_item->SetName(m_alias);
}

// The FROM clause is shared with the other column, while the references are cloned. The resolved
// names are not taken over, as they point into the other column's tree.
DulResultColumn::DulResultColumn(const DulResultColumn& other)
    : DulSqlObject(other), m_from(other.m_from), m_resultType(other.m_resultType), m_itemNumber(other.m_itemNumber),
      m_item(other.m_item), m_alias(other.m_alias), m_useAliases(other.m_useAliases),
      m_nameLiteral(other.m_nameLiteral)
{
    CopyReferences(other);
}

DulResultColumn& DulResultColumn::operator=(const DulResultColumn& other)
{
    // Without this test CopyReferences would delete the very references it is about to copy.
    if (this == &other)
        return *this;
    DulSqlObject::operator=(other);
    m_from = other.m_from;
    m_resultType = other.m_resultType;
    m_itemNumber = other.m_itemNumber;
    m_item = other.m_item;
    m_alias = other.m_alias;
    m_useAliases = other.m_useAliases;
    m_nameLiteral = other.m_nameLiteral;
    CopyReferences(other);
    return *this;
}

DulResultColumn::~DulResultColumn()
{
    ClearReferences();
}

void DulResultColumn::Initialize(const DulFromClause* from)
{
    m_from = from;
    if (from != nullptr)
        DulSqlObject::Initialize(from->GetGlobalVariableManager(), from->GetLocalVariableManager(),
                                 from->GetDataSourceManager());
}

void DulResultColumn::CopyReferences(const DulResultColumn& other)
{
    ClearReferences();
    for (int i = 0; i < other.m_references.GetSize(); ++i)
        m_references.Add(new DulColumnReference(*other.GetColumnReferenceAt(i)));
}

void DulResultColumn::ClearReferences()
{
    // The array holds plain pointers and does not free the objects itself.
    for (int i = m_references.GetSize() - 1; i >= 0; --i)
        delete static_cast<DulColumnReference*>(m_references[i]);
    m_references.RemoveAll();
}

// Starts from an empty list, so a second call does not double the references. `errorText` chooses
// whether functions are validated or written; the result is 0 as soon as the column holds an
// error.
int DulResultColumn::ValidateExpression(bool errorText)
{
    ClearReferences();
    m_resolvedCount = 0;
    bool changed = false;
    // Resolving rewrites only the parts below a name, so the next name is
    // found from the one before.
    Node* item = GetParse();
    for (Node* name = item->FindReference(ColumnRef, 0); name != nullptr;
         name = item->FindNextReference(ColumnRef, name)) {
        // A name without children has nothing to resolve; a name already turned into a literal
        // looks like this as well.
        if (name->GetFirstChild() != nullptr && !ResolveName(name, changed))
            return 0;
    }
    if (changed && !SqlError().HasError()) {
        // ResolveName puts literal text into nodes still marked ColumnRef. Parsing the whole text
        // again gives them their proper node types. The parse reports into a local error, so if it
        // fails the present tree stays.
        CString text;
        GetText(text);
        Node* tree = nullptr;
        DulSqlError error;
        if (ParseText(text, text.GetLength(), tree, kSelectItemEntry, error) == 0) {
            AdoptParse(tree);
            // The resolved names pointed into the tree just replaced.
            m_resolvedCount = 0;
        }
    }
    if (SqlError().HasError())
        return 0;
    if (errorText)
        ValidateFunctions(GetParse(), SqlError(), OdbcEscapeLiterals, m_from);
    else
        WriteFunctions(GetParse(), SqlError(), OdbcEscapeLiterals, m_from);
    return !SqlError().HasError();
}

int DulResultColumn::ValidateReferenceAll(DulAbstractSyntaxTree* expression)
{
    if (expression == nullptr || !IsRefStarColumn())
        return 1;
    CString text;
    expression->GetString(text, 0, 0);
    text.TrimLeft();
    text.TrimRight();
    // LIB.FILE.* gives LIB.FILE for the message; a bare * has no dot, and the maximum turns -1
    // into an empty name.
    CString name = text.Left(std::max(text.ReverseFind('.'), 0));
    name.TrimRight();
    SqlError().SetError(kReferenceAll, kResultColumnSource, DulSqlError::kNoCodeAvailable,
                        DulSqlError::SqlModelError);
    SqlError().SetMessage(name, kReferenceAll);
    SqlError().SetSqlText(text);
    return 0;
}

// One column name: kept as a reference when it names a column, made a
// literal when a one-part name names none; 0 ends the resolution.
int DulResultColumn::ResolveName(DulAbstractSyntaxTree* name, bool& changed)
{
    DulColumnReference column(name, m_from);
    if (!column->IsValid())
        column->Validate(SqlError(), 0);
    if (column->IsValid()) {
        // Tested before the reference is added, so a refused join column never enters the list.
        if (!JoinColumnPlaceAllowed(name, column))
            return 0;
        m_references.Add(new DulColumnReference(column));
        Node* last = LastNamePart(name);
        const DulString& system = column->ColumnSystemName();
        bool kept = true;
        if (last != nullptr && !system.IsNull() && !system.IsEmpty()) {
            CString written;
            last->GetString(written, 0, 0);
            // Compared before the symbol is overwritten. If ORDERS.CUSTOMER has the system name
            // CUSNO, the tree then says ORDERS.CUSNO and the slot below gets null instead of the
            // node.
            kept = written == CString(system);
            last->DeleteChildTree();
            last->SetSymbol(system, ColumnNamePart, last->HasSpaceBefore());
        }
        if (m_resolvedCount < kResolvedNamesHeld)
            m_resolvedNames[m_resolvedCount] = kept ? name : nullptr;
        // Counts on past kResolvedNamesHeld, so the count can exceed the number of slots filled.
        ++m_resolvedCount;
        return 1;
    }
    // A qualified name cannot be meant as a literal, so resolution ends here.
    if (NamePartCount(name) > 1)
        return 0;
    // Otherwise an error left by Validate stays, and ValidateExpression returns 0 after the
    // rewriting.
    if (m_nameLiteral)
        SqlError().ClearError();
    // Must be taken before the child nodes that hold the name are deleted.
    const CString literal = NameAsCharacterLiteral(name);
    name->DeleteChildTree();
    name->SetSymbol(literal, ColumnRef, name->HasSpaceBefore());
    changed = true;
    return 1;
}

int DulResultColumn::IsLiteral() const
{
    DulAbstractSyntaxTree* node = nullptr;
    return IsLiteral(node);
}

int DulResultColumn::IsLiteral(int& kind) const
{
    DulAbstractSyntaxTree* node = nullptr;
    kind = IsLiteral(node) ? node->GetChildType(0) : 0;
    return node != nullptr;
}

// Follows single children down from the expression, so a literal is found however deeply it is
// nested. A node with several children, as in a concatenation, ends the search, and `node` comes
// back null.
int DulResultColumn::IsLiteral(DulAbstractSyntaxTree*& node) const
{
    node = GetParse() != nullptr ? GetParse()->GetChildNode(0) : nullptr;
    while (node != nullptr && node->GetNumberOfChildNodes() == 1 && node->GetType() != Literal)
        node = node->GetChildNode(0);
    if (node != nullptr && node->GetType() != Literal)
        node = nullptr;
    return node != nullptr;
}

// Returns -1 when nothing matches; passing the last hit plus one as `start` finds the next match.
int DulResultColumn::FindColumnReference(const DulColumnReference& column, int start) const
{
    for (int i = std::max(start, 0); i < m_references.GetSize(); ++i)
        if (*GetColumnReferenceAt(i) == column)
            return i;
    return -1;
}

const DulColumnReference* DulResultColumn::GetColumnReferenceAt(int index) const
{
    if (index < 0 || index >= m_references.GetSize())
        return nullptr;
    return static_cast<const DulColumnReference*>(m_references[index]);
}

// References to tables 0 and 2 give 2; without a FROM clause or references the result is -1.
// FindTable works on a copy, which leaves the stored references as they are.
int DulResultColumn::MaxTableReference() const
{
    int highest = -1;
    for (int i = 0; i < m_references.GetSize() && m_from != nullptr; ++i) {
        DulColumnReference column(*GetColumnReferenceAt(i));
        const int index = m_from->FindTable(column);
        if (index > highest)
            highest = index;
    }
    return highest;
}

// Also 1 when there are no references or no FROM clause, as nothing then points to another table.
int DulResultColumn::ReferencesOnlyTable(int index) const
{
    for (int i = 0; i < m_references.GetSize() && m_from != nullptr; ++i) {
        DulColumnReference column(*GetColumnReferenceAt(i));
        if (m_from->FindTable(column) != index)
            return 0;
    }
    return 1;
}

int DulResultColumn::ReferencesTable(const DulTableAlias* alias) const
{
    for (int i = 0; alias != nullptr && i < m_references.GetSize(); ++i)
        if ((*GetColumnReferenceAt(i))->TableAlias() == *alias)
            return 1;
    return 0;
}

const DulTableAlias* DulResultColumn::GetTableAlias(int index) const
{
    return m_from != nullptr ? m_from->GetTableAt(index) : nullptr;
}

// Writes child 0 only, so the alias comes solely from AliasText and `withAlias`.
void DulResultColumn::TextWithNames(CString& out, ColumnNameFormat format, int qualify, int withAlias) const
{
    out.Empty();
    const Node* expression = GetParse() != nullptr ? GetParse()->GetChildNode(0) : nullptr;
    if (expression == nullptr)
        return;
    WriteWithColumnNames(expression, m_references, format, qualify, out);
    out.TrimLeft();
    out.TrimRight();
    const CString alias = AliasText();
    if (withAlias && !alias.IsEmpty())
        out += " AS " + alias;
}

void DulResultColumn::GetSystemText(CString& out, int withAlias, int qualify) const
{
    TextWithNames(out, QualifiedSystemName, qualify, withAlias);
}

// The unnamed argument has no effect: the alias is never written here.
void DulResultColumn::GetDescriptedText(CString& out, int, int qualify) const
{
    TextWithNames(out, DescribedName, qualify, 0);
}

// A column without an expression succeeds with empty text; 0 means that ResolvedTree gave no tree.
int DulResultColumn::GetRunTimeText(CString& out, DulSqlError& error, int qualify) const
{
    out.Empty();
    error.ClearError();
    if (GetParse() == nullptr || GetParse()->GetChildNode(0) == nullptr)
        return 1;
    // The resolved tree belongs to this call and is freed on return.
    std::unique_ptr<DulAbstractSyntaxTree> tree(ResolvedTree(true, true, error));
    if (tree == nullptr)
        return 0;
    WriteResolved(tree.get(), OdbcEscapeLiterals, RunTimeName, qualify, out);
    if (NeedsAlias()) {
        KvlSqlFormat format(OrvelRuntimeFormat);
        format = ItemNameOrColumnAlias;
        AppendAlias(format, out);
    }
    return 1;
}
