// DulSqlObject: column references of a tree written in the form a text
// needs, columns with display decimals wrapped for the host, and data
// sources found by name or through a statement.
#include "DulSqlObject.h"

#include "DulColumnReference.h"
#include "DulDataSourceManager.h"
#include "DulDataSourceReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "DulTableReference.h"
#include "DulTableReferenceCore.h"

#include <DulAbstractSyntaxTree.h>
#include <ShortText.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace DulGrammar;

namespace {

const unsigned kDataSourceNotFound = 22081;
const int kDecimalToken = 55;

using Node = DulAbstractSyntaxTree;

CString TextOf(Node* node)
{
    CString text;
    node->GetString(text, 0, 0);
    return text;
}

// A null DulString: a CString copy of one shares its text, so a name part
// read as a DulString is null exactly when its text is this one's.
const DulString kNull;

bool IsNullText(const CString& text)
{
    return static_cast<LPCTSTR>(text) == static_cast<LPCTSTR>(kNull);
}

// Compare(b) == 0, told at once when the first characters differ.
bool SameText(const CString& a, const char* b)
{
    return static_cast<LPCTSTR>(a)[0] == b[0] && a.Compare(b) == 0;
}

// A name part as it is compared: its text (the leaf's own symbol when the
// part is one leaf, which it mostly is) and whether a DulString of it is null.
struct NamePart {
    CString written;
    const CString* text = &kNull;
    bool null = true;

