// Any text read as a report script, and as a member query, on a small cube:
// output or a syntax error, never a crash.
#include "cube.h"
#include "member_query.h"
#include "report_request.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

kvolap::Cube MakeCube()
{
    kvolap::Cube cube;
    // Each row is parent, name and alias; an empty parent starts a dimension, giving Measures,
    // Year and Market in that order. A parent must stand before its children, because AddMember
    // looks it up among the members already added.
    const char* members[][3] = {{"", "Measures", ""},  {"Measures", "Sales", "Revenue"}, {"Measures", "COGS", ""},
                                {"", "Year", ""},      {"Year", "Qtr1", "Quarter 1"},     {"Qtr1", "Jan", ""},
                                {"Qtr1", "Feb", ""},   {"Year", "Qtr2", ""},              {"Qtr2", "Apr", ""},
                                {"", "Market", ""},    {"Market", "East", ""},            {"East", "<CHILD", ""},
                                {"Market", "West", ""}, {"West", "!", ""}};
    for (const auto& member : members)
        cube.AddMember(member[0], member[1], member[2], false);
    // A shared member needs its base in the cube first, so it follows the loop.
    cube.AddMember("West", "<CHILD", "", true);
    std::string why;
    // Finish must come before the cells: AddCell compares each member's dimension, which Finish
    // works out.
    cube.Finish(why);
    cube.AddTimeDimension(1);
    cube.AddSeries("Q-T-D", 2);
    cube.AddCell({"Sales", "Jan", "<CHILD"}, 10, why);
    cube.AddCell({"Sales", "Feb", "!"}, 2.5, why);
    cube.AddCell({"COGS", "Apr", "<CHILD"}, -4, why);
    return cube;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const kvolap::Cube cube = MakeCube();
    // Built from pointer and length, since the input has no terminator and may hold zero bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const kvolap::VariableLookup variables = [](const std::string& name) -> std::optional<std::string> {
        // One known name lets an input reach both outcomes of a variable lookup.
        if (name == "CurMonth")
            return std::string("Feb");
        return std::nullopt;
    };
    kvolap::ScriptError error;
    if (const auto request = kvolap::ReadScript(text, cube, variables, error))
        kvolap::WriteReport(*request, cube, "Default", error);
    if (kvolap::IsLineQuery(text))
        kvolap::AnswerMemberQuery(text, cube, "Default", error);
    return 0;
}
