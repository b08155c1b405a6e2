// Writes the resource-call fuzzer's seeds: the editor's rows in the fuzzer's
// framing (profile, keyword and value parted by 0x1f, a deleted row's value
// "-", rows ended by 0x1e), all rows in one seed and each profile's rows in
// one of its own.
#include "KvSeedWriter.h"
#include "resource_rows.h"

#include <map>
#include <string>

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    std::string all;
    std::map<std::string, std::string> byProfile;
    for (const kvresources::ResourceRow& row : kvresources::kRows) {
        const std::string framed = std::string(row.profile) + '\x1f' + row.keyword + '\x1f' +
                                   (row.value ? row.value : "-") + '\x1e';
        all += framed;
        byProfile[row.profile] += framed;
    }
    kvseeds::Write(folder, "all_rows", all);
    for (const auto& [profile, rows] : byProfile)
        kvseeds::Write(folder, "profile_" + profile, rows);
    return 0;
}
