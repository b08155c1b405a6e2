// DulSqlObject: the base of the SQL object model. An object is a piece of SQL
// text held as a parsed syntax tree, with the variable and data-source
// managers it validates against and the error record its operations fill.
#pragma once

#include "DulData.h"
#include "DulEditMask.h"
#include "DulEditMaskManager.h"
#include "DulSqlError.h"
#include "KvsqlExport.h"
#include "SqlDataType.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <utility>
#include <vector>

class CArchive;
class CObArray;
class DulAbstractSyntaxTree;
class DulDataSource;
class DulDataSourceManager;
class DulFromClause;
class DulSelectStatement;
class DulPointerArray;
class DulSqlParser;
class DulResultColumn;
class DulString;
class DulVariable;
class DulVariableManager;
class KvlSqlFormat;

class KVSQL_EXPORT DulSqlObject : public CObject {
    DECLARE_DYNAMIC(DulSqlObject)
public:
    // How literals and column names are written.
    enum LiteralFormat { OdbcEscapeLiterals = 0, RegionalLiterals = 1 };
    enum ColumnNameFormat {
        RunTimeName = 0,
        QualifiedSystemName = 1,
        QualifiedName = 2,
        DescribedName = 3,
        ListBoxName = 4
    };

    DulSqlObject(const DulAbstractSyntaxTree* tree = nullptr, DulVariableManager* local = nullptr,
                 DulVariableManager* global = nullptr, DulDataSourceManager* sources = nullptr, int deep = 1);
    DulSqlObject(const CString& text, DulVariableManager* local, DulVariableManager* global,
                 DulDataSourceManager* sources);
    DulSqlObject(const DulSqlObject& other);
    ~DulSqlObject() override;

    // Installs the parser of all SQL objects; the other two are not kept.
    static void InitializeClassObjects(DulSqlParser* parser, DulDataSourceManager*, DulVariableManager*);

    void Serialize(CArchive& ar) override;
    virtual DulSqlObject& operator=(const DulSqlObject& other);
    virtual int operator==(const DulSqlObject& other) const;
    virtual int operator!=(const DulSqlObject& other) const { return !operator==(other); }

    // Global manager first, unlike the constructors.
    virtual void Initialize(DulVariableManager* global, DulVariableManager* local, DulDataSourceManager* sources);
    virtual int IsInitialized() const;
    virtual DulVariableManager* GetLocalVariableManager() const { return fLocalVariables; }
    virtual DulVariableManager* GetGlobalVariableManager() const { return fGlobalVariables; }
    virtual DulDataSourceManager* GetDataSourceManager() const { return fDataSources; }
    virtual DulSqlParser* GetParser() const { return fParser; }
    virtual DulSqlError* GetSqlError() const { return &fError; }
    DulSqlError& SqlError() const { return fError; }
    DulAbstractSyntaxTree* GetParse() const { return fTree; }

    void AllowVariables(int allow) { fVariablesAllowed = allow; }
    void AllowUnion(int allow) { fUnionAllowed = allow; }
    void AllowOrderBy(int allow) { fOrderByAllowed = allow; }
    int VariablesNotAllowed() const { return fVariablesAllowed == 0; }
    int UnionNotAllowed() const { return fUnionAllowed == 0; }
    int OrderByNotAllowed() const { return fOrderByAllowed == 0; }

