/*
 * Sets up a throwaway client folder and points the process at it through two environment
 * variables, so one folder at a time can be in effect. The constructor links the modules, sets the
 * variables and fills the servers folder; tests then reset it, add lines to it or read its call
 * log.
 */
#include "EssTestFolder.h"

#include "EssRptTexts.h"

#include <KvResourceModule.h>
#include <outline.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

EssTestFolder::EssTestFolder(const std::string& apiModule, const std::string& outlineModule, const std::string& cubes)
    : m_cubes(cubes)
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/kvessrpt-XXXXXX";
    m_path = mkdtemp(pattern);
    fs::create_directories(m_path + "/bin");
    if (!apiModule.empty())
        fs::create_symlink(apiModule, m_path + "/bin/essapin.so");
    if (!outlineModule.empty())
        fs::create_symlink(outlineModule, m_path + "/bin/essotln.so");
    setenv("ARBORPATH", m_path.c_str(), 1);
    setenv("KV_OLAP_ROOT", (m_path + "/servers").c_str(), 1);
    ResetServers();
}

EssTestFolder::~EssTestFolder()
{
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code error;
    fs::remove_all(m_path, error);
}

void EssTestFolder::ResetServers() const
{
    const fs::path servers = m_path + "/servers";
    // The call log lies in this folder and goes with it.
    fs::remove_all(servers);
    fs::create_directories(servers);
    if (!m_cubes.empty())
        fs::copy(m_cubes, servers, fs::copy_options::recursive);
}

void EssTestFolder::AddLines(const std::string& server, const std::string& lines) const
{
    std::string why;
    ASSERT_TRUE(kvolap::AppendFixture(m_path + "/servers", server, lines, why)) << why;
}

std::vector<std::string> EssTestFolder::Calls(bool everyCall) const
{
    std::vector<std::string> calls;
    // If there is no log yet, the stream fails to open and the list stays empty.
    std::ifstream log(m_path + "/servers/calls.log");
    for (std::string line; std::getline(log, line);)
        if (everyCall || (line != "EssFree" && line != "EssGetString"))
            calls.push_back(line);
    return calls;
}

void EssTestFolder::ClearCalls() const { std::remove((m_path + "/servers/calls.log").c_str()); }

void EssLoadTexts()
{
    // Static because EssRptTexts is given only a raw pointer, so the module has to stay loaded.
    static std::unique_ptr<KvResourceModule> module;
    if (module)
        return;
    QString error;
    module = KvResourceModule::Load(QString(KV_BIN_DIR) + "/KVQ32ENU.so", &error);
    ASSERT_TRUE(module) << error.toStdString();
    EssRptTexts::SetModule(module.get());
}

std::string EssHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type keeps bytes from 0x80 up from turning negative, which would spoil the
    // index: 0xE9 gives "e9".
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}
