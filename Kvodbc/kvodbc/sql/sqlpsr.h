// SqlPsr: the driver's parser front end. It parses an SQL text into one tree
// per statement, runs the translation passes (escapes and functions while
// parsing, then query clauses, names and dates), parses the rebuilt text
// again (a plain statement's tree is reshaped as that parse would build it),
// and hands out the statement kinds, the host text, the parameter count and
// the serialised tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Ast;
class SqlPsr;

// The catalog's statement rewriting plugs in here: the connection installs
// it when the host has the server product's catalog.
class SqlStatementHook {
public:
    virtual ~SqlStatementHook() = default;
    // The gate and name resolution of one statement; returns the error state
    // (0, or 4 when the statement is refused).
    virtual int checkStatement(SqlPsr& front, Ast* statement) = 0;
    // Quotes names that need it, after the rewriting parse.
    virtual void quoteSpecialNames(SqlPsr& front, Ast* statements) = 0;
};

class SqlPsr {
public:
    explicit SqlPsr(int mode = 0);
    ~SqlPsr();
    SqlPsr(const SqlPsr&) = delete;
    SqlPsr& operator=(const SqlPsr&) = delete;

    SqlPsr& operator=(const char* text);
    int setBuffer(const char* text, int length);

    int numStmts() const;
    Ast* getStmt(int n) const;
    int getStmtType(int n) const;
    Ast* removeStmt(int n);

    int parseStatement(const char* text, int length, Ast** tree);
    int parseClause(int start, const char* text, int length, Ast** tree);

    int getBuffSQL(char* buffer, int size) const;
    int getNativeSql(char* buffer, int size);
    const char* getErrorText() const;
    int errorState() const { return errorState_; }
    int parameterCount() const { return parameterCount_; }

    // Settings the statement and the connection copy in.
    void setYearWindow(bool enabled, int pivot);
    void setZeroDateConversion(int mode);
    void setHostLevel402(bool on) { hostLevel402_ = on; }
    void setFetchOnly(bool on) { fetchOnly_ = on; }
    void setParenthesise(bool on) { parenthesise_ = on; }
    void setOptimizeRows(int rows) { optimizeRows_ = rows; }
    void setDefaultCollection(const std::string& name) { defaultCollection_ = name; }
    void setCatalogControls(bool on) { catalogControls_ = on; }
    void setUpdatesAllowed(bool on) { updatesAllowed_ = on; }
    void setOwner(void* statement) { owner_ = statement; }
    void setStatementHook(SqlStatementHook* hook) { hook_ = hook; }
    // Runs the rewriting parse even where the translated tree settles
    // without it (the tests compare the two).
    void setAlwaysReparse(bool on) { alwaysReparse_ = on; }

    int mode() const { return mode_; }
    bool catalogControls() const { return catalogControls_; }
    bool updatesAllowed() const { return updatesAllowed_; }
    void* owner() const { return owner_; }
    const std::string& yearWindow() const { return yearWindow_; }
    const std::string& century() const { return century_; }
    int zeroDateMode() const { return zeroDateMode_; }
    bool hostLevel402() const { return hostLevel402_; }

    // Normalises a date, time or timestamp literal of a parameter buffer.
    int rewriteDateLiterals(char* buffer, int length, int size);

    // Legacy entry of the shared parser: nothing to create, as every parse
    // has its own lexer and grammar; kept for callers that check it.
    static int alloc() { return 0; }

    // Longest text a statement may have after translation: offsets in the
    // serialised tree are 16-bit signed.
    static constexpr int kMaxStatementText = 32767;

private:
    void fullParse(const char* text, int length);
    int statementParse(const char* text, int length, Ast** tree);
    void outOfMemory();
    bool passesFailed();
    int rawParse(int start, const char* text, int length, Ast** tree, bool rewrite);
    int rewritingParse(int start, Ast** tree);
    bool settledWithoutParse(int start, Ast** tree);
    struct StatementNodes;
    static StatementNodes statementNodes(Ast* statement);
    void translateStatement(Ast* statement);
    void addQueryClauses(Ast* statement);
    void qualifyNames(Ast* statement);
    bool withinLengthLimit();
    void clear();

    int errorState_ = 0;
    bool fetchOnly_ = true;
    std::string defaultCollection_;
    int mode_ = 0;
    int16_t parameterCount_ = 0;
    int optimizeRows_ = 0;
    Ast* statements_ = nullptr;
    bool catalogControls_ = false;
    bool updatesAllowed_ = true;
    bool parenthesise_ = true;
    bool hostLevel402_ = false;
    std::string yearWindow_;
    std::string century_;
    void* owner_ = nullptr;
    int zeroDateMode_ = 0;
    SqlStatementHook* hook_ = nullptr;
    std::string errorText_;
    int rebuiltLength_ = 0;
    bool escapeRead_ = false;
    bool joinsReshaped_ = false;
    bool alwaysReparse_ = false;
};