    // Text in and out.
    virtual DulSqlError* SetText(const CString& text);
    virtual void GetText(CString& text);
    virtual int GetSqlText(const KvlSqlFormat& format, CString& text, DulSqlError& error) const = 0;
    virtual void GetFormattedText(CString& text) { GetText(text); }
    virtual void GetRunTimeText(CString& text) { GetText(text); }
    virtual void GetDescriptedText(CString& text) { GetText(text); }
    virtual DulSqlError* Validate();
    virtual void GenerateText(CString& text) { GetText(text); }
    virtual void ResetText() {}
    virtual void GetStringFromAst(DulAbstractSyntaxTree* tree, CString& text) const;
    virtual int CompareWildStrings(const DulString& a, const DulString& b) const;
    // The whole length goes to the parser, which refuses a text longer than
    // it takes rather than parse a cut-off part of it.
    static int ParseText(const char* text, int length, DulAbstractSyntaxTree*& tree, int entry, DulSqlError& error);
    void SetParse(const DulAbstractSyntaxTree* tree, int deep);
    // As SetParse(tree, 1) followed by deleting `tree`, without the copy when
    // the tree is a whole root (no parent, no right peers).
    void AdoptParse(DulAbstractSyntaxTree* tree);
    // Replaces every nested sub-query by a leaf holding its text.
    static void SummarizeSubQueries(DulAbstractSyntaxTree* tree);
    // SummarizeSubQueries for the tree the last parse has just given, before
    // anything else is parsed: the parser's count of the sub-queries it made
    // spares the walk of a tree that holds none to collapse.
    static void SummarizeParsed(DulAbstractSyntaxTree* tree);

    // Variable references.
    virtual int GetSymbolsOfTokenType(int kind, DulPointerArray& symbols, int ignoreCase) const;
    virtual int VerifyVariables(CObArray& created, const DulAbstractSyntaxTree* tree, DulDataSource* source,
                                DulSqlError& error) const;
    virtual int VerifyVariable(DulAbstractSyntaxTree* reference, CObArray& created, DulDataSource* source,
                               DulSqlError& error) const;
    virtual int GetGlobalVariables(CObArray& variables) const;
    virtual int GetLocalVariables(CObArray& variables) const;
    virtual int GetVariables(DulPointerArray& names, DulVariableManager* manager, CObArray& variables) const;
    virtual int GetVariables(CObArray& variables) const;
    virtual SqlDataType GetVariableDataType(const DulAbstractSyntaxTree* node) const;
    virtual int ResolveVariables(DulAbstractSyntaxTree* tree, DulDataSource* source, DulSqlError& error) const;
    virtual void CreateVariable(const DulAbstractSyntaxTree* reference, DulVariable*& variable) const;
    int GetLocalVariableReferences(DulPointerArray& names) const;
    int GetGlobalVariableReferences(DulPointerArray& names) const;
    int GetPredefinedVariableReferences(DulPointerArray& names) const;
    DulSqlError& ValidateVariableReferences(DulSqlError& error) const;
    // Walks up to the enclosing BETWEEN: 0 when there is none, else 1 with
    // position 1 for the upper bound and 0 otherwise.
    int PositionInBetween(DulAbstractSyntaxTree* node, int& position) const;
    // Whether the BETWEEN around `node` tests a variable against variables.
    bool HasVarBetween(DulAbstractSyntaxTree* node) const;

    // Predicates of a search condition, numbered from 0.
    virtual int GetNumberOfPredicates(DulAbstractSyntaxTree* tree) const;
    virtual int GetNumberOfCasePredicates(DulAbstractSyntaxTree* tree) const;
    virtual DulAbstractSyntaxTree* FindConditionPredicate(int number) const;
    static int IsSearchedWhenPredicate(int index, const DulAbstractSyntaxTree* tree);
    static DulAbstractSyntaxTree* FindConditionPredicate(int number, const DulAbstractSyntaxTree* tree);
    // Every predicate FindConditionPredicate finds, by number, in one walk
    // (`tree` a root: an object's own tree, or a parse).
    static std::vector<DulAbstractSyntaxTree*> ConditionPredicates(const DulAbstractSyntaxTree* tree);
    // The predicate FindConditionPredicate finds after the one `after` (the
    // first when null), taking the root `tree` as it is now: a walk that rewrites
    // each predicate as it goes finds the next without counting from the start.
    static DulAbstractSyntaxTree* NextConditionPredicate(const DulAbstractSyntaxTree* tree,
                                                         const DulAbstractSyntaxTree* after);
    static int IsLeftMostPredicate(int index, const DulAbstractSyntaxTree* tree);
    static int IsRightMostPredicate(int index, const DulAbstractSyntaxTree* tree);
    static int IsLeftMostPredicateInGroup(const DulAbstractSyntaxTree* group, const DulAbstractSyntaxTree* predicate);
    static int IsRightMostPredicateInGroup(const DulAbstractSyntaxTree* group, const DulAbstractSyntaxTree* predicate);
    static int PredicatesAreGrouped(int first, int last, const DulAbstractSyntaxTree* tree, int& index);
    static int GroupPredicates(int first, int last, DulAbstractSyntaxTree*& tree, DulSqlError& error);
    static int UngroupPredicates(int first, int last, DulAbstractSyntaxTree*& tree, DulSqlError& error);

