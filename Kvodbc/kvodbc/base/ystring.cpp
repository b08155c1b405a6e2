/*
 * Keeps text in one malloc'ed buffer whose capacity_ counts the closing NUL while length_ does
 * not. Assign and Append make room through Reserve, and Replace, Quote and Unquote rewrite the
 * text on top of them or in place. A failed allocation sets failed_ instead of throwing; Append
 * then does nothing, while Assign, Allocate and Release clear the flag first or on success.
 * Callers can chain several calls and ask Failed() once at the end.
 */
#include "ystring.h"

#include "languagelibrary.h"

#include <cstdlib>
#include <cstring>
#include <limits>

YString::YString(int32_t capacity, int32_t growBy) { Allocate(capacity, growBy); }

YString::YString(const char* text, int32_t minCapacity, int32_t growBy)
{
    int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    // Allocate adds a byte of its own, so "abc" asks for 4 and gets a capacity of 5.
    Allocate(n + 1 > minCapacity ? n + 1 : minCapacity, growBy);
    if (!failed_ && n > 0) {
        std::memcpy(text_, text, n + 1);
        length_ = n;
    }
}

YString::YString(const YString& other, int32_t minCapacity, int32_t growBy)
{
    int32_t n = other.length_;
    Allocate(n + 1 > minCapacity ? n + 1 : minCapacity, growBy);
    if (!failed_ && n > 0 && other.text_) {
        std::memcpy(text_, other.text_, n);
        text_[n] = '\0';
        length_ = n;
    }
}

YString::YString(const YString& other) : YString(other, 0, other.growBy_) {}

