#include "KvlQueryObjectMessages.h"

namespace {

constexpr int kFieldWidth = 5;

// The number in the field at position; -1 when the text ends before the
// field does or the field is not blanks followed by digits.
int ReadField(const CString& coded, int position)
{
    if (coded.GetLength() - position < kFieldWidth)
        return -1;
    int value = 0;
    bool digits = false;
    for (int i = 0; i < kFieldWidth; ++i) {
        const char c = coded[position + i];
        if (c == ' ' && !digits)
            continue;
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        digits = true;
    }
    return digits ? value : -1;
}

bool IsTrailByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether length bytes from start lie within the text and end on a
// character boundary.
bool Fits(const CString& coded, int start, int length)
{
    const int end = start + length;
    return length >= 0 && length <= coded.GetLength() - start
           && (end == coded.GetLength() || !IsTrailByte(coded[end]));
}

} // namespace

int KvlQueryObjectMessages::FormatText(const CString& coded, CString& text)
{
    text.Empty();
    const int count = ReadField(coded, 0);
    int position = kFieldWidth;
    int decoded = 0;
    for (; decoded < count; ++decoded) {
        const int length = ReadField(coded, position);
        const int start = position + kFieldWidth;
        if (!Fits(coded, start, length))
            break;
        if (decoded > 0)
            text += "\n\n";
        text += coded.Mid(start, length);
        position = start + length;
    }
    return decoded;
}
