/*
 * Walks the tokens of one statement once, left to right, and notes which tables it names and where
 * a WITH clause or a condition can be put. A stack of frames, one for each open parenthesis plus
 * the outermost level, remembers whether the next name is a table's. Punctuation and keywords set
 * that expectation, and a name that meets it is recorded and clears it. The first verb outside
 * parentheses fixes the statement's kind and the role of its target. A view's body is found by a
 * separate scan that shares none of this state.
 */
#include "table_references.h"

namespace kvhost {

namespace {

// What the tokens at one depth of parentheses are in the middle of.
struct Frame {
    // Stays set after the first table, so that a comma can ask for another one.
    bool from = false;         // a FROM list or a join
    bool expectTable = false;  // the next name is a table's
    bool withList = false;     // the names of a WITH clause
};

bool endsFromList(const SqliteToken& t)
{
    for (const char* word : {"SELECT", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "WINDOW", "UNION", "EXCEPT",
                             "INTERSECT", "VALUES", "SET", "RETURNING", "ON", "USING"})
        if (t.is(word))
            return true;
    return false;
}

bool statementVerb(const SqliteToken& t)
{
    for (const char* word : {"SELECT", "VALUES", "INSERT", "REPLACE", "UPDATE", "DELETE", "CREATE"})
        if (t.is(word))
            return true;
    return false;
}

class ShapeReader {
public:
    explicit ShapeReader(const std::vector<SqliteToken>& tokens) : t_(tokens) {}

    StatementShape read()
    {
        // No tokens give 0, as one token does, so this value is no proof that a token exists.
        shape_.last = t_.empty() ? 0 : t_.size() - 1;
        for (size_t i = 0; i < t_.size() && !done_; ++i)
            step(i);
        return shape_;
    }

private:
    const std::vector<SqliteToken>& t_;
    StatementShape shape_;
    std::vector<Frame> frames_{Frame{}};
    NamedTable::Role target_ = NamedTable::Read;
    // Kept apart from the frames because the target of UPDATE T has no FROM before it; the next
    // name taken as a reference clears it.
    bool expectTarget_ = false;
    bool verbSeen_ = false;
    bool done_ = false;

    Frame& frame() { return frames_.back(); }
    bool top() const { return frames_.size() == 1; }
    bool word(size_t i, const char* w) const { return i < t_.size() && t_[i].is(w); }
    bool op(size_t i, const char* o) const { return i < t_.size() && t_[i].isOperator(o); }

    void step(size_t& i)
    {
        const SqliteToken& k = t_[i];
        if (k.kind == SqliteToken::Operator)
            return punctuation(i);
        // UPDATE OR REPLACE, INSERT OR IGNORE: the conflict clause is no name.
        if (k.is("OR") && i > 0 && (t_[i - 1].is("INSERT") || t_[i - 1].is("UPDATE"))) {
            ++i;
            return;
        }
        if (k.kind == SqliteToken::Word && keyword(i))
            return;
        // x IN LIB.T reads the table as IN (SELECT ...) would.
        const bool inTable = i > 0 && t_[i - 1].is("IN") && !op(i + 1, "(");
        if ((frame().expectTable || expectTarget_ || inTable) && (k.isName() || k.kind == SqliteToken::String))
            reference(i);
        else if (frame().withList && k.isName() && (op(i + 1, "(") || word(i + 1, "AS")))
            shape_.commonTables.insert(k.name());
    }

    void punctuation(size_t i)
    {
        const SqliteToken& k = t_[i];
        if (k.isOperator("(")) {
            Frame inner;
            // In FROM (A, B) C the inner level starts out expecting a table and its comma asks for
            // the next, while the outer level stops expecting, so C is not read as a table. In ON
            // F(X, Y) nothing is expected, so the inner comma asks for none.
            inner.from = inner.expectTable = frame().expectTable;
            frame().expectTable = false;
            frames_.push_back(inner);
        } else if (k.isOperator(")")) {
            // The outermost frame has to stay, because frame() takes the last one without a test.
            if (!top())
                frames_.pop_back();
        } else if (k.isOperator(";") && top()) {
            done_ = true;
            shape_.last = i > 0 ? i - 1 : 0;
        } else if (k.isOperator(",")) {
            // The comma of FROM A, B asks for a table; that of SELECT A, B or ORDER BY A, B does
            // not, as the list flag is off there.
            frame().expectTable = frame().from;
        } else if (k.isOperator("*") && i > 0) {
            // The token before the star decides: COUNT(*) has a parenthesis there and A * B an
            // operand, so neither counts as selecting all.
            const SqliteToken& before = t_[i - 1];
            shape_.selectsAll = shape_.selectsAll || before.isOperator(".") || before.is("SELECT") ||
                                before.is("DISTINCT") || before.is("ALL") || (before.isOperator(",") && !frame().from);
        }
    }

