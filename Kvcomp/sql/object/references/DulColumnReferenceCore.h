// DulColumnReferenceCore: the shared body of a column reference: the column
// name, the table alias it belongs to, the host attributes the catalog gives
// it, and the rule of when it must be written with its table's alias.
#pragma once

#include "Descriptor.h"
#include "DulSqlReference.h"
#include "DulTableAlias.h"

#include <DulCatalogInfo.h>
#include <DulStatementTypes.h>
#include <DulString.h>
#include <SqlDataType.h>

class DulFromClause;
class DulSqlObject;

class KVSQL_EXPORT DulColumnReferenceCore : public DulSqlReference {
    DECLARE_SERIAL(DulColumnReferenceCore)

public:
    // The groups of data types a relinked column may move within.
    enum GeneralDataType { OtherType = 0, CharacterType = 1, BitType = 2, NumericType = 3, BinaryType = 4,
                           DateTimeType = 5 };
    using Alignment = DulCatalogInfo::Alignment;

    DulColumnReferenceCore();
    // The name as SQL reads it under the alias's data source.
    DulColumnReferenceCore(const DulString& column, const DulTableAlias& alias);
    // Every field; the copy starts unvalidated without links.
    DulColumnReferenceCore(const DulColumnReferenceCore& other);
    ~DulColumnReferenceCore() override;

    void Serialize(CArchive& ar) override;
    // The error kept, else the catalog: Valid (qualifier rule applied and
    // linked to the table) or NotValid.
    ValidationState Validate(DulSqlError& error, int unused) override;
    // Reloads the attributes from the (new) table; a change of type group is
    // refused with 22337 and the body restored.
    ValidationState ValidateLinks(DulSqlError& error) override;
    void VirtualDeleteLinks() override {}
    // Every field but the state and the links.
    virtual DulColumnReferenceCore& operator=(const DulColumnReferenceCore& other);
    virtual int IsInitialized() const { return !m_alias->Alias().IsEmpty(); }
    using DulSqlReference::LinkReference;
    virtual void LinkReference(const DulSqlObject*) {}
    virtual void GetDescriptedText(CString& out, int brackets, int qualify) const;

    // The parts of a parsed column name, last first: column (a keyword
    // quoted), table, owner and qualifier; null when absent.
    static void SplitColumnName(DulAbstractSyntaxTree* name, const DulFromClause* from, DulString parts[4]);
    // Finds the table of the parts in the clause and the clauses around it.
    void ResolveOutward(DulAbstractSyntaxTree* name, const DulFromClause* from, const DulString parts[4]);
    // A new body resolved so.
    static DulColumnReferenceCore* MakeResolved(DulAbstractSyntaxTree* name, const DulFromClause* from,
                                                const DulString parts[4]);
    // Resolution against a FROM clause (this clause only).
    void InitializeFromParse(DulAbstractSyntaxTree* name, const DulFromClause* from);
    // The clause's table the parts name (a bare column: the first table
    // that has it, its search's error in `error`); null when none.
    static const DulTableAlias* SearchForTable(const DulFromClause* from, const DulString& qualifier,
                                               const DulString& owner, const DulString& table,
                                               const DulString& column, DulSqlError& error);
    int CompareNames(const DulString& table, const DulString& column) const;
    static GeneralDataType LinkDataType(SqlDataType type);

    // Qualification and text forms.
    int SetQualifierRequired(DulSqlError& error);
    int SetQualifierRequired(const CObArray& aliases, DulSqlError& error, int recompute);
    // The aliases SetQualifierRequired(error) tells a column of `from` apart
    // from: every alias of the data source, then the tables of `from` and of
    // the SELECTs around it, each once.
    static void QualifierAliases(const DulFromClause& from, CObArray& aliases);
    int QualifierRequired() const { return m_qualifierRequired; }
    void GetQualifiedName(CString& out, int qualify) const;
    void GetQualifiedSystemName(CString& out, int qualify) const;
    void GetListBoxFormatText(CString& out, int qualify) const;
    void GetQuotedColumnName(CString& out) const;
    void GetRunTimeText(CString& out, DulSqlError& error, int qualify) const;
    DulSqlError* AssociativeJoinColumnReference(CString& out) const;
    int HasExtendedAttributes(Descriptor& out, ExternalCatalogType kind) const;
    int DataSourceIsKestrovaSource() const;

    // Names and the alias.
    const DulString& ColumnName() const { return m_column; }
    const DulString* GetColumnName() const { return &m_column; }
    const DulString& ColumnSystemName() const { return m_systemName; }
    void SetColumnSystemName(const DulString& name) { m_systemName = name; }
    const CString& ColumnAlias() const { return m_columnAlias; }
    void SetColumnAlias(const CString& alias) { m_columnAlias = alias; }
    const DulTableAlias& TableAlias() const { return m_alias; }
    const DulTableAlias* GetTableAlias() const { return &m_alias; }
    void Initialize(const DulTableAlias& alias) { m_alias = alias; }
    int HasNoCopies() const { return m_copies == 1; }
    DulSqlError* GetSqlError() const { return m_error; }

