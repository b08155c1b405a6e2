// DulSelectStatement: a whole SELECT statement: the main query and its UNION
// members (owned, never none) with the set operator in front of each, the
// select items that keep each output column's identity, and the trailing
// FETCH ONLY and OPTIMIZE clauses.
#pragma once

#include "DulSelectClause.h"
#include "Descriptor.h"
#include "DulOrderByClause.h"
#include "DulSqlStatement.h"

#include <DulFormatInfo.h>
#include <KvlProperty.h>

class DescriptorArray;
class DulConditionClause;
class DulBreakReport;
class DulFromClause;
class DulGroupByClause;
class DulJoin;
class DulSearchList;
class DulJoinList;
class DulTableAlias;
class DulResultColumn;
class KvlSelectItem;
class KvlSubQuery;
class QWidget;

class KVSQL_EXPORT DulSelectStatement : public DulSqlStatement {
    DECLARE_SERIAL(DulSelectStatement)

public:
    // The set operator in front of a member, as the parser's node kinds.
    enum UnionKind : DWORD { NoUnion = 0, Union = static_cast<DWORD>(-259), UnionAll = 195 };

    // One member; no managers unless given.
    explicit DulSelectStatement(DulVariableManager* local = nullptr, DulVariableManager* global = nullptr,
                                DulDataSourceManager* sources = nullptr);
    DulSelectStatement(const CString& text, DulVariableManager* local, DulVariableManager* global,
                       DulDataSourceManager* sources);
    // Items share the other's bodies; members are copies.
    DulSelectStatement(const DulSelectStatement& other);
    ~DulSelectStatement() override;

    using DulSqlStatement::operator=;
    virtual DulSelectStatement& operator=(const DulSelectStatement& other);
    // As assignment, with items of bodies of their own, bound to every
    // member's column at their position.
    DulSelectStatement& CopyForQueryGuide(const DulSelectStatement& other);


    void Initialize(DulVariableManager* global, DulVariableManager* local, DulDataSourceManager* sources) override;
    // Loading reads into a scratch statement and takes it over only when
    // whole: a damaged or foreign archive leaves the statement as it was.
    void Serialize(CArchive& ar) override;

    // Parses the text as a SELECT with its UNION members; an empty text
    // leaves members and items as they are.
    DulSqlError* SetText(const CString& text) override;
    // The text is kept as the system text; the other forms write it.
    void GetText(CString&) override {}
    // The statement's checks, every member (given `flag`), UNION permission,
    // equal column counts; the items are then rebuilt from the first member.
    virtual DulSqlError* Validate(int flag);
    DulSqlError* Validate() override { return Validate(0); }

    // Variables without resolution are asked for (prompt kind 2).
    int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const override;
    // One line; kept as the system text when it has 15 characters or more,
    // else the kept text is given.
    // With `validated`, each member's text is the one its validation parsed.
    void GetSystemText(CString& text, int validated = 0) const;
    // The system text with the conditions' literals in their escape form,
    // which reads the same under any regional settings; not kept.
    void GetPortableSystemText(CString& text) const;
    void GetFormattedText(CString& text) override;
    using DulSqlObject::GetRunTimeText;
    // Rows above 0 write OPTIMIZE for them on the host, 0 none, below 0 the
    // statement's own clause. Variables are asked for with `prompt`; the
    // sort levels of a report of more than one group come before the ORDER
    // BY clause's own keys (the clause is not changed).
    void GetRunTimeText(CString& text, DulSqlError& error, int prompt, QWidget* parent,
                        const DulBreakReport* report, long rows);

    // Select items; a position outside the list means its end.
    DulSqlError& AddSelectItem(const CString& text, DulSelectClause::ColumnFunction function, int distinct,
                               const DulFormatInfo* format, int position, int keepText, int selectDistinct,
                               int member = 0, int allMembers = 0);
    DulSqlError& AddSelectItem(int position, unsigned long handle, SqlDataType type);
    // On error the item stays the caller's; else the statement owns it.
    DulSqlError& AddSelectItem(int position, KvlSelectItem* item, SqlDataType type, int copyFormat);
    int MoveSelectItem(int from, int to);
    void DeleteSelectItemAt(int position, int count = 1);
    void SimpleDeleteSelectItemAt(int position, int count = 1);
    DulSqlError& ReplaceResultColumnAt(int position, const CString& text, DulSqlError& error,
                                       const DulFormatInfo* format = nullptr, int selectDistinct = 0,
                                       int member = 0);
    // The 1-based positions of placeholder items of a UNION.
    int HasPlaceHolderColumns(CUIntArray& positions) const;
    void RemovePlaceHolderColumns();
    int FindSelectItemByHandle(unsigned long handle) const;

