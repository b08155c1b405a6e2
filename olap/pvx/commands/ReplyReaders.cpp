// The record readers. Every count and length is checked against what the
// record holds: a reply short of its claim fails rather than be read past.
#include "ReplyReaders.h"

#include <cstring>

namespace kvpvx {

namespace {

const char* const kQuestionIds[] = {"MSG_ID_FILEMODIFIED", "MSG_ID_OVERWRITE"};

bool IsQuestionId(const std::string& id)
{
    return id == kQuestionIds[0] || id == kQuestionIds[1];
}

// Rows and columns of a table field, checked against its items.
bool TableShape(const std::vector<std::string>& items, size_t minColumns, long& rows, long& columns)
{
    // The size test comes first: it guards both items read here and keeps size - 2 from wrapping
    // below zero. "2" and "6" ask for 12 cells, so at least 14 items; extra items are accepted.
    return items.size() >= 2 && Decimal(items[0], rows) && Decimal(items[1], columns) && rows >= 0 &&
           columns >= static_cast<long>(minColumns) && columns <= 1000000 &&
           static_cast<unsigned long>(rows) * static_cast<unsigned long>(columns) <= items.size() - 2;
}

// A pair count and that many pairs from items[at].
bool ReadMap(const std::vector<std::string>& items, size_t& at, TextPairs& map)
{
    // The index is moved past the pairs so that another map can follow. Dividing the items left
    // avoids doubling a count from the reply: "2", a, 1, b, 2 read from 0 leaves (5 - 0 - 1) / 2 =
    // 2 pairs, which fits, and the index ends at 5.
    long count = 0;
    if (at >= items.size() || !Decimal(items[at], count) || count < 0 ||
        static_cast<unsigned long>(count) > (items.size() - at - 1) / 2)
        return false;
    ++at;
    for (long i = 0; i < count; ++i, at += 2)
        map.emplace_back(items[at].c_str(), items[at + 1].c_str());
    return true;
}

void Fill(CMapStringToString& map, const TextPairs& pairs)
{
    // SetAt replaces, so of two pairs with the same key the later one wins. Keys already in the
    // map stay.
    for (const auto& [key, value] : pairs)
        map.SetAt(key, value);
}

} // namespace

int ReadStatus(const ReplyRecord& record, const ReplyPlaces& places, const StatusPresenter& present)
{
    StatusMessage message;
    for (const ReplyField& field : record.fields) {
        const std::vector<std::string> items = Items(field.bytes);
        long severity = 0;
        // The first item of a field is its severity, and the highest of all fields counts. A field
        // without a readable number leaves the severity alone.
        if (!items.empty() && Decimal(items[0], severity) && severity > message.severity)
            message.severity = static_cast<int>(severity);
        // Messages are groups of three from item 3 on. An incomplete last group is left out: 6
        // items give one message, and so do 8.
        for (size_t i = 3; i + 2 < items.size(); i += 3) {
            message.text += ("[" + items[i] + "][" + items[i + 1] + "] " + items[i + 2] + "\r\n").c_str();
            message.question = message.question || IsQuestionId(items[i + 1]);
        }
    }
    // A status without any message must not pass for success, so it gets severity 30.
    if (message.text.IsEmpty())
        message.severity = kDecodeException;
    // Only a command with a place for the answer can be asked.
    message.question = message.question && places.retry != nullptr;
    const bool yes = present(message);
    // The answer is written at once because a non-zero severity ends the reply and HandOver is
    // then not called.
    if (message.question) {
        *places.retry = yes;
        if (yes && places.text != nullptr)
            *places.text = "0";
    }
    return message.severity;
}

int ReadListing(const ReplyRecord& record, Decoded& out)
{
    for (const ReplyField& field : record.fields) {
        const std::vector<std::string> items = Items(field.bytes);
        long rows = 0, columns = 0;
        if (!TableShape(items, 6, rows, columns))
            return kDecodeFailed;
        // Declared inside the field loop, so a path is never carried over from one field to the
        // next.
        CString path;
        for (long r = 0; r < rows; ++r) {
            // The step is the full column count, even though at most nine cells are kept: with 2
            // rows of 12 columns the second row starts at item 14, and its last three cells are
            // skipped.
            const size_t at = 2 + static_cast<size_t>(r * columns);
            std::vector<CString> row;
            for (long c = 0; c < std::min(columns, 9L); ++c)
                row.emplace_back(items[at + c].c_str());
            // An empty path is the previous row's of this field.
            if (row[1].IsEmpty())
                row[1] = path;
            path = row[1];
            out.files.push_back(std::make_unique<KvlServerFile>(row));
        }
    }
    return 0;
}

// The arrival of the record is itself the success; whatever its fields hold is ignored.
int ReadAcknowledgement(const ReplyRecord&, Decoded&)
{
    return 0;
}

int ReadNumber(const ReplyRecord& record, Decoded& out)
{
    long value = 0;
    // The whole first field is the number, not a list of items. Further fields are ignored.
    if (record.fields.empty() || !Decimal(record.fields[0].bytes, value))
        return kDecodeFailed;
    out.number = value;
    return 0;
}

int ReadPairs(const ReplyRecord& record, Decoded& out)
{
    for (const ReplyField& field : record.fields) {
        const std::vector<std::string> items = Items(field.bytes);
        long rows = 0, columns = 0;
        // Two columns are required, the key and the value. Further ones are stepped over but not
        // read.
        if (!TableShape(items, 2, rows, columns))
            return kDecodeFailed;
        for (long r = 0; r < rows; ++r) {
            const size_t at = 2 + static_cast<size_t>(r * columns);
            out.pairs.emplace_back(items[at].c_str(), items[at + 1].c_str());
        }
    }
    return 0;
}

int ReadFile(const ReplyRecord& record, Decoded& out)
{
    if (record.fields.size() < 2)
        return kDecodeFailed;
    // The check ends at its first zero byte, while the data keeps all its bytes, zeros included.
    out.check = CString(record.fields[0].bytes.c_str());
    out.data = record.fields[1].bytes;
    return 0;
}

int ReadText(const ReplyRecord& record, Decoded& out)
{
    if (record.fields.empty())
        return kDecodeFailed;
    out.text = CString(record.fields[0].bytes.c_str());
    return 0;
}

int ReadInstance(const ReplyRecord& record, Decoded& out)
{
    if (record.fields.empty())
        return kDecodeFailed;
    std::vector<std::string> items = Items(record.fields[0].bytes);
    const bool newer = record.version > 1;
    // A newer reply with a single field carries the metadata as the last item, which is taken off
    // before the maps are read. With two fields it is the whole second field instead.
    if (newer && record.fields.size() == 1) {
        if (items.empty())
            return kDecodeFailed;
        out.metadata = CString(items.back().c_str());
        items.pop_back();
    }
    size_t at = 0;
    TextPairs schedule, variables;
    // Both maps come from the same items and share the index, so the second starts where the first
    // ended. Items "0", "0" are two empty maps.
    if (!ReadMap(items, at, schedule) || !ReadMap(items, at, variables))
        return kDecodeFailed;
    if (newer && record.fields.size() == 2)
        out.metadata = CString(record.fields[1].bytes.c_str());
    // Stored only after both maps have read well, so HandOver finds both or neither.
    out.schedule = std::move(schedule);
    out.variables = std::move(variables);
    return 0;
}

// Reads a count, then for each record a name and a map: "1", "A", "1", "k", "v" gives one record A
// with k = v. The make function creates the concrete record type.
bool ReadRecords(const std::vector<std::string>& items, std::vector<std::unique_ptr<KvlRemoteRecord>>& records,
                 KvlRemoteRecord* (*make)())
{
    long count = 0;
    if (items.empty() || !Decimal(items[0], count) || count < 0)
        return false;
    size_t at = 1;
    for (long i = 0; i < count; ++i) {
        // A count larger than the items can fill is caught here. Records already added stay in the
        // list, but the failed reply is not handed over.
        if (at >= items.size())
            return false;
        std::unique_ptr<KvlRemoteRecord> record(make());
        record->Name = items[at++].c_str();
        TextPairs values;
        if (!ReadMap(items, at, values))
            return false;
        Fill(record->Values, values);
        records.push_back(std::move(record));
    }
    return true;
}

// Runs only after the whole reply has read well. A value that did not arrive leaves the caller's
// place unchanged, and what has no place is freed with Decoded.
void Decoded::HandOver(const ReplyPlaces& places)
{
    if (places.files != nullptr)
        for (auto& file : files)
            places.files->Add(file.release());
    // The test for an arrived value keeps a reply without a number from overwriting the caller's.
    if (places.number != nullptr && number)
        *places.number = *number;
    if (places.pairs != nullptr)
        Fill(*places.pairs, pairs);
    if (places.text != nullptr && text)
        *places.text = *text;
    // Check, data and length are given together or not at all, so the caller never gets a check
    // without its file.
    if (places.check != nullptr && check && data && places.data != nullptr && places.length != nullptr) {
        *places.check = *check;
        *places.data = new uint8_t[data->size() + 1];
        std::memcpy(*places.data, data->data(), data->size());
        *places.length = static_cast<long>(data->size());
    }
    // Only the schedule place is tested, so a command that gives it must give the variables and
    // metadata places too.
    if (places.schedule != nullptr && schedule && variables) {
        Fill(*places.schedule, *schedule);
        Fill(*places.variables, *variables);
        if (metadata)
            *places.metadata = *metadata;
    }
    if (places.records != nullptr)
        for (auto& record : records)
            places.records->AddTail(record.release());
}

} // namespace kvpvx