    // Catalog attributes: the body's error, the value (and its null flag).
    DulSqlError* GetDescription(CString& out) const;
    DulSqlError* GetDataType(SqlDataType& out) const;
    DulSqlError* GetLength(long& out) const;
    DulSqlError* GetPrecision(long& out) const;
    DulSqlError* GetScale(short& out) const;
    DulSqlError* IsNullable(NullCapability& out) const;
    DulSqlError* ColumnHeading1(int& isNull, CString& out) const;
    DulSqlError* ColumnHeading2(int& isNull, CString& out) const;
    DulSqlError* ColumnHeading3(int& isNull, CString& out) const;
    DulSqlError* UpperLimit(int& isNull, CString& out) const;
    DulSqlError* LowerLimit(int& isNull, CString& out) const;
    DulSqlError* DefaultValue(int& isNull, CString& out) const;
    DulSqlError* EditCode(int& isNull, CString& out) const;
    DulSqlError* EditWord(int& isNull, CString& out) const;
    DulSqlError* EditRoutine(int& isNull, CString& out) const;
    DulSqlError* AssociativeJoinLiteral(int& isNull, CString& out) const;
    DulSqlError* DisplaySize(int& isNull, long& out) const;
    DulSqlError* AllowedValueListAvailable(int& isNull, int& out) const;
    DulSqlError* AS400Type(int& isNull, short& out) const;
    DulSqlError* AS400Length(int& isNull, short& out) const;
    DulSqlError* DisplayDecimals(int& isNull, short& out) const;
    DulSqlError* ColumnAlignment(int& isNull, Alignment& out) const;
    int HasAssociativeJoin() const { return !m_joinLiteral.IsEmpty(); }
    DulSqlError* HasAssociativeJoin(int& out) const;
    int AllowListOfUniqueValues() const { return m_allowUnique; }
    int AllowInJoinCondition() const { return m_allowInJoin; }
    SqlDataType DataType() const { return m_dataType; }
    // The type a stored query recorded, before the catalog is asked.
    void SetDataType(SqlDataType type) { m_dataType = type; }
    long Precision() const { return m_precision; }

    // The handles and the archive count the body through these.
    void AddCopy() { ++m_copies; }
    int DropCopy() { return --m_copies; }
    int Copies() const { return m_copies; }
    void SerializeLoadOld(CArchive& ar);

protected:
    int ValidateInCatalog(DulSqlError& error);
    void InitializeColumnAttributes(long row);

private:
    struct RowNote;
    // A body of alias, its names null.
    explicit DulColumnReferenceCore(const DulTableAlias& alias);
    static const DulTableAlias* FindOutward(const DulFromClause* from, const DulString parts[4], DulSqlError& error,
                                            int& found);
    void CopyFields(const DulColumnReferenceCore& other);
    // Every field the catalog's row gives.
    void CopyCatalogFields(const DulColumnReferenceCore& other);
    void ReadRow(const DulCatalogInfo& catalog, long row);
    bool SameKeptAttributes(const DulColumnReferenceCore& other) const;
    void LoadFields(CArchive& ar);
    void StoreFields(CArchive& ar) const;
    void SetNotFound(DulAbstractSyntaxTree* name);
    void ReadTexts(const DulCatalogInfo& catalog, long row);
    void ReadNumbers(const DulCatalogInfo& catalog, long row);
    void ReadHostValues(const DulCatalogInfo& catalog, long row);
    int LookUpInOtherTable(const DulTableAlias& other, DulSqlError& error) const;
    int NameOfResultColumn() const;
    // The name behind the alias and the name separator when a qualifier is
    // required or asked for.
    CString Qualified(const CString& name, int qualify) const;
    CString QuoteCharacter() const;
    DulDataSource* DataSource() const;

    DulTableAlias m_alias;
    DulString m_column;
    CString m_columnAlias;
    int m_qualifierRequired = 0;
    int m_copies = 1;
    DulSqlError* m_error;
    CString m_description;
    SqlDataType m_dataType = static_cast<SqlDataType>(0);
    long m_length = 0;
    long m_precision = 0;
    short m_scale = 0;
    NullCapability m_nullable = NullableUnknown;
    DulString m_heading1, m_heading2, m_heading3;
    long m_displaySize = 0;
    int m_displaySizeNull = 1;
    DulString m_upperLimit, m_lowerLimit, m_defaultValue;
    int m_valueList = 0;
    int m_valueListNull = 1;
    DulString m_editCode, m_editWord;
    short m_hostType = 0;
    int m_hostTypeNull = 1;
    short m_hostLength = 0;
    int m_hostLengthNull = 1;
    DulString m_joinLiteral;
    short m_displayDecimals = 0;
    int m_displayDecimalsNull = 1;
    DulString m_editRoutine;
    Alignment m_alignment = DulCatalogInfo::AlignLeft;
    int m_alignmentNull = 1;
    int m_allowUnique = 1;
    int m_allowInJoin = 1;
    DulString m_systemName;
};
