// Any bytes at any grammar entry: the parse ends with a status, and every
// tree it hands back can be measured, written, copied and freed, and its
// rebuilt text reads back as the same tree.
#include "AstTestSupport.h"
#include "DulGrammarCodes.h"
#include "DulSqlObject.h"
#include "DulSqlParser.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static DulSqlParser parser(SqlDialect(3));
    // The first byte picks one of the 28 entries (and a few outside them).
    const int entry = DulSqlObject::kElseClause - 1 + data[0] % 30;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);

    DulAbstractSyntaxTree* tree = nullptr;
    const int status = parser.ParseSqlText(text, length, tree, entry);
    if (status == 0) {
        if (!tree)
            __builtin_trap();
        // Callers skip trees by this count: it may never fall short.
        if (tree->GetNumberOfReferences(DulGrammar::SubQuery) > parser.LastSubQueries())
            __builtin_trap();
        const int needed = tree->GetStringLength(0, 0);
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        const int written = tree->GetString(buffer.data(), static_cast<int>(buffer.size()), 0, 0);
        if (written > needed || std::strlen(buffer.data()) != static_cast<size_t>(written))
            __builtin_trap();
        DulAbstractSyntaxTree copy(*tree);
        if (copy.GetNumberOfTreeNodes() != tree->GetNumberOfTreeNodes())
            __builtin_trap();
        // Texts past the parser's limit of 65535 characters are refused whole.
        DulAbstractSyntaxTree* again = nullptr;
        if (parser.ParseSqlText(buffer.data(), written, again, entry) != 0 && written <= 65535)
            __builtin_trap();
        if (again && !HasRewrittenType(tree) && DumpTree(again) != DumpTree(tree))
            __builtin_trap();
        delete again;
        delete tree;
    } else if (tree) {
        __builtin_trap();
    }
    char message[512];
    parser.ErrorMessage(message);
    if (std::memchr(message, '\0', sizeof message) == nullptr)
        __builtin_trap();

    // The statement-list path with its transforms and a too-small buffer.
    DulSqlParser list(std::string(text, static_cast<size_t>(length)).c_str(), SqlDialect(3));
    char small[16];
    const int total = list.GetTransformedText(nullptr, 0);
    if (list.GetTransformedText(small, sizeof small) >= static_cast<int>(sizeof small) ||
        total > list.GetTransformedTextLength())
        __builtin_trap();
    return 0;
}
