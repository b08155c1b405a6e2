// The module-wide message state of the client API binding: the class of the
// last message and the text every message is appended to, and the message
// function the API is initialised with.
#pragma once

#include <mfc/CString.h>

#include <cstdint>

// Classes of the last message: what a caller does about a failure.
enum EssMessageClass : int {
    kEssClassNone = 0,
    kEssClassOther = 1,
    kEssClassLoginNeeded = 2,  // the login is needed again
    kEssClassLoginRefused = 3, // the password must change
    kEssClassNoMember = 4,     // a member was not found
};

namespace EssMessages {
// The class a message number is put in (messages above level 3 only).
int ClassOf(std::int32_t number);
// Given to the API: classes and appends every message above level 3.
std::int32_t OnMessage(void* userContext, std::int32_t number, std::uint16_t level, const char* logText,
                       const char* messageText);
// Appends a text, after a blank when the message text is not empty.
void Append(const CString& text);
// The class and text so far, each cleared when taken.
int TakeClass();
CString TakeText();
void SetClass(int messageClass);
} // namespace EssMessages