    void Read(const Node* part)
    {
        if (part->GetFirstChild() == nullptr) {
            text = &part->GetSymbol();
        } else {
            written = TextOf(const_cast<Node*>(part));
            text = &written;
        }
        null = IsNullText(*text);
    }
};

bool InApostrophes(const CString& text)
{
    return text.GetLength() >= 2 && text[0] == '\'' && text[text.GetLength() - 1] == '\'';
}

// As DulString::CompareWithNull(name) == 0 for the part.
bool SameWithNull(const NamePart& part, const DulString& name)
{
    const bool nameNull = name.IsNull();
    return part.null || nameNull ? part.null == nameNull : SameText(*part.text, name);
}

bool ColumnMatches(const DulColumnReferenceCore& body, const NamePart& part)
{
    if (SameWithNull(part, body.ColumnName()) || SameWithNull(part, body.ColumnSystemName()))
        return true;
    const CString& text = *part.text;
    return (!InApostrophes(text) && text.CompareNoCase(body.ColumnName()) == 0) ||
           text.CompareNoCase(body.ColumnSystemName()) == 0;
}

// An empty qualifier names any table; else it is the alias, also with the
// alias's leading and trailing double quotes taken off.
bool QualifierMatches(const DulColumnReferenceCore& body, const NamePart& qualifier)
{
    const CString& qualifierText = *qualifier.text;
    if (qualifier.null || qualifierText.IsEmpty())
        return true;
    const CString& alias = body.TableAlias()->Alias();
    // A null alias stays null or empty when stripped: neither is a non-empty qualifier.
    if (IsNullText(alias))
        return false;
    if (SameText(qualifierText, alias))
        return true;
    const int length = alias.GetLength();
    if (length == 0 || (alias[0] != '"' && alias[length - 1] != '"'))
        return false;
    DulString stripped = alias;
    stripped.StripFirst('"');
    stripped.StripLast('"');
    return DulString(qualifierText).CompareWithNull(stripped) == 0;
}

CString TextInFormat(const DulColumnReferenceCore& body, DulSqlObject::ColumnNameFormat format, int qualify)
{
    CString text;
    switch (format) {
    case DulSqlObject::RunTimeName: {
        DulSqlError error;
        body.GetRunTimeText(text, error, qualify);
        break;
    }
    case DulSqlObject::QualifiedSystemName: body.GetQualifiedSystemName(text, qualify); break;
    case DulSqlObject::QualifiedName: body.GetQualifiedName(text, qualify); break;
    case DulSqlObject::DescribedName: body.GetDescriptedText(text, 1, qualify); break;
    case DulSqlObject::ListBoxName: body.GetListBoxFormatText(text, qualify); break;
    }
    return text;
}

void MakeLeaf(Node* node, const CString& text)
{
    node->DeleteChildTree();
    node->SetSymbol(text, ColumnRef, 1);
}

// The name parts of a column reference: column last, the qualifier before
// it when there are two or three.
void ReadNameParts(const Node* reference, NamePart& qualifier, NamePart& column)
{
    const Node *last = nullptr, *before = nullptr;
    for (const Node* child = reference->GetFirstChild(); child; child = child->GetRightPeer()) {
        if (child->GetType() == ColumnNamePart) {
            before = last;
            last = child;
        }
    }
    if (last == nullptr)
        return;
    column.Read(last);
    if (before != nullptr)
        qualifier.Read(before);
}

// Already DECIMAL(column / n, p, s): the column's parent is followed by the
// division, and the walk up stops at the DECIMAL wrapper.
bool IsWrapped(const Node* reference)
{
    const Node* parent = reference->GetParent();
    if (parent == nullptr || parent->GetRightPeer() == nullptr || parent->GetRightPeer()->GetType() != SlashLeaf)
        return false;
    int count = 3;
    for (const Node* ancestor = parent; ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (ancestor->GetType() == ParenExpression) {
            count = 2;
            continue;
        }
        if (count == 0)
            return ancestor->GetChildNode(0) != nullptr && ancestor->GetChildNode(0)->GetType() == kDecimalToken;
        --count;
    }
    return false;
}

// Whether the qualifier is the name of the body's table (not its alias).
bool TableNameMatches(const DulColumnReferenceCore& body, const NamePart& qualifier)
{
    if (qualifier.null || qualifier.text->IsEmpty())
        return false;
    const DulTableReference& table = body.TableAlias()->TableReference();
    return table.Body() != nullptr && qualifier.text->CompareNoCase(table->TableName()) == 0;
}

// A column qualified by its table's name, as a table takes a column by it: the
// table's alias, which the FROM clause always writes, hides that name from the
// data source, so the column is written with the alias. Null when no table, or
// tables of more than one alias, are so named.
const DulColumnReferenceCore* ByTableName(const CObArray& columns, const NamePart& qualifier, const NamePart& column)
{
    const DulColumnReferenceCore* found = nullptr;
    for (int i = 0; i < columns.GetSize(); ++i) {
        const DulColumnReferenceCore& body = *static_cast<DulColumnReference*>(columns[i])->Body();
        if (!ColumnMatches(body, column) || !TableNameMatches(body, qualifier))
            continue;
        if (found != nullptr && found->TableAlias()->Alias().CompareNoCase(body.TableAlias()->Alias()) != 0)
            return nullptr;
        found = &body;
    }
    return found;
}

// The text a column reference is written as: in the format of the first
// column it names (by its alias, else by its table's name); empty when it
// stays as it is.
CString NameInFormat(const Node* reference, const CObArray& columns, DulSqlObject::ColumnNameFormat format,
                     int qualify)
{
    NamePart qualifier, column;
    ReadNameParts(reference, qualifier, column);
    for (int i = 0; i < columns.GetSize(); ++i) {
        const DulColumnReferenceCore& body = *static_cast<DulColumnReference*>(columns[i])->Body();
        if (ColumnMatches(body, column) && QualifierMatches(body, qualifier))
            return TextInFormat(body, format, qualify);
    }
    if (const DulColumnReferenceCore* body = ByTableName(columns, qualifier, column))
        return TextInFormat(*body, format, qualify);
    return CString();
}

bool IsNamedReference(const Node* node)
{
    return node->GetType() == ColumnRef && node->GetFirstChild() != nullptr;
}

// A name written with its qualifier inside a sub-select below `top` (or in
// one `top` lies in) keeps it: the column may be of the SELECT around the
// sub-select, whose tables the sub-select's own names would hide, and its
// qualifier flag follows the outer SELECT only.
int QualifyAt(const Node* reference, const Node* top, int qualify, bool inSubQuery)
{
    if (qualify)
        return qualify;
    int parts = 0;
    for (const Node* child = reference->GetFirstChild(); child; child = child->GetRightPeer())
        parts += child->GetType() == ColumnNamePart;
    if (parts < 2)
        return 0;
    for (const Node* node = reference->GetParent(); !inSubQuery && node != nullptr && node != top;
         node = node->GetParent())
        inSubQuery = node->GetType() == SubQuery;
    return inSubQuery ? 1 : 0;
}

// The named reference the tree only wraps: every node above it writes
// nothing and has no other child. Null for any other tree.
const Node* LoneReference(const Node* tree)
{
    const Node* node = tree;
    while (node != nullptr && !IsNamedReference(node)) {
        const Node* child = node->GetFirstChild();
        if (!node->GetSymbol().IsEmpty() || child == nullptr || child->GetRightPeer() != nullptr)
            return nullptr;
        node = child;
    }
    return node;
}

// Texts are gathered in one buffer, on the stack while they are short: most
// symbols are a few characters, moved as one or two words without a call.
class Gathered {
public:
    Gathered() = default;
    Gathered(const Gathered&) = delete;
    Gathered& operator=(const Gathered&) = delete;

