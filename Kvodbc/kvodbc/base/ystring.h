// The driver's text: a growable, NUL-terminated byte string with a growth
// step and a sticky failure flag in place of exceptions.
#pragma once

#include "yobject.h"

class YString : public YSortable {
public:
    YString(int32_t capacity = 0, int32_t growBy = 16);
    YString(const char* text, int32_t minCapacity = 0, int32_t growBy = 16);
    YString(const YString& other, int32_t minCapacity, int32_t growBy);
    YString(const YString& other);
    YString& operator=(const YString& other);
    ~YString() override;
    Y_DECLARE_CLASS();

    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject& other) const override;
    bool isLess(const YObject& other) const override;

    void Allocate(int32_t capacity, int32_t growBy);
    void Reserve(int32_t n);
    void Release();
    void Reset(int32_t capacity, int32_t growBy);
    bool Truncate(int32_t n);

    YString& Assign(const char* text, int32_t n);
    YString& Assign(const char* text);
    YString& Assign(const YString& other);
    YString& Append(char c);
    YString& Append(const char* text);
    YString& Append(const YString& other);

    char* GetText(char* buffer, int32_t size, int32_t* copied = nullptr) const;
    int32_t FindFirstOf(const char* set) const;

    void ToUpper();
    int16_t Replace(const char* search, const char* replacement, int32_t maxCount, bool matchInQuotes);
    int16_t Quote(char q);
    int32_t Unquote(char q);

    const char* Text() const { return text_ ? text_ : ""; }
    char* Buffer() { return text_; }
    const char* Data() const { return text_; }
    int32_t Length() const { return length_; }
    int32_t Capacity() const { return capacity_; }
    int32_t GrowBy() const { return growBy_; }
    bool Failed() const { return failed_ != 0; }

private:
    char* text_ = nullptr;
    int32_t length_ = 0;
    int32_t capacity_ = 0;
    int32_t growBy_ = 16;
    int32_t failed_ = 0;
};

// Fills the string with the driver text of an id; returns its length
// (0, with an empty string, when the text does not exist).
int32_t YLoadString(YString& target, int32_t id, int32_t maxLength);
