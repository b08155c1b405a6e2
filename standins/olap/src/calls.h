// What every entry point of the stand-in shares: finding the login context,
// logging the call, answering a fault row, and building the lists of fixed
// records and the output blocks that the caller frees with EssFree.
#pragma once

#include "olap_api.h"
#include "server_fixture.h"
#include "sessions.h"

#include <optional>
#include <string>
#include <vector>

#define KVOLAP_EXPORT extern "C" __attribute__((visibility("default")))

namespace kvolap {

// The start of a call on a login context: the context, or a failure status
// (told to the message function) for an unknown handle, a dropped login or
// a fault row. Other fault rows ask for a list count with no list, for
// records of given bytes, or for output of given bytes.
struct Call {
    Context* context = nullptr;
    Status status = kOk;
    bool nullList = false;
    std::optional<std::pair<int, std::string>> records;
    std::optional<std::string> output;
};
Call Enter(Handle context, const char* function, std::initializer_list<std::string> logged = {});
// Applies a fault row taken from the fixture to the call.
void ApplyFault(Call& call, Handle instance, ServerFixture& fixture, const char* function);
// Fails the call unless the context has an active database.
Status RequireActive(const Call& call);

inline const char* Text(const char* text) { return text != nullptr ? text : ""; }

// Copies the text into a field of size bytes: zero-filled, with no
// terminator when the text fills the field.
void PutField(char* field, std::size_t size, const std::string& text);

// Answers count records of size bytes from a fault row's bytes; false when
// the call carries none.
bool AnswerReplaced(const Call& call, std::size_t size, std::uint16_t* count, void** list);
// Answers a list of records of size bytes each, one name per record.
Status AnswerNames(const Call& call, const std::vector<std::string>& names, std::size_t size, std::uint16_t* count,
                   void** list);
// Queues the text for EssGetString in blocks of the server's block size.
void QueueBlocks(Context& context, const std::string& text);

// The users or the groups of the context's server.
Status ListPrincipals(Handle context, const char* function, const char* kind, std::uint16_t* count, void** list);

} // namespace kvolap