    int NumberOfSelectItems() const { return m_items.GetSize(); }
    // Null past the list.
    KvlSelectItem* GetSelectItemAt(int index) const;
    KvlSelectItem& SelectItemAt(int index) const;
    const DulFormatInfo& FormatInfoAt(int index) const;
    void SetFormatInfoAt(int index, const DulFormatInfo* format);
    void SetSelectItemPropertyAt(int index, const KvlProperty* property);
    void SetSelectItemPropertyAt(int index, const KvlProperty& property);
    KvlProperty* GetSelectItemPropertyAt(int index, KvlProperty::PropertyType type, int n) const;
    // The caller owns what comes out.
    KvlProperty* RemoveSelectItemPropertyAt(int index, KvlProperty::PropertyType type, int n);
    // Name pairs of items renumbered on loading: the renumbered one first.
    int NumberOfDuplicateColumns() const { return m_duplicates.GetSize(); }
    void DuplicateColumnAt(int index, CString& renumbered, CString& kept) const;
    void RemoveDuplicateColumns() { m_duplicates.RemoveAll(); }

    // Members: 0 the main query, then the UNION members in text order.
    int NumberOfSubQueries() const { return m_subQueries.GetSize(); }
    // Null past the list.
    KvlSubQuery* GetSubQueryAt(int index) const;
    KvlSubQuery& SubQueryAt(int index) const;
    DWORD UnionAt(int index) const;
    int IsDistinctSelect(int member) const;
    void SetSelectDistinctRows(int member);
    void SetSelectAllRows(int member);
    int NumberOfResultColumns(int member) const;
    DulFromClause& FromClause(int member) const;
    const DulFromClause* GetFromClause(int member) const;
    void GetFromClause(DulFromClause& copy, int member) const;
    DulSelectClause& SelectClause(int member) const;
    const DulSelectClause* GetSelectClause(int member) const;
    void GetSelectClause(DulSelectClause& copy, int member) const;
    CObArray& JoinConditionList(int member) const;
    void GetJoinConditionList(CObArray*& lists, int member) const;
    // Null past the lists.
    DulJoinList* GetJoinList(int list, int member) const;
    DulJoinList& JoinList(int list, int member) const;
    void GetJoinList(DulJoinList*& found, int list, int member) const;
    void RemoveReferencesToTable(const DulTableAlias* alias, int member);
    DulConditionClause& WhereClause(int member) const;
    const DulConditionClause* GetWhereClause(int member) const;
    void GetWhereClause(DulConditionClause& copy, int member) const;
    DulConditionClause& HavingClause(int member) const;
    const DulConditionClause* GetHavingClause(int member) const;
    void GetHavingClause(DulConditionClause& copy, int member) const;
    DulGroupByClause& GroupByClause(int member) const;
    const DulGroupByClause* GetGroupByClause(int member) const;
    void GetGroupByClause(DulGroupByClause& copy, int member) const;
    void ReplaceFromClause(DulFromClause& from, int member);
    void ReplaceSelectClause(const DulSelectClause& select, int member);
    void ReplaceWhereClause(const DulConditionClause& where, int member);
    void ReplaceHavingClause(const DulConditionClause& having, int member);
    void ReplaceGroupByClause(const DulGroupByClause& groupBy, int member);
    // Over the member's WHERE and HAVING clauses.
    void GetSearchList(DulSearchList& list, int member) const;
    // The list's WHERE and HAVING clauses put in the member's; a list that
    // holds an error changes nothing.
    void ReplaceSearchList(const DulSearchList& list, int member);
    void ReinitializeFromClause();
    void ReinitializeFromClause(int member);
    void GenerateGroupBy(int member, int clear);
    void SetSummaryGroup();

    // For the statement and every member.
    void AllowVariables(int allow);
    int HasVariable() const;
    int HasOuterJoin(int member) const;
    // For one member, or (-1) for any.
    int HasAssociativeJoin(int member) const;
    // The first member's host columns with an extended attribute (kind 0).
    virtual int HasExtendedSelectedColumns(DescriptorArray& descriptors, ExternalCatalogType kind) const;

    // Join checks of one member, or (-1) of all: the first that fails.
    DulSqlError* ValidateJoinConditions(int& list, int& join, int member);
    DulSqlError* ValidateJoinCondition(DulJoin& join, int flag, int member);
    // The text is that of the member that answers true.
    int DetectCartesianProducts(CString& text, int member) const;
    int DetectCrossJoins(CString& text, int member) const;
    DulSqlError* ValidateAllowedFeatures();
    // Every member's join-condition lists made again from its join list; a
    // join none takes goes into WHERE.
    void RefillJoinList();

    // The ORDER BY of the whole statement, over the first member's columns.
    DulOrderByClause& OrderByClause() { return m_orderBy; }
    const DulOrderByClause* GetOrderByClause() const { return &m_orderBy; }
    void GetOrderByClause(DulOrderByClause& copy) const { copy = m_orderBy; }
    // Taken and validated unless it holds an error and keys.
    void ReplaceOrderByClause(const DulOrderByClause& other);

