// The readers of reply records by code, and what they collect before the
// decoder hands it to the command's places.
#pragma once

#include "ReplyDecoder.h"
#include "ReplyRecords.h"

#include <memory>
#include <optional>
#include <utility>

namespace kvpvx {

using TextPairs = std::vector<std::pair<CString, CString>>;

struct Decoded {
    std::vector<std::unique_ptr<KvlServerFile>> files;
    std::optional<long> number;
    TextPairs pairs;
    std::optional<CString> text;
    std::optional<CString> check;
    std::optional<std::string> data;
    std::optional<TextPairs> schedule;
    std::optional<TextPairs> variables;
    std::optional<CString> metadata;
    std::vector<std::unique_ptr<KvlRemoteRecord>> records;

    void HandOver(const ReplyPlaces& places);
};

// Shows the status record's messages (an empty text stands for the unknown
// error); its severity is the result.
int ReadStatus(const ReplyRecord& record, const ReplyPlaces& places, const StatusPresenter& present);
int ReadListing(const ReplyRecord& record, Decoded& out);
int ReadAcknowledgement(const ReplyRecord& record, Decoded& out);
int ReadNumber(const ReplyRecord& record, Decoded& out);
int ReadPairs(const ReplyRecord& record, Decoded& out);
int ReadFile(const ReplyRecord& record, Decoded& out);
int ReadText(const ReplyRecord& record, Decoded& out);
int ReadInstance(const ReplyRecord& record, Decoded& out);
// Record count, then for each record its name, a pair count and the pairs.
bool ReadRecords(const std::vector<std::string>& items, std::vector<std::unique_ptr<KvlRemoteRecord>>& records,
                 KvlRemoteRecord* (*make)());

template <class Record>
int ReadRecordList(const ReplyRecord& record, Decoded& out)
{
    if (record.fields.empty())
        return kDecodeFailed;
    return ReadRecords(Items(record.fields[0].bytes), out.records, [] { return static_cast<KvlRemoteRecord*>(new Record); })
               ? 0
               : kDecodeFailed;
}

} // namespace kvpvx
