// Any text at each start symbol, then listing and rewriting with a fixed map;
// every rebuilt text and rewrite result must read back.
#include "SqlPsr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Parses a text that an update call returned; a non-zero result aborts, which libFuzzer records as
// a failing input.
void ReadsBack(SqlPsr& psr, const CString& text)
{
    Ast* tree = nullptr;
    if (psr.parseSqlTxt(text, static_cast<unsigned>(text.GetLength()), tree) != 0)
        std::abort();
    delete tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Longer inputs are skipped, so the narrowing casts of size below cannot lose bits.
    if (size > 4096)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    const unsigned len = static_cast<unsigned>(size);
    SqlPsr psr;
    Ast* tree = nullptr;
    for (auto parse : {&SqlPsr::parseExpression, &SqlPsr::parseWhereClause, &SqlPsr::parseSearchCondition,
                       &SqlPsr::parseSelectClause}) {
        (psr.*parse)(text, len, tree);
        // The caller owns the tree. The same pointer goes into the next parse, so each call has to
        // set it, to null on failure, or one tree would be deleted twice.
        delete tree;
    }
    psr.setBuffer(text, len);
    if (psr.inError())
        return 0;
    // One byte more than the text for the terminating NUL; the returned count leaves it out, so
    // resize trims it.
    std::string rebuilt(static_cast<size_t>(psr.getBuffStrLen()) + 1, '\0');
    rebuilt.resize(static_cast<size_t>(psr.getBuffSQL(rebuilt.data(), static_cast<int>(rebuilt.size()))));
    SqlPsr again(rebuilt.c_str());
    if (again.inError())
        std::abort();
    const CString sql(text, static_cast<int>(size));
    CStringArray libraries, tables, databases;
    psr.parseAndListTableReferences(sql, libraries, tables, databases);
    CString result;
    if (psr.parseAndUpdateLibraries(sql, "A", "", result) == 0)
        ReadsBack(psr, result);
    CStringArray olds, news;
    olds.Add("A");
    news.Add("B");
    // Old databases, old libraries, new databases, new libraries: A becomes B at either level.
    if (psr.parseAndUpdateLibraries(sql, olds, olds, news, news, result) == 0)
        ReadsBack(psr, result);
    if (psr.parseAndUpdateTableReferences(sql, olds, olds, news, news, result) == 0)
        ReadsBack(psr, result);
    return 0;
}
