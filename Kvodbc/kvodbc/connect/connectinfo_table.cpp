// The driver's fixed SQLGetInfo answers, by information type.
#include "connectinfo.h"

#include <algorithm>
#include <iterator>

namespace {

// One information type with its complete answer, ready to be copied out by FixedInfo.
struct FixedRow {
    uint16_t type;
    InfoAnswer answer;
};

// These four helpers set the form together with the one member it uses and clear the others, so a
// row cannot pair a number with a text form.
constexpr InfoAnswer U16(uint32_t v) { return {InfoForm::U16, v, nullptr, 0}; }
constexpr InfoAnswer U32(uint32_t v) { return {InfoForm::U32, v, nullptr, 0}; }
constexpr InfoAnswer Lit(const char* t) { return {InfoForm::Text, 0, t, 0}; }
// Holds an id instead of the text, because the driver text is loaded at run time. The id must not
// be 0: GetInfo takes 0 to mean a literal.
constexpr InfoAnswer Txt(int32_t id) { return {InfoForm::Text, 0, nullptr, id}; }

// Sorted by type. The backslash is the driver's identifier delimiter and its
// search-pattern escape.
constexpr FixedRow kFixed[] = {
    {0, U16(0)},          {1, U16(0)},          {6, Txt(28)},         {7, Txt(29)},
    {8, U32(1)},          {9, U16(2)},          {11, Lit("N")},       {12, U16(1)},
    {14, Lit("\\")},      {15, U16(2)},         {17, Txt(44)},        {19, Lit("Y")},
    {20, Lit("Y")},       {21, Lit("Y")},       {22, U16(0)},         {23, U16(2)},
    {24, U16(2)},         {27, Lit("N")},       {28, U16(1)},         {29, Lit("\\")},
    {30, U16(30)},        {31, U16(64)},        {32, U16(10)},        {33, U16(32)},
    {34, U16(18)},        {35, U16(128)},       {36, Lit("N")},       {38, Lit("F")},
    {39, Txt(33)},        {40, Txt(36)},        {41, Txt(37)},        {42, Txt(34)},
    {43, U32(3)},         {44, U32(1)},         {45, Txt(35)},        {49, U32(4059087)},
    {50, U32(11869951)},  {51, U32(7)},         {52, U32(32767)},     {73, Lit("N")},
    {74, U16(2)},         {75, U16(1)},         {77, Txt(39)},        {78, U32(1)},
    {79, U32(0)},         {80, U32(7)},         {81, U32(11)},        {82, U32(0)},
    {83, U32(0)},         {84, U16(0)},         {85, U16(0)},         {87, Lit("Y")},
    {88, U16(2)},         {89, Txt(1080)},      {90, Lit("Y")},       {91, U32(31)},
    {92, U32(31)},        {93, U16(3)},         {94, Lit("#$@")},     {95, U32(31)},
    {96, U32(3)},         {97, U16(120)},       {98, U16(120)},       {99, U16(10000)},
    {100, U16(8000)},     {101, U16(8000)},     {102, U32(2000)},     {103, Lit("Y")},
    {104, U32(32748)},    {105, U32(32000)},    {106, U16(0)},        {107, U16(10)},
    {108, U32(32740)},    {109, U32(351)},      {110, U32(351)},      {111, Lit("Y")},
    {112, U32(32740)},    {113, Lit("Y")},      {114, U16(1)},        {116, U16(0)},
    {117, U16(0)},        {169, U32(127)},      {65000, U16(2)},      {65001, U16(1)},
};

// Checks neighbouring rows at compile time. Equal types fail as well, so a duplicate row is caught
// along with a misplaced one.
constexpr bool Sorted()
{
    // Starts at 1 because each row is compared with the one before it.
    for (size_t i = 1; i < std::size(kFixed); ++i)
        if (kFixed[i - 1].type >= kFixed[i].type)
            return false;
    return true;
}
// The binary search in FixedInfo relies on this order; a row added in the wrong place stops the
// build instead of hiding answers.
static_assert(Sorted(), "the fixed answers must stay sorted by type");

} // namespace

// Looks the type up by binary search and copies its row; on a miss *answer is left untouched.
bool FixedInfo(uint16_t type, InfoAnswer* answer)
{
    // Finds the first row whose type is not below the wanted one, which need not be an exact
    // match.
    auto it = std::lower_bound(std::begin(kFixed), std::end(kFixed), type,
                               [](const FixedRow& row, uint16_t t) { return row.type < t; });
    // Type 10 lands on the row for 11 and is rejected by the comparison; 65002 lies past the last
    // row and gives the end, which must be tested before it is dereferenced.
    if (it == std::end(kFixed) || it->type != type)
        return false;
    *answer = it->answer;
    return true;
}