    bool Empty() const { return m_size == 0; }
    int Size() const { return static_cast<int>(m_size); }
    CString Text() const { return m_size == 0 ? CString() : CString(m_data, Size()); }
    void Clear() { m_size = 0; }
    __attribute__((always_inline)) void Append(const CString& symbol, bool space)
    {
        const std::size_t length = static_cast<std::size_t>(symbol.GetLength());
        if (length == 0)
            return;
        if (m_size + length + 1 > m_capacity)
            Grow(m_size + length + 1);
        char* at = m_data + m_size;
        if (space && m_size != 0)
            *at++ = ' ';
        kvsql::CopyShortText(at, symbol, length);
        m_size = static_cast<std::size_t>(at - m_data) + length;
    }

private:
    __attribute__((noinline)) void Grow(std::size_t needed)
    {
        const std::size_t capacity = std::max(2 * m_capacity, needed);
        std::unique_ptr<char[]> grown(new char[capacity]);
        std::memcpy(grown.get(), m_data, m_size);
        m_heap = std::move(grown);
        m_data = m_heap.get();
        m_capacity = capacity;
    }
    char m_local[256];
    char* m_data = m_local;
    std::size_t m_size = 0;
    std::size_t m_capacity = sizeof m_local;
    std::unique_ptr<char[]> m_heap;
};

// What the nodes below `top` write, each named reference that resolves as
// the leaf ResolveColumnNames makes of it. `expand` may write a node with
// all below it itself (answering true) or leave it to the walk.
template <class Expand>
void AppendBelow(const Node* top, const CObArray& columns, DulSqlObject::ColumnNameFormat format, int qualify,
                 Gathered& out, Expand expand, bool inSubQuery = false)
{
    const Node* node = top->GetFirstChild();
    while (node != nullptr) {
        if (IsNamedReference(node)) {
            const CString text = NameInFormat(node, columns, format, QualifyAt(node, top, qualify, inSubQuery));
            if (!text.IsEmpty()) {
                out.Append(text, true);
                node = node->NextBelow(top, false);
                continue;
            }
        }
        if (expand(node)) {
            node = node->NextBelow(top, false);
            continue;
        }
        out.Append(node->GetSymbol(), node->HasSpaceBefore());
        node = node->NextBelow(top, true);
    }
}

template <class Expand>
void WriteTree(const Node* tree, const CObArray& columns, DulSqlObject::ColumnNameFormat format, int qualify,
               Gathered& out, Expand expand)
{
    out.Clear();
    if (tree == nullptr)
        return;
    if (IsNamedReference(tree)) {
        const CString name = NameInFormat(tree, columns, format, qualify);
        if (!name.IsEmpty()) {
            out.Append(name, false);
            return;
        }
    }
    out.Append(tree->GetSymbol(), false);
    AppendBelow(tree, columns, format, qualify, out, expand);
}

} // namespace

void DulSqlObject::ResolveColumnNames(DulAbstractSyntaxTree* tree, CObArray& columns, ColumnNameFormat format,
                                      int qualify) const
{
    if (tree == nullptr)
        return;
    for (Node* reference = tree->FindReference(ColumnRef, 0); reference;
         reference = tree->FindNextReference(ColumnRef, reference)) {
        if (reference->GetFirstChild() == nullptr)
            continue;
        const CString text = NameInFormat(reference, columns, format, QualifyAt(reference, tree, qualify, false));
        if (!text.IsEmpty())
            MakeLeaf(reference, text);
    }
}

// As the tree writes itself, with each named reference that resolves
// written as the leaf ResolveColumnNames makes of it (a space before it).
void DulSqlObject::WriteWithColumnNames(const DulAbstractSyntaxTree* tree, const CObArray& columns,
                                        ColumnNameFormat format, int qualify, CString& out) const
{
    // A lone column (most select items) writes just its name: no walk, no buffer.
    if (const Node* reference = LoneReference(tree)) {
        out = NameInFormat(reference, columns, format, qualify);
        if (!out.IsEmpty())
            return;
    }
    Gathered text;
    WriteTree(tree, columns, format, qualify, text, [](const Node*) { return false; });
    out = text.Text();
}

