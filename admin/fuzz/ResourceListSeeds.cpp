// Writes the seeds of the stand-in's reader of sp_update_application_ini's
// lists with the resource editor's own writer: the editor's rows become
// update lines, merged as a save merges them, and each merged line gives its
// profile list and its assignment list (the second and third tab fields).
#include "../resources/AdmResCalls.h"
#include "KvSeedWriter.h"
#include "resource_rows.h"

#include <string>

namespace {

std::string TabField(const std::string& line, int index)
{
    size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = line.find('\t', start) + 1;
    return line.substr(start, line.find('\t', start) - start);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    CStringArray lines;
    for (const kvresources::ResourceRow& row : kvresources::kRows)
        lines.Add(AdmResBuildUpdateLine("ORVEL", row.profile, row.keyword, row.value));
    AdmResMergeUpdateLines(lines);
    for (int i = 0; i < lines.GetSize(); ++i) {
        const std::string line(static_cast<const char*>(lines[i]));
        kvseeds::Write(folder, "profiles_" + std::to_string(i), TabField(line, 1));
        kvseeds::Write(folder, "assignments_" + std::to_string(i), TabField(line, 2));
    }
    return 0;
}
