/*
 * Parses SQL text into a statement tree and then edits that tree: it counts parameter markers,
 * completes SELECT statements and qualifies created names with the current library. Text passes
 * through ParseSqlText, which first asks the object's own memo and otherwise runs the grammar. The
 * buffer and parser are shared by all instances through the globals below, while the tree,
 * settings and status belong to each object. Status 1 means the shared objects could not be made,
 * 2 that the text was refused or failed to parse, 0 success.
 */
#include "DulSqlParser.h"

#include "DulGrammarCodes.h"
#include "DulParserBase.h"
#include "DulParserMessages.h"
#include "KvlMemBuffer.h"
#include "ParseMemo.h"
#include "SqlKeywords.h"

#include <mfc/CException.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

using Node = DulAbstractSyntaxTree;

// The grammar objects every DulSqlParser of the process shares; they live
// while at least one parser does. The keyword table lives in SqlKeywords.
KvlMemBuffer* g_buffer = nullptr;
// Being shared, it holds the message of the latest failed parse by whichever DulSqlParser made it.
DulParserBase* g_parser = nullptr;
int g_instances = 0;

} // namespace

// The memo must exist before Initialize runs, because the setters called there clear it. Should
// make_unique throw, the instance count has not yet been raised, which matters as no destructor
// will lower it.
DulSqlParser::DulSqlParser(SqlDialect dialect) : m_memo(std::make_unique<kvsql::ParseMemo>())
{
    ++g_instances;
    Initialize(dialect);
}

