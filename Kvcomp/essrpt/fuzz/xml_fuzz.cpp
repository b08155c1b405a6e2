// A report read from any bytes: reading never fails hard, what was read
// writes and reads back to the same text, and the scripts made from it stay
// one line, every name quoted whole or refused.
#include "EssbaseReport.h"
#include "EssbaseReportXml.h"
#include "EssbaseResultSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Write(EssbaseReport& report)
{
    EssbaseReportXml writer;
    return static_cast<const char*>(writer.WriteDocument(report));
}

// A script is one line: no control character ends up in it.
void CheckScript(const CString& script)
{
    for (int i = 0; i < script.GetLength(); ++i)
        if (static_cast<unsigned char>(script[i]) < 0x20)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EssRptContext context{nullptr};
    EssbaseReport report(context);
    EssbaseReportXml reader;
    CString message;
    if (!reader.ReadDocument(reinterpret_cast<const char*>(data), static_cast<int>(size), report, message))
        return 0;
    const std::string first = Write(report);
    EssbaseReport again(context);
    EssbaseReportXml second;
    if (!second.ReadDocument(first.data(), static_cast<int>(first.size()), again, message) || Write(again) != first)
        std::abort();
    const EssbaseScriptGenerator generator(report);
    CString script;
    if (generator.BuildPass1Script(script, message))
        CheckScript(script);
    if (report.GetLastResult() != nullptr && generator.BuildFinalScript(*report.GetLastResult(), true, script, message))
        CheckScript(script);
    return 0;
}
