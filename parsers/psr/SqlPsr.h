// SqlPsr: the parser facade for the SQL of stored definitions. It parses a
// text into a statement list, hands out statements and rebuilt text, and
// lists or rewrites the library, table and database names of the first
// statement's table references. All facades of a process share one set of
// parser objects under one lock; they are made on the first parse and freed
// with the last facade.
#pragma once

#include "Ast.h"
#include "RxpsrExport.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

class RXPSR_EXPORT SqlPsr {
public:
    static constexpr int kMessageSize = 512;

    SqlPsr();
    explicit SqlPsr(const char* text);
    ~SqlPsr();
    // Deep copies: each facade owns its own tree.
    SqlPsr(const SqlPsr& other);
    SqlPsr& operator=(const SqlPsr& other);

    SqlPsr& operator=(const char* text);
    void setBuffer(const char* text, unsigned len);

    int inError() const { return error_ != 0; }
    int getError() const { return error_; }
    short numParams() const { return params_; }
    void numParams(short params) { params_ = params; }

    int numStmts() const;
    Ast* getStmt(int i) const;
    int getStmtType(int i) const;
    Ast* removeStmt(int i);

    // 0 with the tree handed to the caller; 1 the parser objects could not
    // be made; 2 empty text or syntax error.
    int parseSqlTxt(const char* text, unsigned len, Ast*& out);
    int parseExpression(const char* text, unsigned len, Ast*& out);
    int parseWhereClause(const char* text, unsigned len, Ast*& out);
    int parseSearchCondition(const char* text, unsigned len, Ast*& out);
    int parseSelectClause(const char* text, unsigned len, Ast*& out);

    int parseAndListLibraries(const CString& sql, CStringArray& libraries);
    int parseAndListTableReferences(const CString& sql, CStringArray& libraries, CStringArray& tables);
    int parseAndListTableReferences(const CString& sql, CStringArray& libraries, CStringArray& tables,
                                    CStringArray& databases);
    int parseAndUpdateLibraries(const CString& sql, const CString& oldLibrary, const CString& newLibrary,
                                CString& result);
    int parseAndUpdateLibraries(const CString& sql, CStringArray& oldLibraries, CStringArray& newLibraries,
                                CString& result);
    int parseAndUpdateLibraries(const CString& sql, CStringArray& oldDatabases, CStringArray& oldLibraries,
                                CStringArray& newDatabases, CStringArray& newLibraries, CString& result);
    int parseAndUpdateTableReferences(const CString& sql, CStringArray& oldLibraries, CStringArray& oldTables,
                                      CStringArray& newLibraries, CStringArray& newTables, CString& result);
    int parseAndUpdateTableReferences(const CString& sql, CStringArray& oldDatabases, CStringArray& oldLibraries,
                                      CStringArray& oldTables, CStringArray& newDatabases,
                                      CStringArray& newLibraries, CStringArray& newTables, CString& result);
    // Each reference takes the non-empty new parts of the first entry naming
    // it as it stood (database and library, and the table when `tables`):
    // it is changed once, so a name one entry gives is not mapped again by
    // another, and a part the reference lacks is not added.
    int parseAndRemapReferences(const CString& sql, const CStringArray& oldDatabases,
                                const CStringArray& oldLibraries, const CStringArray& oldTables,
                                const CStringArray& newDatabases, const CStringArray& newLibraries,
                                const CStringArray& newTables, bool tables, CString& result);

    int getBuffStrLen() const;
    int getBuffSQL(char* buf, int size) const;
    int getBuffSqlSyntax(char* buf, int size);
    // The token of the process's most recent syntax error; the text is this
    // facade's copy, valid until its next call here.
    const char* yy_get_syntax_error_message();

private:
    void init();
    void parse(const char* text, unsigned len);
    int parseProduction(int start, const char* text, unsigned len, Ast*& out);
    // The first statement of `sql`, kept by the facade until another text is
    // asked for: a listing and a rewrite of one text parse it once.
    int firstStatement(const CString& sql, const Ast*& statement);
    // The same statement handed to the caller, who may change it.
    int takeFirstStatement(const CString& sql, Ast*& statement);
    static int alloc();

    int error_ = 0;
    short params_ = 0;
    Ast* root_ = nullptr;
    char message_[kMessageSize] = {};
    CString lastSql_;
    Ast* lastStatement_ = nullptr;
};
