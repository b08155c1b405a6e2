// The reply decoder: the record series, the readers by record code, and the
// outputs handed over once the whole reply has read well.
#include "ReplyDecoder.h"

#include "ReplyReaders.h"

#include <new>

namespace kvpvx {

namespace {

using Reader = int (*)(const ReplyRecord&, Decoded&);

// Codes whose replies have the same shape share a reader. Null for an unknown code makes
// DecodeRecords fail the whole reply.
Reader ReaderOf(uint32_t code)
{
    switch (code) {
    case 1000: return ReadListing;
    case 1100: case 1200: case 1300: case 1400: case 3200: case 3300: case 3700: case 4000: case 4300:
        return ReadAcknowledgement;
    case 1500: case 1600: return ReadNumber;
    case 1700: return ReadPairs;
    case 2100: return ReadFile;
    case 2200: case 3100: case 4200: return ReadText;
    case 3400: return ReadInstance;
    case 3500: return ReadRecordList<KvlRemoteScheduleInstanceInfo>;
    case 3600: return ReadRecordList<KvlExecutionHostInfo>;
    case 3800: return ReadRecordList<KvlRemoteScheduleInstanceMessage>;
    case 3900: return ReadRecordList<KvlRemoteScheduleInstanceTrace>;
    default: return nullptr;
    }
}

int DecodeRecords(ReplyCursor& cursor, const ReplyPlaces& places, const StatusPresenter& present, Decoded& out)
{
    uint32_t count = 0;
    if (!cursor.Word(count))
        return kDecodeFailed;
    int result = 0;
    // The first non-zero result ends the series. A status record of severity 0 lets the records
    // after it be read, and a count of 0 is a good reply without outputs.
    for (uint32_t i = 0; i < count && result == 0; ++i) {
        ReplyRecord record;
        if (!cursor.Record(record))
            return kDecodeFailed;
        // Status records are kept apart from the readers because they need the presenter and write
        // the answer straight to the places, not into Decoded.
        if (record.code == 100) {
            result = ReadStatus(record, places, present);
            continue;
        }
        const Reader reader = ReaderOf(record.code);
        result = reader != nullptr ? reader(record, out) : kDecodeFailed;
    }
    return result;
}

} // namespace

int DecodeReply(const void* reply, size_t length, const ReplyPlaces& places, const StatusPresenter& present)
{
    try {
        ReplyCursor cursor(reply, length);
        Decoded decoded;
        const int result = DecodeRecords(cursor, places, present, decoded);
        // Until here everything read is held by decoded. With any other result it is freed with
        // decoded and the caller's outputs stay unchanged, apart from an answer set by a status
        // record.
        if (result == 0)
            decoded.HandOver(places);
        return result;
    } catch (const std::bad_alloc&) {
        // The text stays empty, so the presenter has to supply its own.
        StatusMessage message;
        message.severity = kDecodeException;
        present(message);
        return kDecodeException;
    }
}

} // namespace kvpvx
