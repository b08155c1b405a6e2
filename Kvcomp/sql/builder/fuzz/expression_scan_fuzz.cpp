// The expression windows' text scanners over any text and start: the
// placeholder an insertion selects, the word help looks up and an entry's
// bare name. Ranges stay inside the text; a name is part of the entry.
#include "KvlExpressionBuilder.h"

#include <DulString.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Whether part's bytes occur in text (NULs included).
bool Contains(const CString& text, const CString& part)
{
    return part.IsEmpty() || memmem(static_cast<const char*>(text), text.GetLength(), static_cast<const char*>(part),
                                    part.GetLength()) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int start = static_cast<int>(data[0]) | static_cast<int>(data[1]) << 8;
    const CString text(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));
    const int length = text.GetLength();

    int from = start % (length + 8) - 4, to = -1;
    KvlExpressionBuilder::GetExpressionSelectionRange(DulString(text), from, to);
    if (from < 0 || to < from || to > length)
        std::abort();

    const CString word = KvlExpressionBuilder::KeyWordAt(text, start % (length + 2));
    if (word.GetLength() > length || !Contains(text, word))
        std::abort();

    DulString entry(text);
    KvlExpressionBuilder::ParseFunctionName(entry);
    const CString& name = entry;
    if (name.GetLength() > length || !Contains(text, name))
        std::abort();
    return 0;
}
