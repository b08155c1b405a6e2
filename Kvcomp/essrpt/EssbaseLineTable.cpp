/*
 * Collects output text into lines and indexes the tabs of each line, so that a field can be cut
 * out without scanning. EssOutputReader carries an unfinished line from block to block and adds it
 * once its line feed or Finish arrives. m_lines and m_tabs run in parallel, and a change to a line
 * must be followed by FindTabs.
 */
#include "EssbaseLineTable.h"

#include <bit>
#include <cstdint>
#include <cstring>

void EssbaseLineTable::AddLine(const CString& text)
{
    m_lines.Add(text);
    // The entry must exist before FindTabs fills it.
    m_tabs.emplace_back();
    FindTabs(GetLineCount() - 1);
}

void EssbaseLineTable::AddLine(const EssbaseLineTable& from, int line)
{
    m_lines.Add(from.m_lines.GetData()[line]);
    m_tabs.push_back(from.m_tabs[static_cast<size_t>(line)]);
}

// Eight bytes at a time: a line holds a tab every few bytes, too close for
// a call of memchr each.
static_assert(std::endian::native == std::endian::little, "tabs are found by byte order");

void EssbaseLineTable::FindTabs(int line)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const CString& text = m_lines[line];
    const char* start = text;
    const int length = text.GetLength();
    std::vector<int>& tabs = m_tabs[static_cast<size_t>(line)];
    tabs.clear();
    int at = 0;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, start + at, sizeof(word));
        // Turns each tab byte into 0.
        word ^= kOnes * '\t';
        // Exact: a high bit for each byte that was a tab, none for others.
        std::uint64_t found = ~(((word & ~kHighs) + ~kHighs) | word) & kHighs;
        // The lowest set bit is the earliest tab: bit 15 gives 15 / 8 = 1, the second byte. The
        // loop step then clears that bit.
        for (; found != 0; found &= found - 1)
            tabs.push_back(at + std::countr_zero(found) / 8);
    }
    for (; at < length; ++at)
        if (start[at] == '\t')
            tabs.push_back(at);
}

CString EssbaseLineTable::GetField(int line, int field) const
{
    const std::string_view text = FieldView(line, field);
    return text.empty() ? CString() : CString(text.data(), static_cast<int>(text.size()));
}

void EssbaseLineTable::AppendField(int line, const CString& text)
{
    m_lines[line] += '\t';
    m_lines[line] += text;
    FindTabs(line);
}

void EssbaseLineTable::RemoveAll()
{
    m_lines.RemoveAll();
    m_tabs.clear();
    m_nFieldCount = 0;
}

// The first line alone decides; other lines may have more or fewer fields.
void EssbaseLineTable::ComputeFieldCount() { m_nFieldCount = m_lines.GetSize() > 0 ? GetLineFieldCount(0) : 0; }

void EssOutputReader::AddBlock(const char* block)
{
    // Blocks "a\nb" and "c\n" give the lines "a" and "bc".
    for (const char* feed; (feed = std::strchr(block, '\n')) != nullptr; block = feed + 1) {
        m_carried += CString(block, static_cast<int>(feed - block));
        m_table.AddLine(m_carried);
        m_carried.Empty();
    }
    m_carried += block;
}

void EssOutputReader::Finish()
{
    if (!m_carried.IsEmpty())
        m_table.AddLine(m_carried);
    m_carried.Empty();
    m_table.ComputeFieldCount();
}
