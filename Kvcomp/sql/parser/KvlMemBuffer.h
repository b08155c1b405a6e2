// KvlMemBuffer: the lexer's input, a private copy of the text being parsed.
// The copy ends in one blank (so a final token is always followed by a blank)
// and the two NULs the scanner needs to see the end of its buffer.
#pragma once

#include <vector>

class KvlMemBuffer {
public:
    KvlMemBuffer() = default;

    // Replaces the copy by `length` characters of `text` and the blank.
    void yy_buf_set_(const char* text, int length);
    // Forgets the text between parses.
    void yy_file_rewind();

    // The scanner's view: the text with its blank and both NULs.
    char* ScanBase() { return m_text.data(); }
    int ScanSize() const { return static_cast<int>(m_text.size()); }

private:
    std::vector<char> m_text;
};
