// The language byte of a dBASE III or IV header (byte 29) and the code page
// it stands for.
#include "DulDbaseFile.h"

#include <utility>

namespace {

// The order matters: several bytes share a code page, and DulDbaseLanguageByte returns the first
// one listed. Moving 0x57 ahead of 0x03 would change the byte written for 1252.
constexpr std::pair<unsigned char, unsigned> kCodePages[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x08, 865}, {0x09, 437}, {0x0A, 850},
    {0x0B, 437},  {0x0D, 437},  {0x0E, 850},  {0x0F, 437},   {0x10, 850}, {0x11, 437}, {0x12, 850},
    {0x13, 932},  {0x14, 850},  {0x15, 437},  {0x16, 850},   {0x17, 865}, {0x18, 437}, {0x19, 437},
    {0x1A, 850},  {0x1B, 437},  {0x1C, 863},  {0x1D, 850},   {0x1F, 852}, {0x22, 852}, {0x23, 852},
    {0x24, 860},  {0x25, 850},  {0x26, 866},  {0x37, 850},   {0x40, 852}, {0x4D, 936}, {0x4E, 949},
    {0x4F, 950},  {0x50, 874},  {0x57, 1252}, {0x58, 1252},  {0x59, 1252}, {0x64, 852}, {0x65, 866},
    {0x66, 865},  {0x67, 861},  {0x6A, 737},  {0x6B, 857},   {0x6C, 863}, {0x78, 950}, {0x79, 949},
    {0x7A, 936},  {0x7B, 932},  {0x7C, 874},  {0x7D, 1255},  {0x7E, 1256}, {0x86, 737}, {0x87, 852},
    {0x88, 857},  {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254},  {0xCB, 1253}, {0xCC, 1257},
};

} // namespace

// Each byte is listed once, so the order has no effect here. 0 is not a page in the table and can
// only mean that nothing was found.
unsigned DulDbaseCodePage(unsigned char languageByte)
{
    for (const auto& [byte, codePage] : kCodePages)
        if (byte == languageByte)
            return codePage;
    return 0;
}

// A byte need not survive the way there and back: 0x57 gives 1252, and 1252 gives 0x03. The code
// page stays the same.
unsigned char DulDbaseLanguageByte(unsigned codePage)
{
    for (const auto& [byte, page] : kCodePages)
        if (page == codePage)
            return byte;
    return 0;
}