    // The parser's keyword test for a token class.
    static int IsKeyWord(const char* text, int length, int kind);
    // Puts a reserved word in double quotes (upper-cased unless the data
    // source keeps the case of quoted names); 1 when it did, else 0.
    static int QuoteKeyWord(CString& name, DulDataSource* dataSource);
    // Takes a reserved word out of its quotes (case as QuoteKeyWord gives
    // it); 1 when it did, else 0 with the name unchanged.
    static int UnQuoteKeyWord(CString& name, DulDataSource* dataSource);
    // Upper-cases the name unless the data source keeps the case of quoted
    // names.
    static void ConvertCase(CString& name, DulDataSource* dataSource);
    // True for an element that is not quoted and holds the pattern
    // character %.
    static int NameElementContainsWildcard(const CString& element);
    // True when the text holds a byte that starts a multi-byte character.
    int ScanLeadByte(const CString& text) const;

    // Writes every column reference of the tree in the format of the first
    // matching DulColumnReference of `columns` (references none matches stay).
    virtual void ResolveColumnNames(DulAbstractSyntaxTree* tree, CObArray& columns, ColumnNameFormat format,
                                    int qualify) const;
    // The text of the tree (without its right peers) as ResolveColumnNames
    // would leave it, written without copying or changing the tree.
    void WriteWithColumnNames(const DulAbstractSyntaxTree* tree, const CObArray& columns, ColumnNameFormat format,
                              int qualify, CString& out) const;
    // The same, with each sub-query held as one leaf of text written as its
    // parse would be; 0 (out empty) when one does not parse.
    int WriteWithSubQueriesParsed(const DulAbstractSyntaxTree* tree, const CObArray& columns,
                                  ColumnNameFormat format, int qualify, CString& out) const;
    // As WriteWithColumnNames, with each sub-query held as one leaf left out:
    // `apart` gets the leaf and the length of `out` where its text belongs. 0
    // (out empty) when the tree is such a leaf or one comes before any text.
    int WriteWithSubQueriesApart(const DulAbstractSyntaxTree* tree, const CObArray& columns,
                                 ColumnNameFormat format, int qualify,
                                 std::vector<std::pair<int, const DulAbstractSyntaxTree*>>& apart,
                                 CString& out) const;
    // Wraps columns with display decimals so that the host divides them:
    // DECIMAL(T.AMT/100,7,2); 0 when a column does not validate.
    virtual int ResolveDisplayDecimals(DulAbstractSyntaxTree* tree, const DulFromClause* from,
                                       DulSqlError& error) const;
    // Puts `text`, parsed at `entry`, in the place of `node` (the object's
    // root included) and points `node` at it; a text that does not parse
    // changes nothing and leaves the parser's error.
    virtual DulSqlError* ReplaceTextA(DulAbstractSyntaxTree*& node, const CString& text, int entry);
    // 1 when `tree` (with its right peers) holds a set function, or one of
    // its column names has one above it below `stop`; `found` is that set
    // function, else null.
    int IsInSetFunction(const DulAbstractSyntaxTree* tree, const DulAbstractSyntaxTree* stop,
                        const DulAbstractSyntaxTree*& found) const;
    // The data source of the name, or of the statement's first reference;
    // 0 with 22081 when there is none.
    int GetDataSourceObject(const CString& name, DulDataSource*& source, DulSqlError& error) const;
    int GetDataSourceObject(const DulSelectStatement* statement, DulDataSource*& source, DulSqlError& error) const;

