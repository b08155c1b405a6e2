// DulResultColumn: one expression of a select list, held as its parsed
// select item, with the column references its names resolved to in the
// tables of its FROM clause.
#pragma once

#include "DulSqlObject.h"
#include "KvlSelectItem.h"

#include <SqlDataType.h>

#include <mfc/Arrays.h>

#include <vector>

class DulColumnReference;
class DulFromClause;
class DulTableAlias;

class KVSQL_EXPORT DulResultColumn : public DulSqlObject {
    DECLARE_SERIAL(DulResultColumn)

public:
    // No expression, no managers, no FROM clause.
    DulResultColumn();
    // Parses the text as one select item ("A + 1 AS X") and resolves its
    // names in the clause's tables; a one-part name naming no column is
    // taken as a character literal.
    DulResultColumn(const CString& text, const DulFromClause* from);
    // The node when it is a select item, else the node's text.
    // Without the fallback an unknown one-part name stays an error.
    DulResultColumn(DulAbstractSyntaxTree* node, const DulFromClause* from, int nameLiteral = 1);
    // No expression: a column of the type with its default format.
    explicit DulResultColumn(SqlDataType type);
    // A column of an operand built only as far as one question needs, then
    // thrown away: it never gets the default heading and format. `Parsed`
    // only parses the node's text as a select item; `Resolved` also resolves
    // its names as the full column does; `Typed` also takes its result type
    // (with the errors that sets). Their errors hold no SQL text. `Checked`
    // is `Typed` with the full column's errors, for a column that is kept
    // but never shown.
    enum class Probe { Parsed, Resolved, Typed, Checked };
    DulResultColumn(DulAbstractSyntaxTree* node, const DulFromClause* from, Probe probe);
    DulResultColumn(const CString& text, const DulFromClause* from, Probe probe);
    // Carries a column built `Parsed` on to `probe`.
    void Complete(Probe probe);
    // Deep copies of the tree and the column references.
    DulResultColumn(const DulResultColumn& other);
    DulResultColumn& operator=(const DulResultColumn& other);
    ~DulResultColumn() override;

    using DulSqlObject::GetDescriptedText;
    using DulSqlObject::GetRunTimeText;
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;
    // Takes the clause and its managers.
    using DulSqlObject::Initialize;
    void Initialize(const DulFromClause* from);
    const DulFromClause* FromClause() const { return m_from; }

    // The item's name: its select item's name (the AS name when there was
    // one), else the column's name, else its text.
    CString SelectItemName() const;
    KvlSelectItem& SelectItem() { return m_item; }
    const KvlSelectItem& SelectItem() const { return m_item; }
    unsigned long SelectItemHandle() const { return m_item->SelectItemHandle(); }
    const CString& SelectItemSystemName() const { return m_item->SystemName(); }
    const CString& SelectItemDescription() const { return m_item->Description(); }
    const DulFormatInfo& FormatInfo() const { return m_item->FormatInfo(); }
    void SetFormatInfo(const DulFormatInfo& format) { m_item->FormatInfo() = format; }
    // The AS name exactly as written, quotes kept.
    const CString& Alias() const { return m_alias; }
    int ItemNumber() const { return m_itemNumber; }
    // Takes the other's item name, system name and alias where its own are empty.
    void FillEmptyNamesFrom(const DulResultColumn& other);
    void SetItemNumber(int number) { m_itemNumber = number; }

    // Result types: of the column, of any node of its tree, of a CASE.
    SqlDataType GetResultType();
    SqlDataType GetResultType(DulAbstractSyntaxTree* node);
    SqlDataType GetCaseResultType(DulAbstractSyntaxTree* node);
    // One type for the branches of a CASE; 22370 (with the failing index)
    // for incompatible branches, 22369 when all are NULL.
    static SqlDataType ComputeCaseResultType(const std::vector<SqlDataType>& types, DulSqlError& error, int& index);
    static int GetDataTypePrecedence(SqlDataType type);
    static int IsCompatibleDataType(SqlDataType a, SqlDataType b);
    void GetScalePrecision(short& scale, long& precision);

