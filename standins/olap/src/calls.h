// What every entry point of the stand-in shares: finding the login context,
// answering a fault row, and building the lists of fixed records that the
// caller frees with EssFree.
#pragma once

#include "olap_api.h"
#include "server_fixture.h"
#include "sessions.h"

#include <string>
#include <vector>

#define KVOLAP_EXPORT extern "C" __attribute__((visibility("default")))

namespace kvolap {

// The start of a call on a login context: the context, or a failure status
// (told to the message function) for an unknown handle or a fault row. A
// fault row of status 0 asks for a list count with no list behind it.
struct Call {
    Context* context = nullptr;
    Status status = kOk;
    bool nullList = false;
};
Call Enter(Handle context, const char* function);

// Copies the text into a field of size bytes: zero-filled, with no
// terminator when the text fills the field.
void PutField(char* field, std::size_t size, const std::string& text);

// Answers a list of records of size bytes each, one name per record.
Status AnswerNames(const Call& call, const std::vector<std::string>& names, std::size_t size, std::uint16_t* count,
                   void** list);

// The users or the groups of the context's server.
Status ListPrincipals(Handle context, const char* function, const char* kind, std::uint16_t* count, void** list);

} // namespace kvolap