YString& YString::operator=(const YString& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

YString::~YString() { std::free(text_); }

// The 5 is repeated as a literal in isEqual and isLess, which use it to decide whether the cast to
// YString is valid; all three must change together.
Y_DEFINE_CLASS(YString, "YSortable", 5)

std::ostream& YString::printOn(std::ostream& os) const { return os << Text(); }

// Compares up to the first NUL, so strings that differ only in NUL padding are equal although
// their lengths differ.
bool YString::isEqual(const YObject& other) const
{
    if (other.ClassNumber() != 5)
        return false;
    return std::strcmp(Text(), static_cast<const YString&>(other).Text()) == 0;
}

bool YString::isLess(const YObject& other) const
{
    if (other.ClassNumber() != 5)
        return false;
    // strcmp compares as unsigned bytes, the shorter text sorting first.
    return std::strcmp(Text(), static_cast<const YString&>(other).Text()) < 0;
}

// Drops the current text and starts empty. The capacity given here leaves out the NUL: 64
// allocates 65 bytes, and a negative value still gets one byte for the NUL.
void YString::Allocate(int32_t capacity, int32_t growBy)
{
    growBy_ = growBy;
    length_ = 0;
    std::free(text_);
    size_t bytes = capacity < 0 ? 1 : size_t(capacity) + 1;
    text_ = bytes > size_t(std::numeric_limits<int32_t>::max()) ? nullptr
                                                              : static_cast<char*>(std::malloc(bytes));
    if (!text_) {
        failed_ = 1;
        capacity_ = 0;
        return;
    }
    text_[0] = '\0';
    capacity_ = static_cast<int32_t>(bytes);
    failed_ = 0;
}

// Here n includes the NUL, unlike in Allocate. The buffer grows by at least growBy_: with capacity
// 1 and step 16, asking for 5 gives 17 bytes and asking for 40 gives 40. The sum is made in 64
// bits so that it cannot overflow before the limit check.
void YString::Reserve(int32_t n)
{
    if (capacity_ >= n)
        return;
    int64_t grown = int64_t(capacity_) + (growBy_ > 0 ? growBy_ : 0);
    int64_t wanted = grown < n ? n : grown;
    char* fresh = wanted > std::numeric_limits<int32_t>::max()
                      ? nullptr
                      : static_cast<char*>(std::malloc(size_t(wanted)));
    if (!fresh) {
        failed_ = 1;
        capacity_ = 0;
        return;
    }
    if (text_ && length_ > 0)
        std::memcpy(fresh, text_, size_t(length_) + 1);
    else {
        fresh[0] = '\0';
        length_ = 0;
    }
    std::free(text_);
    text_ = fresh;
    capacity_ = static_cast<int32_t>(wanted);
}

void YString::Release()
{
    failed_ = 0;
    std::free(text_);
    text_ = nullptr;
    capacity_ = 0;
    length_ = 0;
}

void YString::Reset(int32_t capacity, int32_t growBy)
{
    Release();
    Allocate(capacity, growBy);
}

// Can also lengthen the string: after a caller has written into Buffer() directly, this is how
// length_ learns of it. The largest n is capacity_ - 1, which leaves room for the NUL.
bool YString::Truncate(int32_t n)
{
    if (n < 0 || n >= capacity_ || !text_)
        return false;
    length_ = n;
    text_[n] = '\0';
    return true;
}

// The length becomes n even when the text ends sooner: "ab" with n = 5 stores two letters and four
// NULs, and Length() is 5. A null text or an n of 0 or less empties the string but keeps its
// buffer.
YString& YString::Assign(const char* text, int32_t n)
{
    failed_ = 0;
    if (text && n > 0) {
        if (capacity_ < n + 1)
            Reserve(n + 1);
        if (failed_ || capacity_ < n + 1)
            return *this;
        // Copy up to n bytes, stopping at a NUL; the rest of the n bytes are NUL.
        size_t len = strnlen(text, size_t(n));
        std::memmove(text_, text, len);
        std::memset(text_ + len, 0, size_t(n) - len + 1);
        length_ = n;
    } else {
        length_ = 0;
        if (text_)
            text_[0] = '\0';
    }
    return *this;
}

YString& YString::Assign(const char* text)
{
    if (text == text_ && text_)
        return *this;
    return Assign(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

YString& YString::Assign(const YString& other)
{
    if (&other == this)
        return *this;
    return Assign(other.text_, other.text_ ? other.length_ : 0);
}

YString& YString::Append(char c)
{
    if (failed_)
        return *this;
    // One byte for the new character and one for the NUL.
    Reserve(length_ + 2);
    if (failed_ || !text_)
        return *this;
    text_[length_++] = c;
    text_[length_] = '\0';
    return *this;
}

YString& YString::Append(const char* text)
{
    if (!text || failed_)
        return *this;
    int32_t n = static_cast<int32_t>(std::strlen(text));
    // Growing frees the old buffer, which would leave text dangling; this branch also covers a
    // string appended to itself.
    if (text >= text_ && text_ && text < text_ + capacity_) {
        YString copy(text); // appending part of itself: keep a copy across the grow
        return Append(copy.Text());
    }
    Reserve(length_ + n + 1);
    if (failed_ || !text_)
        return *this;
    std::memcpy(text_ + length_, text, size_t(n) + 1);
    length_ += n;
    return *this;
}

YString& YString::Append(const YString& other) { return Append(other.Text()); }

// Always leaves a NUL within size bytes when there is a buffer to write to: "HELLO" with size 4
// gives "HEL" and a NUL.
char* YString::GetText(char* buffer, int32_t size, int32_t* copied) const
{
    if (copied)
        *copied = 0;
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = '\0';
    int32_t n = length_ < size ? length_ : size;
    if (copied)
        *copied = n;
    if (n > 0 && text_)
        std::memcpy(buffer, text_, size_t(n));
    if (n < size)
        buffer[n] = '\0';
    else
        buffer[size - 1] = '\0';
    return buffer;
}

int32_t YString::FindFirstOf(const char* set) const
{
    if (!text_ || !set)
        return -1;
    // Without a match strcspn stops at the closing NUL, which the next line turns into -1.
    size_t pos = std::strcspn(text_, set);
    return text_[pos] ? static_cast<int32_t>(pos) : -1;
}

void YString::ToUpper()
{
    // Only ASCII letters change: bytes of multibyte characters stay as they are.
    for (int32_t i = 0; i < length_ && text_; ++i)
        if (text_[i] >= 'a' && text_[i] <= 'z')
            text_[i] = static_cast<char>(text_[i] - 'a' + 'A');
}

// Builds the result in a separate string and assigns it only at the end, so the scan reads
// unchanged text and a replacement is not searched again. Without matchInQuotes, text between
// single quotes is left alone: replacing ? by X in a?b'?'? gives aXb'?'X and returns 2.
int16_t YString::Replace(const char* search, const char* replacement, int32_t maxCount, bool matchInQuotes)
{
    if (!search || !replacement || !*search || !text_ || maxCount <= 0)
        return 0;
    YString work(64, 64);
    size_t searchLen = std::strlen(search);
    bool inQuotes = false;
    int32_t count = 0;
    const char* rest = text_;
    const char* p = text_;
    while (*p) {
        // A doubled quote inside a literal flips the state twice, so the scan is still inside it
        // afterwards.
        if (!matchInQuotes && *p == '\'') {
            inQuotes = !inQuotes;
            ++p;
            continue;
        }
        if (*p == search[0] && !inQuotes && std::strncmp(p, search, searchLen) == 0) {
            // Past the limit the scan stops, and the text from rest onwards is appended unchanged
            // below. The second bound keeps the count within the int16_t result.
            if (count >= maxCount || count >= std::numeric_limits<int16_t>::max())
                break;
            YString before;
            before.Assign(rest, static_cast<int32_t>(p - rest));
            work.Append(before).Append(replacement);
            ++count;
            p += searchLen;
            rest = p;
            continue;
        }
        ++p;
    }
    if (count > 0) {
        work.Append(rest);
        if (work.Failed()) {
            failed_ = 1;
            return 0;
        }
        Assign(work);
    }
    return static_cast<int16_t>(count);
}

// Wraps the text in q and doubles each q inside: it's becomes 'it''s' and 7 is returned. An empty
// string stays empty, without quotes. The result is capped at 32767, while length_ holds the full
// length.
int16_t YString::Quote(char q)
{
    if (!text_ || length_ == 0)
        return 0;
    // Assign below overwrites the buffer, so the original text is read from a copy.
    YString copy(*this);
    char quote[2] = {q, '\0'};
    Assign(quote);
    const char* p = copy.Text();
    for (const char* hit; (hit = std::strchr(p, q)) != nullptr; p = hit + 1) {
        YString part;
        part.Assign(p, static_cast<int32_t>(hit - p));
        Append(part).Append(q).Append(q);
    }
    Append(p).Append(q);
    return static_cast<int16_t>(length_ > std::numeric_limits<int16_t>::max()
                                    ? std::numeric_limits<int16_t>::max()
                                    : length_);
}

// Undoes Quote in place: 'it''s' becomes it's and 4 is returned. Text not enclosed in q is left as
// it is and its length returned. Writing over the source works because out stays behind i.
int32_t YString::Unquote(char q)
{
    if (!text_)
        return 0;
    if (length_ < 2 || text_[0] != q || text_[length_ - 1] != q)
        return length_;
    int32_t out = 0;
    for (int32_t i = 1; i < length_ - 1; ++i) {
        if (text_[i] == q) {
            ++i; // the quote goes, the byte after it stays
            // A single q right before the closing one has no partner and is dropped: 'a'' gives a.
            if (i >= length_ - 1)
                break;
        }
        text_[out++] = text_[i];
    }
    length_ = out;
    text_[out] = '\0';
    return length_;
}

int32_t YLoadString(YString& target, int32_t id, int32_t maxLength)
{
    target.Reset(maxLength, 16);
    if (target.Failed() || !target.Buffer())
        return 0;
    // Reset allocated maxLength + 1 bytes, so the size passed includes the NUL. The text goes
    // straight into the buffer, and Truncate then records its length.
    int32_t n = LoadDriverString(id, target.Buffer(), maxLength + 1);
    target.Truncate(n);
    return n;
}
