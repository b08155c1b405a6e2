// What every fuzzer's seed writer (kv_add_fuzzer SEED_WRITER) shares: the
// seed folder it is given as its last argument, and a seed file written
// into it whole, or the writer ends with a failure the build reports.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kvseeds {

inline std::string Folder(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED-FOLDER\n", argv[0]);
        std::exit(2);
    }
    return argv[argc - 1];
}

inline void Write(const std::string& folder, const std::string& name, const void* data, std::size_t size)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "cannot write the seed %s/%s\n", folder.c_str(), name.c_str());
        std::exit(1);
    }
}

inline void Write(const std::string& folder, const std::string& name, const std::string& bytes)
{
    Write(folder, name, bytes.data(), bytes.size());
}

inline void Write(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    Write(folder, name, bytes.data(), bytes.size());
}

// A seed of a fuzzer that reads its first bytes as choices: those, then the bytes.
inline std::string Prefixed(const std::string& choices, const void* data, std::size_t size)
{
    return choices + std::string(static_cast<const char*>(data), size);
}

} // namespace kvseeds
