// The decoder of command replies: a counted series of big-endian records,
// each read within its bytes by the reader of its code into the command's
// output places. Outputs change only when the whole reply reads well.
#pragma once

#include "KvlServerFile.h"

#include <mfc/Arrays.h>
#include <mfc/Lists.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kvpvx {

// What a status record shows: its messages, the highest severity, and
// whether it asks a question (only when the command can take an answer).
struct StatusMessage {
    CString text;
    int severity = 0;
    bool question = false;
};
// Shows the message; for a question gives true for Yes.
using StatusPresenter = std::function<bool(const StatusMessage&)>;

// The places a command gives; null where it has none.
struct ReplyPlaces {
    CString* text = nullptr;             // 2200, 3100, 4200; "0" after a Yes
    bool* retry = nullptr;               // set by the answer to a question
    CPtrArray* files = nullptr;          // 1000: new KvlServerFile objects
    long* number = nullptr;              // 1500, 1600
    CMapStringToString* pairs = nullptr; // 1700
    CString* check = nullptr;            // 2100 with data and length
    uint8_t** data = nullptr;
    long* length = nullptr;
    CMapStringToString* schedule = nullptr; // 3400 with variables and metadata
    CMapStringToString* variables = nullptr;
    CString* metadata = nullptr;
    CPtrList* records = nullptr; // 3500, 3600, 3800, 3900
};

constexpr int kDecodeFailed = -1;
// Memory ran out while decoding.
constexpr int kDecodeException = 30;
constexpr char kSeparator = '\x1d';

// 0, a status severity, -1 for a reply that does not read within its bytes,
// an unknown record code or a malformed map, list or number.
int DecodeReply(const void* reply, size_t length, const ReplyPlaces& places, const StatusPresenter& present);

} // namespace kvpvx
