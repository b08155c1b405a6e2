/*
 * Builds the bytes the schedule tests put on disk: serialized query statements and report blocks
 * that wrap a definition between lengths and a marker. The wrappers write the marker length they
 * are given, so a caller can make a block that contradicts its marker. A separate step lays out a
 * client folder and points the environment at it.
 */
#include "DefinitionFiles.h"

#include <DulSelectStatement.h>
#include <QueryDocumentWriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace scheduletest {

namespace {

// Least significant byte first on every host: 22 becomes the bytes 16 00 00 00 in hex.
std::string Word(uint32_t value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF), char(value >> 24 & 0xFF)};
}

} // namespace

std::string QueryDocument(DulSelectStatement& statement)
{
    return QueryDocumentWriter().Write(statement);
}

std::string EmbeddedQuery(const std::string& definition, uint32_t markerLength)
{
    return "RPT" + Word(markerLength) + "Kestrova_ORVEL_DBQData" + Word(uint32_t(definition.size())) + definition + "END";
}

std::string EmbeddedOlap(const std::string& definition, uint32_t markerLength)
{
    return "RPT" + Word(markerLength) + "KV_ESSBASE_REPORT_DEFINITION" + Word(uint32_t(definition.size())) + definition +
           "END";
}

std::string OlapReportDefinition()
{
    std::ifstream report(KV_OLAP_REPORT, std::ios::binary);
    return {std::istreambuf_iterator<char>(report), std::istreambuf_iterator<char>()};
}

void UseOlapStandIn(const std::string& folder)
{
    namespace fs = std::filesystem;
    static bool done = false;
    if (done)
        return;
    // Set before the work, because create_symlink throws when the link is already there.
    done = true;
    fs::create_directories(folder + "/bin");
    fs::create_symlink(KV_OLAP_STANDIN, folder + "/bin/essapin.so");
    fs::create_symlink(KV_OLAP_OUTLINE, folder + "/bin/essotln.so");
    fs::copy(KV_MDLR_CUBES, folder + "/servers", fs::copy_options::recursive);
    setenv("ARBORPATH", folder.c_str(), 1);
    setenv("KV_OLAP_ROOT", (folder + "/servers").c_str(), 1);
}

} // namespace scheduletest