    // A keyword that changes what follows; false for any other word.
    bool keyword(size_t i)
    {
        const SqliteToken& k = t_[i];
        // Runs for the first verb only: the SELECT of INSERT ... SELECT, or the UPDATE in an
        // upsert's DO UPDATE, leaves the kind and the target alone.
        if (top() && !verbSeen_ && statementVerb(k))
            verb(i);
        if (k.is("WITH")) {
            frame().withList = true;
            frame().expectTable = false;
            if (top() && !verbSeen_ && i == 0) {
                shape_.joinsWith = true;
                shape_.withAt = word(1, "RECURSIVE") ? 2 : 1;
            }
            return true;
        }
        if (frame().withList && statementVerb(k))
            frame().withList = false;
        if (k.is("FROM") || k.is("JOIN")) {
            frame().from = frame().expectTable = true;
            return true;
        }
        if (k.is("INTO") && target_ == NamedTable::Inserted) {
            expectTarget_ = true;
            return true;
        }
        if (k.is("WHERE") && top() && (shape_.kind == StatementShape::Update || shape_.kind == StatementShape::Delete))
            shape_.where = i;
        if (endsFromList(k)) {
            // The list goes on after a join's condition, as in FROM A JOIN B ON A.X = B.X, C, so
            // ON and USING keep the flag and the comma still asks for C.
            frame().from = k.is("ON") || k.is("USING") ? frame().from : false;
            frame().expectTable = false;
            return true;
        }
        return statementVerb(k) || k.is("AS");
    }

    void verb(size_t i)
    {
        verbSeen_ = true;
        const SqliteToken& k = t_[i];
        // A leading WITH has already set the place inside its own list; without one, a new clause
        // goes before the verb.
        if (!shape_.joinsWith)
            shape_.withAt = i;
        if (k.is("SELECT") || k.is("VALUES"))
            shape_.kind = StatementShape::Query;
        else if (k.is("INSERT") || k.is("REPLACE"))
            shape_.kind = StatementShape::Insert, target_ = NamedTable::Inserted;
        else if (k.is("UPDATE"))
            shape_.kind = StatementShape::Update, target_ = NamedTable::Changed, expectTarget_ = true;
        else if (k.is("DELETE"))
            shape_.kind = StatementShape::Delete, target_ = NamedTable::Changed, expectTarget_ = true;
        else
            created(i);
    }

    // CREATE TABLE ... AS a query is read on from the query; any other
    // CREATE reads no rows now, and a trigger's body is no statement of this one.
    void created(size_t i)
    {
        if (!word(i + 1, "TABLE") && !word(i + 2, "TABLE")) {
            done_ = true;
            return;
        }
        // A generated column's AS stands inside the parentheses of the column list, so only an AS
        // at depth 0 opens a query. In CREATE TABLE T AS WITH RECURSIVE X ... the AS is token 3,
        // and withAt becomes 4 + 2 = 6, the token X.
        int depth = 0;
        for (size_t j = i + 1; j < t_.size(); ++j) {
            depth += op(j, "(") ? 1 : op(j, ")") ? -1 : 0;
            if (depth == 0 && word(j, "AS")) {
                shape_.kind = StatementShape::CreateTableAs;
                shape_.withAt = j + 1;
                shape_.joinsWith = word(j + 1, "WITH");
                shape_.withAt += shape_.joinsWith ? (word(j + 2, "RECURSIVE") ? 2 : 1) : 0;
                return;
            }
        }
        done_ = true;
    }

    void reference(size_t& i)
    {
        NamedTable r;
        r.first = i;
        if (op(i + 1, ".") && i + 2 < t_.size() && (t_[i + 2].isName() || t_[i + 2].kind == SqliteToken::String)) {
            r.schema = t_[i].name();
            // Moves the caller's index too, so the loop does not read the dot and the name again.
            i += 2;
        }
        r.last = i;
        r.name = t_[i].name();
        // Remembered before the flag is cleared: INSERT INTO T (A, B) has a parenthesis after its
        // target as well, and must not pass for a function call.
        const bool isTarget = expectTarget_;
        r.role = isTarget ? target_ : NamedTable::Read;
        expectTarget_ = false;
        frame().expectTable = false;
        // A name called with arguments is a table-valued function.
        if (!isTarget && op(i + 1, "("))
            return;
        const size_t next = i + 1;
        r.aliased = next < t_.size() &&
                    (word(next, "AS") || t_[next].kind == SqliteToken::QuotedName ||
                     t_[next].kind == SqliteToken::String ||
                     (t_[next].kind == SqliteToken::Word && !sqliteKeyword(t_[next].text)));
        // Names of the statement's own WITH clauses are listed here too; commonTables tells them
        // apart.
        shape_.references.push_back(r);
    }
};

} // namespace

StatementShape statementShape(const std::vector<SqliteToken>& tokens)
{
    return ShapeReader(tokens).read();
}

// Returns the index of the token after AS, or none when the column list is not closed, AS is not
// where it belongs or nothing follows it. In CREATE VIEW L.V (A, B) AS SELECT 1 the name starts at
// token 2 and takes three, columns becomes "A, B" and the result is 11. The list is sliced out by
// token offsets, so sql must be the text the tokens were cut from; without a list, columns is left
// as it was.
std::optional<size_t> viewBodyStart(const std::vector<SqliteToken>& tokens, std::string& columns,
                                    const std::string& sql)
{
    size_t i = 0;
    while (i < tokens.size() && !tokens[i].is("VIEW"))
        ++i;
    for (++i; i < tokens.size() && (tokens[i].is("IF") || tokens[i].is("NOT") || tokens[i].is("EXISTS"));)
        ++i;
    i += i + 1 < tokens.size() && tokens[i + 1].isOperator(".") ? 3 : 1;
    if (i < tokens.size() && tokens[i].isOperator("(")) {
        const size_t open = i;
        while (i < tokens.size() && !tokens[i].isOperator(")"))
            ++i;
        if (i >= tokens.size())
            return std::nullopt;
        columns = sql.substr(tokens[open].end(), tokens[i].at - tokens[open].end());
        ++i;
    }
    if (i + 1 >= tokens.size() || !tokens[i].is("AS"))
        return std::nullopt;
    return i + 1;
}

} // namespace kvhost