    // Default heading (host headings or the column's names) and format
    // (width, edit mask from the host edit code or word, alignment).
    int SetDefaultHeadingText(int force);
    void SetDefaultFormatInfo();
    int IsWrappedDecimalDate() const;
    // Column names as headings instead of host headings and descriptions.
    static void AllowColumnNameHeading(int allow) { s_columnNameHeading = allow; }
    // True when the expression is one column reference.
    int IsSimpleColumn() const;
    // True when the expression is one literal; the literal's kind (its
    // grammar code) or its node.
    int IsLiteral() const;
    int IsLiteral(int& kind) const;
    int IsLiteral(DulAbstractSyntaxTree*& node) const;
    void UseAliasesInText(int use) { m_useAliases = use; }
    int UseAliasesInText() const { return m_useAliases; }
    // Process-wide switch over every column's own: off, no text carries an
    // AS name (a caller reading the bare expressions of a statement).
    static int s_bUseAliasesInText;
    // Written with its AS name: only when aliases are used, for an
    // expression or a column whose name is not the item's.
    int NeedsAlias() const;
    // NeedsAlias() and the select item name equal to name ignoring case.
    int IsAliasedAs(const CString& name) const;

    // Column references, in the order their names stand in the tree.
    int GetNumberOfColumnReferences() const { return m_references.GetSize(); }
    // Null for an index outside the references.
    const DulColumnReference* GetColumnReferenceAt(int index) const;
    // The first reference from `start` on equal to `column`, else -1.
    int FindColumnReference(const DulColumnReference& column, int start) const;
    // The highest table index of the references, -1 without any.
    int MaxTableReference() const;
    // True when every reference is to the table at `index`.
    int ReferencesOnlyTable(int index) const;
    int ReferencesTable(const DulTableAlias* alias) const;
    const DulTableAlias* GetTableAlias(int index) const;

    // The text with system names (the AS name only when asked for).
    void GetSystemText(CString& out, int withAlias, int qualify) const;
    // The text with descriptive names, for users.
    void GetDescriptedText(CString& out, int unused, int qualify) const;
    // The text sent to the data source; 0 with `error` set on failure.
    int GetRunTimeText(CString& out, DulSqlError& error, int qualify) const;
    // The editable text: names as written, with the AS name where needed.
    void GetDisplayText(CString& out, const KvlSqlFormat& format) const;

    // Tests of the expression.
    // A set function first; `function` is its column function (COUNT 2,
    // AVG 1, MAX 3, MIN 4, SUM 5, another 0), `distinct` its DISTINCT.
    int IsSummaryColumn(int& function, int& distinct) const;
    int IsSummaryColumn() const;
    // A summary column whose set function takes DISTINCT.
    int IsDistinctColumn() const;
    // A summary column of at most two terms naming exactly one column.
    int IsSingleSummaryColumn(int& function, int& distinct) const;
    int IsRefStarColumn() const;
    // The first reference is an associative-join column.
    int IsAssociativeJoinColumn() const;
    int IsMultiTermExpression() const;
    // From the first column reference (DulResultColumnAccessors.cpp): its
    // associative-join column when it has one (else `text` stays), whether
    // every reference may stand in a join condition, and whether its table
    // is on one of the suite's own servers.
    void AssociativeJoinColumnReference(CString& text) const;
    int AllowColumnInJoinCondition() const;
    int DataSourceIsKestrova() const;
    int HasCaseExpression() const;
    int AllowListOfUniqueValues(CString& reason) const;
    // Whether a list of the column's values may be offered: every reference
    // allows one (or there is none), or a plain column whose catalog row
    // flags a value list.
    int AllowsValueList() const;
    // Simple columns by their first references, others by their texts.
    int operator==(const DulResultColumn& other) const;
    int operator!=(const DulResultColumn& other) const { return !(*this == other); }

