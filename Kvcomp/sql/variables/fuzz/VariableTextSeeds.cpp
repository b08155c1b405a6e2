// Writes the variable-text fuzzer's seeds: its choice bytes (type, value
// type, sizes), then the values of a variable as the variable shows them to
// the user, for variables of every value type.
#include "KvSeedWriter.h"
#include "variable_samples.h"
#include "variable_types.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace kvvariables;

void WriteTexts(const std::string& folder)
{
    for (const Sample& sample : kSamples) {
        const auto type = std::find(std::begin(kTypes), std::end(kTypes), sample.type);
        std::unique_ptr<DulVariable> variable(Made(sample));
        const CString text = variable->AllValues(DisplayValue, ',', '\'', nullptr);
        const std::string choices = {char(type - std::begin(kTypes)), char(sample.valueType - 1),
                                     char(kSizes)};
        kvseeds::Write(folder, std::string(sample.name + 1),
                       kvseeds::Prefixed(choices, static_cast<const char*>(text), std::strlen(text)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    WriteTexts(kvseeds::Folder(argc, argv));
    return 0;
}
