// The fixture of the ConfigDSN tests: one private pair of ini files for the
// whole program (the installer library keeps what it read of them), the
// driver registered with its Setup module, and readers of the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <odbcinst.h>
#include <string>
#include <unistd.h>
#include <vector>

inline constexpr const char* kDriver = "Kestrova ODBC";

inline std::string ProgramFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string p(path, n > 0 ? static_cast<size_t>(n) : 0);
    return p.substr(0, p.rfind('/') + 1);
}

using Section = std::map<std::string, std::string>;

// A whole ini file, read the way an outside reader would.
inline std::map<std::string, Section> ReadIni(const std::string& path)
{
    std::map<std::string, Section> ini;
    std::ifstream in(path);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            current = line.substr(1, line.find(']') - 1);
            ini[current];
        } else if (size_t eq = line.find('='); eq != std::string::npos && !current.empty()) {
            auto trim = [](std::string s) {
                s.erase(0, s.find_first_not_of(' '));
                s.erase(s.find_last_not_of(' ') + 1);
                return s;
            };
            ini[current][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
        }
    }
    return ini;
}

// key=value texts joined with zero bytes, ended by an empty text.
inline std::string Attributes(const std::vector<std::string>& pairs)
{
    std::string list;
    for (const std::string& p : pairs)
        list += p + '\0';
    return list + '\0';
}

// Every test names its own data sources; the driver-wide sections start
// empty in each test.
class ConfigDsn : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/kvodbc_setup_XXXXXX";
        folder_ = mkdtemp(pattern);
        setenv("ODBCSYSINI", folder_.c_str(), 1);
        setenv("ODBCINI", (folder_ + "/odbc.ini").c_str(), 1);
        setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
        std::string command = std::string(KV_SOURCE_DIR) + "/tools/kvodbc-register.sh '" + folder_ + "' '" +
                              ProgramFolder() + "KVODBC.so'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + folder_ + "'").c_str()); }
    void SetUp() override
    {
        SQLWritePrivateProfileString("Kestrova Options", nullptr, nullptr, "ODBCINST.INI");
        SQLWritePrivateProfileString("Kestrova Applications", nullptr, nullptr, "ODBCINST.INI");
    }

    bool Config(WORD request, const std::vector<std::string>& pairs)
    {
        std::string attributes = Attributes(pairs);
        return SQLConfigDataSource(nullptr, request, kDriver, attributes.c_str());
    }
    // The window handle is only tested for null.
    bool ConfigWithWindow(WORD request, const std::vector<std::string>& pairs)
    {
        static int window = 0;
        std::string attributes = Attributes(pairs);
        return SQLConfigDataSource(reinterpret_cast<HWND>(&window), request, kDriver, attributes.c_str());
    }
    Section DataSource(const std::string& name) { return ReadIni(folder_ + "/odbc.ini")[name]; }
    std::map<std::string, Section> DataSources() { return ReadIni(folder_ + "/odbc.ini"); }
    Section DriverFile(const std::string& section) { return ReadIni(folder_ + "/odbcinst.ini")[section]; }
    void WriteDataSourceKey(const std::string& dsn, const std::string& key, const std::string& value)
    {
        SQLWritePrivateProfileString(dsn.c_str(), key.c_str(), value.c_str(), "ODBC.INI");
    }

    static inline std::string folder_;
};