DulSqlParser::DulSqlParser(const char* text, SqlDialect dialect) : m_memo(std::make_unique<kvsql::ParseMemo>())
{
    ++g_instances;
    Initialize(dialect);
    Parse(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

DulSqlParser& DulSqlParser::operator=(const char* text)
{
    delete m_statements;
    m_statements = nullptr;
    Parse(text, text ? static_cast<int>(std::strlen(text)) : 0);
    return *this;
}

DulSqlParser::~DulSqlParser()
{
    // The tree and the memo go before the shared parser, since nodes made during a parse come from
    // the arena that parser owns.
    delete m_statements;
    m_memo.reset();
    if (--g_instances == 0) {
        delete g_parser;
        g_parser = nullptr;
        delete g_buffer;
        g_buffer = nullptr;
    }
}

void DulSqlParser::Initialize(SqlDialect dialect)
{
    m_currentLibrary.Empty();
    m_statements = nullptr;
    m_parameterMarkers = 0;
    SetForceForFetchOnly(1);
    SetDialect(dialect);
    m_status = Allocate();
}

// Creates only what is missing, so later instances reuse the first one's objects. If the parser
// cannot be made, the buffer stays for the next attempt or for the last destructor.
int DulSqlParser::Allocate()
{
    try {
        if (!g_buffer)
            g_buffer = new KvlMemBuffer;
        if (!g_parser)
            g_parser = new DulParserBase;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int DulSqlParser::ParseSqlText(const char* text, int length, DulAbstractSyntaxTree*& tree, int entry)
{
    tree = nullptr;
    // Set before any return, so a refused or failed parse leaves the count unknown and not that of
    // an earlier text.
    m_lastSubQueries = kUnknownSubQueries;
    // Status 1 is sticky here: each further call returns it without parsing. Status 2 does not
    // block the next text.
    if (m_status == 1 || !g_parser || !g_buffer)
        return m_status = 1;
    // A length of 65535 is still parsed; 65536 is refused with its own message.
    if (length > DulParserMessages::kLongestText) {
        // Never cut a long text into a shorter statement.
        g_parser->SetMessage(DulParserMessages::kTextTooLong);
        return m_status = 2;
    }
    if (!text || length < 0) {
        text = "";
        length = 0;
    }
    // A tree given again leaves the parser as that parse left it: no message
    // changes on success, and the lexer's buffer is empty between parses.
    int subQueries = kUnknownSubQueries;
    if ((tree = Remembered(text, length, entry, subQueries)) != nullptr) {
        m_lastSubQueries = subQueries;
        return m_status = 0;
    }
    if (!RunGrammar(text, length, tree, entry))
        return m_status = 2;
    m_lastSubQueries = g_parser->SubQueries();
    // Kept before Parse applies the transforms, so a remembered tree is the plain grammar result
    // and goes through them again under the current settings.
    Remember(text, length, entry, *tree, m_lastSubQueries);
    return m_status = 0;
}

bool DulSqlParser::RunGrammar(const char* text, int length, DulAbstractSyntaxTree*& tree, int entry)
{
    bool parsed = false;
    try {
        g_buffer->yy_buf_set_(text, length);
        parsed = g_parser->Parse(*g_buffer, entry, tree);
    } catch (const std::bad_alloc&) {
        tree = nullptr;
        g_parser->yy_psr_err();
    } catch (CMemoryException*) {
        // The class library's static out-of-memory exception; not deleted.
        tree = nullptr;
        g_parser->yy_psr_err();
    }
    // Both memory failures fall through to this line, so the buffer is reset after them as well as
    // after a normal return.
    g_buffer->yy_file_rewind();
    return parsed;
}

DulAbstractSyntaxTree* DulSqlParser::Remembered(const char* text, int length, int entry, int& subQueries)
{
    try {
        return m_memo->Find(text, length, entry, subQueries);
    } catch (const std::bad_alloc&) {
    } catch (CMemoryException*) {
    }
    return nullptr; // without memory for a copy, the text is parsed
}

void DulSqlParser::Remember(const char* text, int length, int entry, const DulAbstractSyntaxTree& tree,
                           int subQueries)
{
    try {
        m_memo->Keep(text, length, entry, tree, subQueries);
    } catch (const std::bad_alloc&) {
        // The tree is simply not kept.
    } catch (CMemoryException*) {
    }
}

void DulSqlParser::ForgetParses()
{
    m_memo->Clear();
}

void DulSqlParser::Parse(const char* text, int length)
{
    delete m_statements;
    m_statements = nullptr;
    m_parameterMarkers = 0;
    if (ParseSqlText(text, length, m_statements, DulGrammar::ParseTree) == 0)
        ApplyStatementTransforms();
}

// Can be repeated on the same tree: the marker count starts afresh, a SELECT that has the clause
// or was retyped is passed over, and a name already qualified has more than one child.
void DulSqlParser::FinalizeTransforms()
{
    m_status = 0;
    ApplyStatementTransforms();
}

void DulSqlParser::ApplyStatementTransforms()
{
    if (!m_statements)
        return;
    // Counts markers in the whole tree; the loop then adds one per prepared-marker statement. Two
    // markers and one such statement give 3.
    m_parameterMarkers = static_cast<std::int16_t>(m_statements->GetNumberOfReferences(DulGrammar::ParameterMarker));
    for (int i = 0; Node* statement = m_statements->GetChildNode(i); ++i) {
        switch (statement->GetType()) {
        case DulGrammar::PreparedMarkerStatement:
            ++m_parameterMarkers;
            break;
        case DulGrammar::Select:
            TransformSelect(statement);
            break;
        case DulGrammar::CreateViewStatement:
        case DulGrammar::CreateTableStatement:
        case DulGrammar::CreateIndexStatement:
            SetCreateLibrary(statement);
            break;
        default:
            break;
        }
    }
}

void DulSqlParser::TransformSelect(DulAbstractSyntaxTree* statement)
{
    // A SELECT that already carries the clause keeps both its type and its text, whatever the
    // setting.
    if (statement->FindReference(DulGrammar::FetchOnlyClause, 0))
        return;
    if (m_forceForFetchOnly == 1) {
        static const char clause[] = "FOR FETCH ONLY";
        try {
            // The size of the array includes the NUL, so 15 - 1 passes the 14 characters; the
            // child count as index appends the clause at the end.
            statement->InsertNode(new Node(DulGrammar::FetchOnlyClause, clause, sizeof clause - 1, 1),
                                  statement->GetNumberOfChildNodes());
        } catch (const std::bad_alloc&) {
            // The clause is simply not added.
        } catch (CMemoryException*) {
        }
    } else {
        statement->SetType(DulGrammar::UpdatableSelect);
    }
}

void DulSqlParser::SetCreateLibrary(DulAbstractSyntaxTree* statement)
{
    if (m_currentLibrary.IsEmpty())
        return;
    Node* first = statement->FindReference(DulGrammar::QualifiedTableName, 0);
    // Only CREATE INDEX has its second qualified name completed too; index 1 asks for the second
    // match, and QualifyName accepts null when there is none.
    Node* second = statement->GetType() == DulGrammar::CreateIndexStatement
                       ? statement->FindReference(DulGrammar::QualifiedTableName, 1)
                       : nullptr;
    QualifyName(first);
    QualifyName(second);
}

void DulSqlParser::QualifyName(DulAbstractSyntaxTree* name)
{
    if (!name || name->GetNumberOfChildNodes() != 1)
        return;
    try {
        // Both nodes are made before the tree is touched, so running out of memory here leaves the
        // name as it was.
        auto separator = std::make_unique<Node>(DulGrammar::SlashLeaf, "/", 1, 0);
        auto library = std::make_unique<Node>(DulGrammar::TableNamePart, m_currentLibrary, 1);
        name->SetChildSpace(0, 0);
        // Each insertion goes to the front, so the separator goes in first and the library second.
        // With library LIB, a name T becomes LIB/T, the blank now standing before LIB instead of
        // T.
        name->InsertNode(separator.release(), 0);
        name->InsertNode(library.release(), 0);
    } catch (const std::bad_alloc&) {
        // The name stays unqualified.
    } catch (CMemoryException*) {
    }
}

void DulSqlParser::SetDialect(SqlDialect dialect)
{
    m_dialect = dialect;
    // The memo looks trees up by text, length and entry, not by dialect, so a change of setting
    // empties it.
    ForgetParses();
}

void DulSqlParser::SetForceForFetchOnly(int force)
{
    m_forceForFetchOnly = force;
    ForgetParses();
}

void DulSqlParser::SetCurrentLibrary(const char* library)
{
    m_currentLibrary = library ? library : "";
    ForgetParses();
}

// Looks in the first statement only; a cursor named in a later one is not found.
DulAbstractSyntaxTree* DulSqlParser::FindCursorName() const
{
    if (!m_statements || InError())
        return nullptr;
    Node* first = m_statements->GetChildNode(0);
    return first ? first->FindReference(DulGrammar::CursorName, 0) : nullptr;
}

void DulSqlParser::SetCursor(const CString& name)
{
    if (Node* cursor = FindCursorName())
        cursor->SetSymbol(name, DulGrammar::CursorName, 1);
}

void DulSqlParser::SetCursor(const char* name, int length)
{
    SetCursor(name && length > 0 ? CString(name, length) : CString());
}

int DulSqlParser::GetCursor(CString& name)
{
    name.Empty();
    if (Node* cursor = FindCursorName())
        name = cursor->GetSymbol();
    return name.GetLength();
}

int DulSqlParser::GetCursor(char* out, int capacity)
{
    CString name;
    const int length = GetCursor(name);
    // Copies no terminating NUL. The full length is returned even when the copy is cut, so a
    // result above the capacity tells the caller that characters are missing.
    if (out && capacity > 0)
        std::memcpy(out, static_cast<const char*>(name), static_cast<size_t>(std::min(length, capacity)));
    return length;
}

int DulSqlParser::GetNumberOfStatements() const
{
    return (m_statements && !InError()) ? m_statements->GetNumberOfChildNodes() : 0;
}

DulAbstractSyntaxTree* DulSqlParser::GetStatement(int index) const
{
    return (m_statements && !InError()) ? m_statements->GetChildNode(index) : nullptr;
}

int DulSqlParser::GetStatementType(int index) const
{
    const Node* statement = GetStatement(index);
    return statement ? statement->GetType() : 0;
}

DulAbstractSyntaxTree* DulSqlParser::RemoveStatement(int index)
{
    return (m_statements && !InError()) ? m_statements->RemoveNode(index) : nullptr;
}

int DulSqlParser::GetTransformedTextLength() const
{
    const int statements = GetNumberOfStatements();
    if (statements == 0)
        return 0;
    // Adds one semicolon between neighbours: three statements need two more characters than their
    // texts.
    return m_statements->GetStringLength(0, 0) + statements - 1;
}

int DulSqlParser::GetTransformedText(char* out, int capacity) const
{
    if (out && capacity > 0)
        out[0] = '\0';
    if (!m_statements || InError())
        return 0;
    int written = 0;
    for (Node* statement = m_statements->GetFirstChild(); statement; statement = statement->GetRightPeer()) {
        const bool first = statement == m_statements->GetFirstChild();
        // Without an output buffer this only measures, counting one separator before each
        // statement but the first.
        if (!out) {
            written += statement->GetStringLength(0, 0) + (first ? 0 : 1);
            continue;
        }
        // Leaves room for the semicolon and its NUL: with capacity 10 and 8 written, they take
        // positions 8 and 9, and the next text gets a capacity of 1, enough for the NUL alone.
        if (written >= capacity - 1)
            break;
        if (!first) {
            out[written++] = ';';
            out[written] = '\0';
        }
        written += statement->GetString(out + written, capacity - written, 0, 0);
    }
    return written;
}

// The caller's buffer must hold DulParserBase::kMessageSize characters, as no capacity is passed.
void DulSqlParser::ErrorMessage(char* out) const
{
    if (!out)
        return;
    if (g_parser)
        g_parser->ErrorMessage(out);
    else
        out[0] = '\0';
}

int DulSqlParser::IsKeyWord(const char* word, int length, int)
{
    return word && kvsql::FindKeyword(word, length) ? 1 : 0;
}
