// SqlPsr: facade lifecycle, the shared parser objects and statement text.
#include "SqlPsr.h"

#include "PsrNodeCodes.h"
#include "StoredSqlParser.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

// The one set of parser objects of the process and the lock every parse
// holds while it uses them.
struct SharedParser {
    // Guards both fields below. It is not recursive, so a method holding it must not call alloc,
    // init or parseProduction.
    std::mutex lock;
    // Number of live facades. Each constructor adds one through init and the destructor takes one
    // off.
    int facades = 0;
    std::unique_ptr<rxpsr::StoredSqlParser> parser;
};

SharedParser& Shared()
{
    // Made on first use, which the language keeps to a single thread, so facades built during
    // static initialisation find it ready.
    static SharedParser shared;
    return shared;
}

} // namespace

SqlPsr::SqlPsr()
{
    init();
}

SqlPsr::SqlPsr(const char* text)
{
    init();
    parse(text, text ? static_cast<unsigned>(std::strlen(text)) : 0);
}

SqlPsr::SqlPsr(const SqlPsr& other)
{
    // The copy has to be counted before anything else, as its destructor will lower the count like
    // that of any other facade.
    init();
    *this = other;
}

SqlPsr::~SqlPsr()
{
    // The trees belong to this facade alone, so they are freed before the lock is taken.
    delete root_;
    delete lastStatement_;
    std::lock_guard<std::mutex> guard(Shared().lock);
    if (--Shared().facades == 0)
        Shared().parser.reset();
}

SqlPsr& SqlPsr::operator=(const SqlPsr& other)
{
    // Without this test, self-assignment would free the tree it is about to copy.
    if (this == &other)
        return *this;
    delete root_;
    root_ = other.root_ ? new Ast(*other.root_) : nullptr;
    // The kept statement, its text and the message buffer are not copied; the new facade parses
    // for itself when asked for a first statement.
    error_ = other.error_;
    params_ = other.params_;
    return *this;
}

void SqlPsr::init()
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    ++Shared().facades;
}

SqlPsr& SqlPsr::operator=(const char* text)
{
    parse(text, text ? static_cast<unsigned>(std::strlen(text)) : 0);
    return *this;
}

void SqlPsr::setBuffer(const char* text, unsigned len)
{
    parse(text, len);
}

void SqlPsr::parse(const char* text, unsigned len)
{
    params_ = 0;
    delete root_;
    root_ = nullptr;
    error_ = parseProduction(0, text, len, root_);
}

// Builds the parser on first need and returns 1 if memory runs out, so a later call can try again.
// It releases the lock on return.
int SqlPsr::alloc()
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    if (!Shared().parser) {
        try {
            Shared().parser = std::make_unique<rxpsr::StoredSqlParser>();
        } catch (const std::bad_alloc&) {
            return 1;
        }
    }
    return 0;
}

int SqlPsr::parseProduction(int start, const char* text, unsigned len, Ast*& out)
{
    out = nullptr;
    if (!text || len == 0)
        return 2;
    if (alloc() != 0)
        return 1;
    // The lock was free for a moment after alloc, but the parser cannot vanish: this facade is
    // counted, and only the last one to go frees it.
    std::lock_guard<std::mutex> guard(Shared().lock);
    return Shared().parser->Parse(start, text, len, out);
}

int SqlPsr::numStmts() const
{
    return error_ || !root_ ? 0 : root_->numNodes();
}

Ast* SqlPsr::getStmt(int i) const
{
    return error_ || !root_ ? nullptr : root_->getNode(i);
}

int SqlPsr::getStmtType(int i) const
{
    Ast* statement = getStmt(i);
    return statement ? statement->getType() : 0;
}

// The caller owns the returned statement, and later statements move down one position.
Ast* SqlPsr::removeStmt(int i)
{
    return error_ || !root_ ? nullptr : root_->removeNode(i);
}

int SqlPsr::parseSqlTxt(const char* text, unsigned len, Ast*& out)
{
    Ast* list = nullptr;
    const int result = parseProduction(0, text, len, list);
    // removeNode cuts the first statement loose, so deleting the list frees only the list node and
    // the remaining statements.
    out = result == 0 ? list->removeNode(0) : nullptr;
    delete list;
    return result;
}

int SqlPsr::parseExpression(const char* text, unsigned len, Ast*& out)
{
    return parseProduction(543, text, len, out);
}

