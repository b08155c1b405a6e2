// What a read of a query file reports: its result, naming the cause of a
// refusal, whether free texts were cut, and how many records it visited.
#pragma once

#include <cstddef>

namespace dbq {

enum class ReadResult {
    Ok,
    NotAFile,          // cannot be opened, or not a regular file
    Empty,
    UnknownLayout,     // the first word names no layout
    BadHeader,         // the first record is no header of a record file
    BadVersion,
    ShortRecord,       // a record shorter than its header or than its values
    ZeroLength,
    PastEnd,           // a record or a value that runs past the file or its record
    NoEndRecord,
    Unterminated,      // a text without its zero byte
    TextTooLong,       // a text, or a name as UTF-8, longer than its field
    DisplaySizes,      // display-set sizes below their counts
    QueryOutOfOrder,
    DisplayPosition,   // a display column placed past the count
    BadItem,           // an item or prompt the document cannot take
    NoSystemName,
    OutOfMemory,
};

const char* ReadResultName(ReadResult result);

struct ReadReport {
    ReadResult result = ReadResult::Ok;
    bool textsCut = false;
    std::size_t recordsVisited = 0;
};

} // namespace dbq
