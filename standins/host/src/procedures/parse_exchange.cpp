// The parse-tree exchange: procedure SP_PARSE_SQL hands the client SQL texts
// to parse, one per reply; each comes back in a parse-tree request (kind 26)
// whose tree the host checks, and after the last one the procedure's result
// lists every tree and table reference the host read.
#include "commands.h"
#include "parse_tree.h"
#include "procedures.h"

namespace kvhost {

namespace {

// The longest text a result-text item carries.
constexpr size_t kMaxParseText = 32000;

// In Db2's SQL type codes the odd code is the nullable form of the even one. The null NODE_TYPE,
// PEER and CHILD of the TABLE rows depend on it.
Column numberColumn(const std::string& name)
{
    Column c;
    c.name = name;
    c.type = kSmallint | 1;
    return c;
}

Column textColumn(const std::string& name, uint16_t length)
{
    Column c;
    c.name = name;
    c.type = kVarchar | 1;
    c.length = length;
    return c;
}

// Writes a reference much as SQL would: collection LIB, table T, member M and correlation X give
// "LIB.T(M) X", and a table alone gives "T".
std::string referenceText(const TableReference& reference)
{
    std::string text = reference.collection.empty() ? reference.table : reference.collection + "." + reference.table;
    if (!reference.member.empty())
        text += "(" + reference.member + ")";
    if (!reference.correlation.empty())
        text += " " + reference.correlation;
    return text;
}

// Appends the rows of one text: its nodes first, then its references. Both run from 0 under their
// own ENTRY_KIND, so a row is identified by statement, kind and entry together.
void addTreeRows(int statement, const ParsedText& parsed, std::vector<Row>& rows)
{
    for (size_t i = 0; i < parsed.tree.nodes.size(); ++i) {
        const TreeNode& node = parsed.tree.nodes[i];
        // A node without text gives a null, not an empty string. substr throws when the offset
        // lies past the end of the text, so offsets must fit the text length that parseTreeRequest
        // passes to readParseTree.
        Value text = node.length ? Value(parsed.text.substr(node.offset, node.length)) : Value{};
        rows.push_back({int64_t{statement}, std::string("NODE"), static_cast<int64_t>(i), int64_t{node.type},
                        int64_t{node.peer}, int64_t{node.child}, text});
    }
    for (size_t i = 0; i < parsed.tree.references.size(); ++i)
        rows.push_back({int64_t{statement}, std::string("TABLE"), static_cast<int64_t>(i), Value{}, Value{}, Value{},
                        referenceText(parsed.tree.references[i])});
}

void replyParsedTrees(Job& job, uint32_t request, ReplyMessage& reply)
{
    std::vector<Row> rows;
    // Statements are numbered from 1, in the order the trees came back.
    for (size_t i = 0; i < job.parseExchange.received.size(); ++i)
        addTreeRows(static_cast<int>(i + 1), job.parseExchange.received[i], rows);
    std::vector<Column> columns = {numberColumn("STATEMENT"), textColumn("ENTRY_KIND", 5), numberColumn("ENTRY"),
                                   numberColumn("NODE_TYPE"),  numberColumn("PEER"),         numberColumn("CHILD"),
                                   textColumn("ENTRY_TEXT", 254)};
    // The call kind decides how replyWholeResult ends the reply, so it is copied out before the
    // reset wipes it. The reset also clears the active flag, and a further tree is then refused.
    uint16_t callKind = job.parseExchange.callKind;
    job.parseExchange = {};
    replyWholeResult(callKind, request, columns, rows, reply);
}

// Needs at least one waiting text, since front() of an empty vector is undefined. Both callers
// check this first.
void handOutNextText(Job& job, uint32_t request, ReplyMessage& reply)
{
    reply.resultText(request, job.parseExchange.waiting.front());
    job.parseExchange.waiting.erase(job.parseExchange.waiting.begin());
    replySqlOk(reply, request);
}

} // namespace

void parseSqlDemo(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::vector<std::string> texts;
    // Null and blank parameters are skipped, so the statement numbers in the result count only the
    // texts really handed out.
    for (const auto& [name, value] : call.parameters)
        if (value && !trimRight(*value).empty())
            texts.push_back(*value);
    if (texts.empty()) {
        replySqlError(reply, request, -440, "42884", "Procedure " + call.name + " takes the SQL texts to parse.");
        return;
    }
    for (const std::string& text : texts) {
        // The limit applies to the text as encoded for the host, which is why it is converted
        // before it is measured. All texts are checked before the job's exchange is touched, so a
        // refused call changes nothing there.
        if (job.text().toHost(text).size() > kMaxParseText) {
            replySqlError(reply, request, -101, "54001",
                          "An SQL text to parse is longer than " + std::to_string(kMaxParseText) + " bytes.");
            return;
        }
    }
    job.parseExchange = {texts, {}, true, call.kind};
    handOutNextText(job, request, reply);
}

// Takes one tree and moves the exchange on. With two texts, the first tree is answered with text
// 2, and the second finds nothing waiting and is answered with the rows of both.
void parseTreeRequest(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    ParsedText parsed;
    parsed.text = job.text().toPc(r.counted());
    std::string why;
    if (r.failed() || !readParseTree(r, job.text(), parsed.text.size(), parsed.tree, why)) {
        // An empty reason means the request ended early; otherwise the tree check has said what it
        // found.
        replyMalformed(reply, request.number, why.empty() ? "a parse-tree request cut short" : why);
        return;
    }
    if (!job.parseExchange.active) {
        replyMalformed(reply, request.number, "a parse tree that no procedure asked for");
        return;
    }
    job.parseExchange.received.push_back(std::move(parsed));
    if (job.parseExchange.waiting.empty())
        replyParsedTrees(job, request.number, reply);
    else
        handOutNextText(job, request.number, reply);
}

} // namespace kvhost