    void Serialize(CArchive& ar) override;
    void SerializeLoadOld(CArchive& ar);

    // One column under one scalar function ({fn } calls by their inner call):
    // its name and the text of its argument.
    int IsSimpleScalarFunction(CString& name, CString& argument) const;
    // One column under one set function: its name, DISTINCT and the text of
    // its argument without DISTINCT.
    int IsSimpleAggregate(CString& name, CString& argument, int& distinct) const;
    // Whether `other`'s column is used by this column outside every set
    // function (for this very column: whether it holds no set function).
    int RequiresGroupReference(const DulResultColumn& other, int propertyType) const;

    // ROLAP: hidden from the cube by its select item's ROLAP property.
    int ColumnIsSuppressed(int propertyType) const;
    // Appends the column's constraints (clause 1 WHERE, 2 HAVING) as one
    // parenthesised OR list; a constraint that is not one predicate over the
    // column is refused with an error and nothing is written.
    int GetRolapConstraints(int clause, CString& out);
    // The same with a refused constraint reported in `error`.
    int GetRolapConstraints(int clause, CString& out, DulSqlError& error) const;

protected:
    // Resolves every column name; an unknown one-part name becomes a
    // literal. True when no error is set.
    // `errorText` puts the tree's text into a functions' error.
    int ValidateExpression(bool errorText = true);
    // A `name.*` expression is refused (22241, its text as the SQL text);
    // true for any other.
    int ValidateReferenceAll(DulAbstractSyntaxTree* expression);

private:
    CString ColumnName() const;
    CString AliasText() const { return m_alias; }
    void AppendAlias(const KvlSqlFormat& format, CString& out) const;
    int AliasesSupported() const;
    void ReadColumn(CArchive& ar, short version);
    DulAbstractSyntaxTree* SoleNodeOf(int kind) const;
    int SummaryOfJoinColumnsAllowed() const;
    long CharacterWidth() const;
    // 0 with 22227 set when an associative-join column stands elsewhere
    // than as the whole item or (where allowed) right inside a set function.
    int JoinColumnPlaceAllowed(const DulAbstractSyntaxTree* name, const DulColumnReference& column);
    void Construct();
    void ParseNode(DulAbstractSyntaxTree* node);
    void ExtractAlias();
    SqlDataType LiteralType(const DulAbstractSyntaxTree* literal) const;
    SqlDataType FunctionType(DulAbstractSyntaxTree* call);
    SqlDataType ColumnType(DulAbstractSyntaxTree* name);
    void CopyReferences(const DulResultColumn& other);
    void ClearReferences();
    int ResolveName(DulAbstractSyntaxTree* name, bool& changed);
    int DisplayDecimalsResolved() const;
    DulAbstractSyntaxTree* ResolvedTree(bool variables, bool decimals, DulSqlError& error) const;
    void WriteResolved(DulAbstractSyntaxTree* tree, LiteralFormat literals, ColumnNameFormat names, int qualify,
                       CString& out) const;
    void TextWithNames(CString& out, ColumnNameFormat format, int qualify, int withAlias) const;

    const DulFromClause* m_from = nullptr;
    CObArray m_references;
    SqlDataType m_resultType = static_cast<SqlDataType>(0);
    int m_itemNumber = 0;
    KvlSelectItem m_item;
    CString m_alias;
    int m_useAliases = 1;
    int m_nameLiteral = 1;
    // While the column is built: for each of the first references, the name
    // of the tree it resolved from when that name kept its text (else null);
    // held in place, as most columns name one or two columns.
    static const int kResolvedNamesHeld = 6;
    DulAbstractSyntaxTree* m_resolvedNames[kResolvedNamesHeld] = {};
    int m_resolvedCount = 0;
    static int s_columnNameHeading;
};