int SqlPsr::parseWhereClause(const char* text, unsigned len, Ast*& out)
{
    return parseProduction(540, text, len, out);
}

int SqlPsr::parseSearchCondition(const char* text, unsigned len, Ast*& out)
{
    return parseProduction(539, text, len, out);
}

int SqlPsr::parseSelectClause(const char* text, unsigned len, Ast*& out)
{
    return parseProduction(541, text, len, out);
}

int SqlPsr::firstStatement(const CString& sql, const Ast*& statement)
{
    // Compares lengths and then bytes, so a null character within the text does not end the
    // comparison early.
    const bool same = lastStatement_ && lastSql_.GetLength() == sql.GetLength() &&
                      std::memcmp(static_cast<const char*>(lastSql_), static_cast<const char*>(sql),
                                  static_cast<size_t>(sql.GetLength())) == 0;
    if (!same) {
        delete lastStatement_;
        lastStatement_ = nullptr;
        const int result =
            parseSqlTxt(static_cast<const char*>(sql), static_cast<unsigned>(sql.GetLength()), lastStatement_);
        if (result != 0) {
            statement = nullptr;
            return result;
        }
        // Recorded only after success. After a failure lastStatement_ is null, so the same text is
        // parsed again next time.
        lastSql_ = sql;
    }
    statement = lastStatement_;
    return 0;
}

int SqlPsr::takeFirstStatement(const CString& sql, Ast*& statement)
{
    const Ast* kept = nullptr;
    const int result = firstStatement(sql, kept);
    statement = lastStatement_;
    // Giving up the pointer keeps the caller's edits out of the kept copy; the next request for
    // this text parses it afresh. On failure the pointer is already null, so the caller gets null.
    lastStatement_ = nullptr;
    return result;
}

int SqlPsr::getBuffStrLen() const
{
    const int count = numStmts();
    int length = 0;
    // One character is added for each ';' between statements: lengths 10 and 20 give 31. The
    // terminator is not included.
    for (int i = 0; i < count; ++i)
        length += getStmt(i)->getStrLen() + (i > 0);
    return length;
}

int SqlPsr::getBuffSQL(char* buf, int size) const
{
    // A null buffer asks for the length; the buffer then needs one character more for the
    // terminator.
    if (!buf)
        return getBuffStrLen();
    if (size <= 0)
        return 0;
    buf[0] = '\0';
    const int count = numStmts();
    int length = 0;
    for (int i = 0; i < count && length < size - 1; ++i) {
        Ast* statement = getStmt(i);
        const int separator = i > 0;
        // With statements of 10 and 20 characters, size 32 takes both. Size 31 takes only the
        // first and returns 10, since 10 + 1 + 20 exceeds 30.
        if (length + separator + statement->getStrLen() > size - 1)
            break; // a statement is written whole or not at all
        if (separator)
            buf[length] = ';';
        length += separator;
        length += statement->getStr(buf + length, size - length);
    }
    return length;
}

// Rewrites the tree itself, so later calls to getBuffSQL also give the dotted form, even if this
// call only asked for the length.
int SqlPsr::getBuffSqlSyntax(char* buf, int size)
{
    const int count = numStmts();
    for (int i = 0; i < count; ++i) {
        Ast* statement = getStmt(i);
        for (int k = 0; Ast* name = statement->findRef(rxpsr::QualifiedNameNode, k); ++k) {
            // //T has a slash as its library part and no SQL-naming form.
            if (name->getChildType(0) == rxpsr::SlashLeaf)
                continue;
            // Separators sit at odd positions: DB/LIB/T has slashes at 1 and 3 and becomes
            // DB.LIB.T.
            for (int part = 1; part < name->numNodes(); part += 2) {
                if (name->getChildType(part) != rxpsr::SlashLeaf)
                    continue;
                name->setChildSym(part, ".", 1, rxpsr::PeriodLeaf, 0);
                // Removes the blank a special library value kept after a slash; after a period it
                // no longer risks opening a comment.
                name->setChildSpace(part + 1, 0);
            }
        }
    }
    return getBuffSQL(buf, size);
}

const char* SqlPsr::yy_get_syntax_error_message()
{
    std::lock_guard<std::mutex> guard(Shared().lock);
    const char* text = Shared().parser ? Shared().parser->Message() : "";
    // Copied while the lock is held, because another facade's parse may change the shared message.
    rxpsr::CopyCut(message_, kMessageSize, text, static_cast<int>(std::strlen(text)));
    return message_;
}
