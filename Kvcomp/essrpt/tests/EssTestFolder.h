// A client folder F for a test program: F/bin/essapin.so and essotln.so link
// to builds of the OLAP client stand-in, ARBORPATH names F and KV_OLAP_ROOT
// names F/servers, a fresh copy of the cubes the build wrote. The stand-in
// logs every call it takes in F/servers/calls.log.
#pragma once

#include <string>
#include <vector>

class EssTestFolder {
public:
    // An empty module name leaves that library out of F/bin.
    EssTestFolder(const std::string& apiModule, const std::string& outlineModule, const std::string& cubes);
    ~EssTestFolder();
    EssTestFolder(const EssTestFolder&) = delete;
    EssTestFolder& operator=(const EssTestFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // The cubes copied afresh, and an empty call log.
    void ResetServers() const;
    // Adds outline lines (fault rows, settings) to a server; the test fails on a bad line.
    void AddLines(const std::string& server, const std::string& lines) const;
    // The calls logged so far, one "FUNCTION<tab>arguments" each; EssFree and
    // EssGetString are left out unless asked for.
    std::vector<std::string> Calls(bool everyCall = false) const;
    void ClearCalls() const;

private:
    std::string m_path;
    std::string m_cubes;
};

// Loads the library's language module (KVQ32ENU beside the test program) as
// the report library's own, once per process.
void EssLoadTexts();

// The bytes as the hexadecimal text that fault rows take.
std::string EssHex(const std::string& bytes);