int DulSqlObject::WriteWithSubQueriesParsed(const DulAbstractSyntaxTree* tree, const CObArray& columns,
                                            ColumnNameFormat format, int qualify, CString& out) const
{
    int parsedAll = 1;
    Gathered text;
    // A held sub-query writes what its parse in place of the leaf would.
    auto expand = [&](const Node* node) {
        if (node->GetType() != SubQuery || node->GetFirstChild() != nullptr || !parsedAll)
            return false;
        Node* parsed = nullptr;
        DulSqlError error;
        const CString& symbol = node->GetSymbol();
        parsedAll = ParseText(symbol, symbol.GetLength(), parsed, kSubQueryEntry, error) == 0 &&
                    parsed != nullptr && parsed->GetType() == SubQuery;
        if (parsedAll) {
            text.Append(parsed->GetSymbol(), parsed->HasSpaceBefore());
            AppendBelow(parsed, columns, format, qualify, text, [](const Node*) { return false; }, true);
        }
        delete parsed;
        return true;
    };
    WriteTree(tree, columns, format, qualify, text, expand);
    out = parsedAll ? text.Text() : CString();
    return parsedAll;
}

int DulSqlObject::WriteWithSubQueriesApart(const DulAbstractSyntaxTree* tree, const CObArray& columns,
                                           ColumnNameFormat format, int qualify,
                                           std::vector<std::pair<int, const DulAbstractSyntaxTree*>>& apart,
                                           CString& out) const
{
    apart.clear();
    out.Empty();
    if (tree == nullptr || tree->GetType() == SubQuery)
        return 0;
    int placed = 1;
    Gathered text;
    // Text after a leaf written first would lose the blank before it.
    auto expand = [&](const Node* node) {
        if (node->GetType() != SubQuery || node->GetFirstChild() != nullptr)
            return false;
        placed = placed && !text.Empty();
        apart.emplace_back(text.Size(), node);
        return true;
    };
    WriteTree(tree, columns, format, qualify, text, expand);
    if (!placed)
        apart.clear();
    out = placed ? text.Text() : CString();
    return placed;
}

int DulSqlObject::ResolveDisplayDecimals(DulAbstractSyntaxTree* tree, const DulFromClause* from,
                                         DulSqlError& error) const
{
    if (tree == nullptr)
        return 1;
    for (Node* reference = tree->FindReference(ColumnRef, 0); reference;
         reference = tree->FindNextReference(ColumnRef, reference)) {
        if (reference->GetFirstChild() == nullptr)
            continue;
        DulColumnReference column(reference, from);
        column->Validate(error, 0);
        if (error.HasError())
            return 0;
        int isNull = 1;
        short decimals = 0;
        column->DisplayDecimals(isNull, decimals);
        if (isNull || decimals < 1 || IsWrapped(reference))
            continue;
        CString name, divisor, precision, scale;
        column->GetQualifiedName(name, 1);
        long power = 1;
        for (short i = 0; i < decimals; ++i)
            power *= 10;
        divisor = DulString().SetNumeric(power);
        precision.Format("%ld", column->Precision());
        scale.Format("%d", decimals);
        MakeLeaf(reference, "DECIMAL(" + name + "/" + divisor + "," + precision + "," + scale + ")");
    }
    return 1;
}

int DulSqlObject::GetDataSourceObject(const CString& name, DulDataSource*& source, DulSqlError& error) const
{
    source = nullptr;
    error.ClearError();
    DulDataSourceManager* manager = GetDataSourceManager();
    if (manager != nullptr && DulSucceeded(manager->DataSource(name, source)))
        return 1;
    source = nullptr;
    error.SetError(kDataSourceNotFound, DulSqlError::kSqlObjectSource, DulSqlError::kNoCodeAvailable,
                   DulSqlError::SqlModelError);
    SqlError().SetSqlText(name);
    return 0;
}

int DulSqlObject::GetDataSourceObject(const DulSelectStatement* statement, DulDataSource*& source,
                                      DulSqlError& error) const
{
    source = nullptr;
    error.ClearError();
    DulDataSourceReference* reference = nullptr;
    auto* writable = const_cast<DulSelectStatement*>(statement);
    error = *writable->GetDataSourceAt(0, reference);
    writable->SqlError().ClearError();
    if (error.HasError() || reference == nullptr)
        return 0;
    return GetDataSourceObject((*reference)->Name(), source, error);
}
