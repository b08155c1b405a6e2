// Writes the variable-archive fuzzer's seeds: variable managers as
// Serialize stores them, one with a variable of every value type and kind,
// one with a single value.
#include "DulVariableManager.h"
#include "KvSeedArchive.h"
#include "KvSeedWriter.h"
#include "variable_samples.h"

#include <string>

namespace {

using namespace kvvariables;

void WriteArchives(const std::string& folder)
{
    DulVariableManager all, one;
    for (const Sample& sample : kSamples)
        all.AddVariable(Made(sample));
    one.AddVariable(Made(kSamples[0]));
    kvseeds::Write(folder, "every_kind", kvseeds::ArchiveBytes([&](CArchive& ar) { all.Serialize(ar); }));
    kvseeds::Write(folder, "one_value", kvseeds::ArchiveBytes([&](CArchive& ar) { one.Serialize(ar); }));
}

} // namespace

int main(int argc, char** argv)
{
    WriteArchives(kvseeds::Folder(argc, argv));
    return 0;
}
