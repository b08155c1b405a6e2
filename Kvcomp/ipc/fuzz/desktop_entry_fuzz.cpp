// Desktop entries come from any folder of the desktop's search path: any bytes
// read as an entry, its values unescaped and its Exec line split, and the entry
// written and read back, must stay within their buffers.
#include "ShellRegistry.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A file of this process, removed when the run ends.
struct FuzzFile {
    explicit FuzzFile(const char* stem)
        : path(std::string("/tmp/") + stem + "-" + std::to_string(getpid()) + ".desktop")
    {
    }
    ~FuzzFile() { std::remove(path.c_str()); }
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile inFile("kvipc-fuzz-in");
    static const FuzzFile outFile("kvipc-fuzz-out");
    const std::string& in = inFile.path;
    const std::string& out = outFile.path;
    std::ofstream(in, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    kvshell::DesktopEntry entry;
    if (!kvshell::LoadEntry(in, entry))
        return 0;
    for (const auto& [group, keys] : entry.groups)
        for (const auto& [key, value] : keys) {
            std::string text = kvshell::Unescape(value);
            kvshell::Escape(text);
            kvshell::ExecArguments(value, "/tmp/a document;with $(shell) 'characters'");
            entry.Value(group, key);
        }
    kvshell::DesktopEntry back;
    if (kvshell::SaveEntry(out, entry))
        kvshell::LoadEntry(out, back);
    return 0;
}
