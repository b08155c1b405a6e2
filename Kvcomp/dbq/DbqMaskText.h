// Display masks as texts: the mask check, the split into sections, number
// texts placed through a section, rounding, and the edit codes and edit
// words of the host turned into masks.
#pragma once

#include <string>

namespace dbq {

struct MaskFault {
    int code = 0;     // 10 to 16, 0 when the mask is valid
    int position = 0; // of the faulty character, from 0
};

MaskFault CheckMask(const std::string& mask);
const char* MaskFaultMessage(int code);

struct MaskSections {
    std::string integer[3]; // positive, negative, zero
    std::string decimal[3];
    int counts[3] = {0, 0, 0};
};
MaskSections SplitMask(const std::string& mask);

// The number text (digits, a leading "-", the locale's separator) through one section.
std::string ApplySection(std::string integerMask, const std::string& decimalMask, int decimals,
                         const std::string& number, int width);
std::string FormatWithMask(const std::string& mask, const std::string& number, int width);

// Rounded (or with pad, padded) to decimals; false for decimals outside 0 to 31.
bool RoundNumberText(std::string& text, int decimals, bool pad);
bool IsZeroText(const std::string& text);
// The integer digits of a number text grouped by three.
std::string GroupedNumber(const std::string& text);

std::string EditCodeMask(char code, int length, int decimals);
std::string EditWordMask(const std::string& word, int decimals);

} // namespace dbq