    // Literals in the tree (DulSqlObjectLiterals.cpp, DulSqlObjectLiteralConvert.cpp,
    // DulSqlObjectLiteralValidate.cpp). Text forms: a text counts as quoted only
    // when it is one whole literal, so nothing after its closing apostrophe
    // can reach the statement.
    int QuoteLiteral(CString& text) const;
    int UnquoteLiteral(CString& text) const;
    static void QuoteName(CString& name, char quote);
    // Tree forms on a literal leaf; `node` may move to the leaf that replaces it.
    int QuoteLiteral(DulAbstractSyntaxTree*& node) const;
    int UnquoteLiteral(DulAbstractSyntaxTree*& node) const;
    // A date (3), time (4) or timestamp (5) literal into the ODBC form or the
    // user's regional form, quoted; 1 on success, else 0 with `error` set.
    int ConvertLiteralToODBC(DulEditMask::Type type, const CString& in, CString& out, DulSqlError& error,
                             short scale, long precision) const;
    int ConvertLiteralToWinIni(DulEditMask::Type type, const CString& in, CString& out, DulSqlError& error,
                               short scale, long precision) const;
    int ConvertLiteral(DulEditMask::Type type, const CString& in, CString& out, DulSqlError& error,
                       LiteralFormat format, int keep, short scale, long precision) const;
    // Each returns 1 exactly when it set an error; status 0 clears `error`.
    int SetDataError(DulData::DataErrorStatus status, const CString& text, DulSqlError& error) const;
    int SetMaskingError(DulEditMask::Status status, const CString& text, DulSqlError& error) const;
    int SetMaskManagerError(DulEditMaskManager::Status status, DulSqlError& error) const;
    void AddTimeEscapes(DulAbstractSyntaxTree*& node, CString& text, CString prefix, LiteralFormat format) const;
    // Checks the literal at or below `node` against a column of the type and
    // rewrites it in `format`; a comparison with NULL becomes IS [NOT] NULL.
    int ValidateLiteral(LiteralFormat format, DulAbstractSyntaxTree* node, SqlDataType type, short scale,
                        long precision, DulSqlError& error) const;
    // The same against a result column: its result type, scale and precision.
    int ValidateLiteral(LiteralFormat format, DulAbstractSyntaxTree* node, DulResultColumn& column,
                        DulSqlError& error) const;
    // DATE(argument, format): the argument's type fits the wrapper (22044)
    // and a column's length that of the format (22049); 0 on failure.
    int ValidateDateWrapper(DulAbstractSyntaxTree* call, DulSqlError& error, const DulFromClause* from) const;

    // Scalar functions (DulSqlObjectFunctions.cpp): ODBC function escapes for
    // run time, and the literal arguments of date, time and numeric functions.
    static int RequiresOdbcFunctionEscapes(const DulAbstractSyntaxTree* name);
    static void ApplyOdbcFunctionEscapes(DulAbstractSyntaxTree* tree);
    // 1 when `error` holds no error at the end; the first failure stays.
    // With a FROM clause the DATE wrapper over a column is checked too.
    virtual int ValidateFunctions(DulAbstractSyntaxTree* tree, DulSqlError& error, LiteralFormat format,
                                  const DulFromClause* from = nullptr);
    virtual DulSqlError* ValidateFunctions(LiteralFormat format, const DulFromClause* from = nullptr);
    // The same checks and rewrites for a tree that is only being written and
    // whose error is dropped: `error` does not get the tree's text.
    int WriteFunctions(DulAbstractSyntaxTree* tree, DulSqlError& error, LiteralFormat format,
                       const DulFromClause* from = nullptr);

