// The scalar function texts of the query builder's lists: taken from the data
// engine's own table, which is also its fallback when no module is loaded,
// so the two never part.
#include "DulFunctionListTexts.h"
#include "KvResourceTable.h"

namespace {

using namespace DulFunctionListTexts;

// Every table's entries with a text (the LOCATE place holder has its texts
// elsewhere), for the life of the module.
struct Strings {
    Strings();
    ~Strings() { delete[] items; }
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;
    KvResString* items;
    int count = 0;
};

Strings::Strings()
{
    const std::size_t most = kStringFunctionCount + kOwnStringFunctionCount + kNumericFunctionCount +
                             kOwnNumericFunctionCount + kTimeDateFunctionCount + kOwnTimeDateFunctionCount;
    items = new KvResString[most];
    auto add = [this](const auto* table, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            if (table[i].text)
                items[count++] = {table[i].id, table[i].text};
    };
    add(kStringFunctions, kStringFunctionCount);
    add(kOwnStringFunctions, kOwnStringFunctionCount);
    add(kNumericFunctions, kNumericFunctionCount);
    add(kOwnNumericFunctions, kOwnNumericFunctionCount);
    add(kTimeDateFunctions, kTimeDateFunctionCount);
    add(kOwnTimeDateFunctions, kOwnTimeDateFunctionCount);
}

const Strings strings;

} // namespace

extern const KvResourcePart kvFunctionListTexts;
const KvResourcePart kvFunctionListTexts = {
    .strings = strings.items,
    .stringCount = strings.count,
};
