// DulSqlParser: turns SQL text into syntax trees, keeps the statement list of
// the last text it was given, rewrites it in a few fixed ways and gives it back
// as text. All instances share one set of grammar objects (one parse at a
// time, on one thread).
#pragma once

#include "KvsqlExport.h"
#include "DulAbstractSyntaxTree.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace kvsql {
class ParseMemo;
}

// Recorded and reported only; the grammar does not depend on it.
enum SqlDialect : std::int32_t {};

class KVSQL_EXPORT DulSqlParser {
public:
    explicit DulSqlParser(SqlDialect dialect = SqlDialect(1));
    DulSqlParser(const char* text, SqlDialect dialect);
    DulSqlParser(const DulSqlParser&) = delete;
    DulSqlParser& operator=(const DulSqlParser&) = delete;
    // Parses `text` as the new statement list.
    DulSqlParser& operator=(const char* text);
    virtual ~DulSqlParser();

    // Parses `length` characters at grammar entry `entry` (403 to 430) and
    // hands the tree to the caller. Returns 0 with `tree` set, 2 on a syntax
    // error (or a text longer than 65535 characters), 1 when the grammar
    // objects are missing. The statement list is not touched. A text parsed
    // before at the same entry gives a copy of the tree that parse made.
    virtual int ParseSqlText(const char* text, int length, DulAbstractSyntaxTree*& tree, int entry);
    // At least as many as the sub-query nodes of the tree the last successful
    // ParseSqlText gave, as parsed: a caller looking for them can skip a tree
    // where this says there are none.
    int LastSubQueries() const { return m_lastSubQueries; }
    virtual int InError() const { return m_status != 0; }
    virtual int GetError() const { return m_status; }
    virtual void SetDialect(SqlDialect dialect);
    virtual SqlDialect GetDialect() const { return m_dialect; }
    virtual void SetCurrentLibrary(const char* library);
    virtual void SetCursor(const CString& name);
    virtual void SetCursor(const char* name, int length);
    virtual int GetCursor(CString& name);
    // Copies the cursor name without a NUL, at most `capacity` characters.
    virtual int GetCursor(char* out, int capacity);
    virtual void SetForceForFetchOnly(int force);
    virtual int ForcesForFetchOnly() const { return m_forceForFetchOnly; }
    virtual int GetNumberOfStatements() const;
    virtual int GetNumberOfParameterMarkers() const { return m_parameterMarkers; }
    virtual int GetStatementType(int index) const;
    virtual DulAbstractSyntaxTree* GetStatement(int index) const;
    virtual DulAbstractSyntaxTree* RemoveStatement(int index);
    virtual int GetTransformedTextLength() const;
    // Writes the statements separated by semicolons, NUL-terminated, at most
    // capacity - 1 characters; with `out` null only counts.
    virtual int GetTransformedText(char* out, int capacity) const;

    // Copies the last syntax error's text (at most 512 characters with the
    // NUL) into `out`.
    void ErrorMessage(char* out) const;
    static int IsKeyWord(const char* word, int length, int kind);
    // Creates the missing shared grammar objects; 0 when all exist.
    static int Allocate();

    // Applies the statement transforms to the current list again.
    void FinalizeTransforms();

private:
    void Parse(const char* text, int length);
    // Runs the grammar over the text; false on a syntax error or no memory.
    static bool RunGrammar(const char* text, int length, DulAbstractSyntaxTree*& tree, int entry);
    DulAbstractSyntaxTree* Remembered(const char* text, int length, int entry, int& subQueries);
    void Remember(const char* text, int length, int entry, const DulAbstractSyntaxTree& tree, int subQueries);
    static constexpr int kUnknownSubQueries = std::numeric_limits<int>::max();
    void ForgetParses();
    void TransformSelect(DulAbstractSyntaxTree* statement);
    void SetCreateLibrary(DulAbstractSyntaxTree* statement);
    void Initialize(SqlDialect dialect);
    void ApplyStatementTransforms();
    void QualifyName(DulAbstractSyntaxTree* name);
    DulAbstractSyntaxTree* FindCursorName() const;

    std::int32_t m_status = 0;
    std::int32_t m_forceForFetchOnly = 1;
    CString m_currentLibrary;
    SqlDialect m_dialect = SqlDialect(1);
    std::int16_t m_parameterMarkers = 0;
    int m_lastSubQueries = kUnknownSubQueries;
    DulAbstractSyntaxTree* m_statements = nullptr;
    // Trees of recent successful ParseSqlText calls; emptied when a setting changes.
    std::unique_ptr<kvsql::ParseMemo> m_memo;
};