    // The words text generation uses, each as a new string.
    static CString SqlBlank();
    static CString SqlComma();
    static CString SqlLeftParen();
    static CString SqlRightParen();
    static CString SqlEditCodeY();
    static CString SqlNameSeparator();
    static CString SqlUnderScore();
    static CString SqlQuote();
    static CString SqlNotInSqlAlias();
    static CString SqlAnd();
    static CString SqlOr();
    static CString SqlNot();
    static CString SqlDistinct();
    static CString SqlNull();
    static CString SqlSelect();
    static CString SqlFrom();
    static CString SqlWhere();
    static CString SqlGroupBy();
    static CString SqlHaving();
    static CString SqlOrderBy();

    // Grammar entries passed to the parser to say what the text must form.
    static const int kParseTreeEntry = 430;
    static const int kSqlStatementEntry = 429;
    static const int kSelectEntry = 428;
    static const int kSubQueryEntry = 427;
    static const int kSelectListEntry = 426;
    static const int kSelectItemEntry = 425;
    static const int kFromClauseEntry = 424;
    static const int kTableAliasEntry = 423;
    static const int kTableNameEntry = 422;
    static const int kWhereClauseEntry = 421;
    static const int kHavingClauseEntry = 420;
    static const int kSearchConditionEntry = 419;
    static const int kPredicateEntry = 418;
    static const int kComparePredicateEntry = 417;
    static const int kValueListEntry = 416;
    static const int kGroupByClauseEntry = 415;
    static const int kColumnSeriesEntry = 414;
    static const int kOrderByClauseEntry = 413;
    static const int kSortListEntry = 412;
    static const int kSortSpecEntry = 411;
    static const int kColumnRefEntry = 410;
    static const int kLiteralEntry = 409;
    // Entry 408 parses a variable; it has no constant.
    static const int kCaseValue = 407;
    static const int kWhenClauseSimple = 406;
    static const int kWhenClauseSearched = 405;
    static const int kThenClause = 404;
    static const int kElseClause = 403;

protected:
    DulSqlError* SetText(const CString& text, int entry);

    static DulSqlParser* fParser;

private:
    int CheckLiteral(LiteralFormat format, DulAbstractSyntaxTree* leaf, bool escaped, SqlDataType type, short scale,
                     long precision, DulSqlError& error) const;
    int ValidateTimeLiteral(LiteralFormat format, DulAbstractSyntaxTree* leaf, bool escaped, SqlDataType type,
                            short scale, long precision, DulSqlError& error) const;
    int WriteTimeLiteral(LiteralFormat format, DulAbstractSyntaxTree*& leaf, bool escaped, DulEditMask::Type type,
                         const CString& text, short scale, long precision, DulSqlError& error) const;
    int RewriteNullComparison(DulAbstractSyntaxTree* leaf, DulSqlError& error) const;
    int ReparseNullPredicate(DulAbstractSyntaxTree* comparison, const char* test, DulSqlError& error) const;
    int CheckFunctionCalls(DulAbstractSyntaxTree* tree, DulSqlError& error, LiteralFormat format,
                           const DulFromClause* from);
    void ValidateFunctionCall(DulAbstractSyntaxTree* call, DulSqlError& error, LiteralFormat format) const;
    int ConvertFunctionLiteral(DulAbstractSyntaxTree* literal, DulEditMask::Type type, LiteralFormat format,
                               DulSqlError& error) const;
    static int RunParser(const char* text, int length, DulAbstractSyntaxTree*& tree, int entry);
    // The sub-queries a tree's root stands for itself, which stay whole: the
    // root's own, or the first member of a statement.
    static int OwnSubQueries(const DulAbstractSyntaxTree* tree);
    // The references of a collapsed sub-query's text, parsed for them.
    int VerifySubQueryVariables(const CString& text, CObArray& created, DulDataSource* source,
                                DulSqlError& error) const;


    DulAbstractSyntaxTree* fTree = nullptr;
    DulVariableManager* fGlobalVariables = nullptr;
    DulVariableManager* fLocalVariables = nullptr;
    DulDataSourceManager* fDataSources = nullptr;
    // Held in the object, not beside it: one allocation less per object.
    mutable DulSqlError fError;
    int fVariablesAllowed = 1;
    int fUnionAllowed = 1;
    int fOrderByAllowed = 1;
};