    const CString& FetchOnlyClause() const { return m_fetchOnly; }
    const CString& OptimizeClause() const { return m_optimize; }
    const CString& SystemText() const { return m_systemText; }
    CString GetNativeSql() const { return m_nativeSql; }
    void SetNativeSql(CString text) { m_nativeSql = text; }
    unsigned long LastItemHandle() const { return m_lastHandle; }
    unsigned long NextDefaultColumnNumber() const { return m_nextColumn; }
    void SetLastItemHandle(unsigned long handle) { m_lastHandle = handle; }
    void SetNextDefaultColumnNumber(unsigned long number) { m_nextColumn = number; }

    // 1 with the error set (22210 naming the first one) when the statement
    // uses the server's predefined variables on a source of another driver.
    int RefuseServerVariables(DulSqlError& error) const;

protected:
    void InitializeParse(const CString& text);
    // The ORDER BY clause over the first member's FROM and select clauses.
    void InitializeClauses();

private:
    static void SetStatementError(DulSqlError& error, unsigned message, const char* text);
    static CString OptimizeText(long rows);
    int IsHostSource() const;
    int AskForVariables(CObArray& variables, DulSqlError& error, int prompt, QWidget* parent) const;
    int RefuseUnion(DulSqlError& error) const;
    int RefuseOrderBy(DulSqlError& error) const;
    // The item's names made unique among the items before it; a run of
    // items takes the naming rules of NameRules once.
    void NameItem(KvlSelectItem& item) const;
    void NameItem(KvlSelectItem& item, int hostRules, int quote) const;
    // The names of the items so far, for a run of items named in turn.
    struct TakenNames;
    void NameItem(KvlSelectItem& item, int hostRules, int quote, TakenNames& taken) const;
    // False, with no items left, when the members' lists differ in length.
    int MapSelectItems();
    void Store(CArchive& ar);
    void Load(CArchive& ar);
    void LoadCurrentForm(CArchive& ar, short form);
    void StoreJoinTypes(CArchive& ar);
    void LoadJoinTypes(CArchive& ar);
    void LoadOlderForm(CArchive& ar, short version);
    void LoadUnions(CArchive& ar);
    void RenumberDuplicateItems(CArchive& ar);
    void CheckMembers(CArchive& ar);
    void TakeLoaded(DulSelectStatement& loaded);
    void RefillJoinList(int member);
    void MoveJoinToWhere(int member, const DulJoin& join);
    void AppendTrailing(CString& text, const char* separator) const;
    unsigned long NewSelectItemHandle() { return ++m_lastHandle; }
    KvlSubQuery* NewMember();
    struct ParsedParts;
    void ParseMembers(int count, DulAbstractSyntaxTree* first);
    void TakeMember(KvlSubQuery& member, DulAbstractSyntaxTree* node);
    void TakeTrailingClauses(const ParsedParts& parts);
    void AddPlaceHolders(const CString& text, const DulFormatInfo* format, int position, int distinct,
                         int keepText, int selectDistinct, int member, DulSqlError*& result);
    void InsertItem(KvlSelectItem* item, int position);
    void MemberEdited(int member, int regroup);
    void DeleteItems(int position, int count);
    void CopyItems(const DulSelectStatement& other);
    void DeepCopyItems(const DulSelectStatement& other);
    void CopySubQueries(const DulSelectStatement& other);
    void CopyFields(const DulSelectStatement& other);
    void DeleteSubQueries();
    void DeleteSelectItems();

    CString m_systemText;
    CObArray m_items;
    CStringArray m_duplicates;
    DulOrderByClause m_orderBy;
    CString m_fetchOnly;
    CString m_optimize;
    unsigned long m_lastHandle = 0;
    unsigned long m_nextColumn = 0;
    CObArray m_subQueries;
    CDWordArray m_unionKinds;
    CString m_nativeSql;

    // Select item names (DulSelectStatementNames.cpp). Names take at most 30
    // bytes, system names 10 on a host source and 30 elsewhere; no cut splits
    // a UTF-8 character.
public:
    // Position of the first item so named (ignoring case unless the name is
    // one quoted name, holds a blank or is a keyword), else -1.
    int FindSelectItem(const char* name, int bySystemName) const;
    // A column's names: those of its column, SumAmt for SUM(O.AMT), else
    // COLUMN0000, COLUMN0001 and on.
    void MakeDefaultItemNames(const DulResultColumn& column, CString& name, CString& systemName) const;
    // A name of at most `maxLength` bytes that no item has, made from `source`.
    void MakeItemName(const CString& source, CString& result, int maxLength, int bySystemName) const;
    // The items' names as a column list, with FOR COLUMN and the system name
    // where it differs when asked.
    void GetSelectItemText(CString& text, int withSystemNames, int inParentheses) const;

private:
    // A select list names the columns added to it without a name.
    friend class DulSelectClause;
    void DefaultItemName(KvlSelectItem& item, const DulResultColumn& column) const;
    void DefaultItemName(KvlSelectItem& item, const DulResultColumn& column, int hostRules, int quote) const;
    void NameRules(int& hostRules, int& quote) const;
    void MakeFunctionNames(const DulResultColumn& column, const CString& function, const CString& argument,
                           CString& name, CString& systemName) const;
    CString SelectItemListName(int index) const;
};
