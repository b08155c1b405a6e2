/*
 * Keeps addresses under small whole-number positions and converts text between UTF-8 and Java
 * strings. RemoveAt empties a slot and notes its position as free, and AddNext takes the last one
 * freed before it lengthens the list, so the other positions do not move. Java text goes through
 * UTF-16 in both directions.
 */
#include "kvutil.h"

#include <kvwide/Utf16.h>

namespace kvojdbc {

int ptrList::AddNext(void* p)
{
    if (!free_.empty()) {
        int pos = free_.back();
        free_.pop_back();
        slots_[pos - 1] = p;
        return pos;
    }
    slots_.push_back(p);
    return static_cast<int>(slots_.size());
}

void* ptrList::GetAt(int pos) const
{
    if (pos < 1 || pos > static_cast<int>(slots_.size()))
        return nullptr;
    return slots_[pos - 1];
}

void ptrList::SetAt(int pos, void* p)
{
    if (pos >= 1 && pos <= static_cast<int>(slots_.size()))
        slots_[pos - 1] = p;
}

void ptrList::RemoveAt(int pos)
{
    // The test for a filled slot keeps a repeated RemoveAt from listing the position as free
    // twice, which would let AddNext give it to two owners.
    if (pos >= 1 && pos <= static_cast<int>(slots_.size()) && slots_[pos - 1]) {
        slots_[pos - 1] = nullptr;
        free_.push_back(pos);
    }
}

std::size_t utf8Cut(std::string_view s, std::size_t max)
{
    if (s.size() <= max)
        return s.size();
    std::size_t end = max;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first byte.
    // For "aé", three bytes, with max 2, s[2] is such a byte and the result is 1.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

jstring JNIConvert::nativeToJava(JNIEnv* env, std::string_view utf8)
{
    std::u16string u = YUtf8ToUtf16(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

std::string JNIConvert::javaToNative(JNIEnv* env, jstring s)
{
    if (!s)
        return {};
    jsize n = env->GetStringLength(s);
    std::u16string u(static_cast<std::size_t>(n), u'\0');
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    return YUtf16ToUtf8(reinterpret_cast<const uint16_t*>(u.data()), u.size());
}

} // namespace kvojdbc
