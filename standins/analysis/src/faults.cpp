#include "faults.h"

#include "server.h"

#include <algorithm>
#include <cstdlib>

namespace kvanalysis {

namespace {

void setLength(std::string& bytes, size_t at, uint32_t length)
{
    std::string word;
    putU32(word, length);
    bytes.replace(at, 4, word);
}

// The first record of a command reply lies: a code no client knows, its
// first field's length past the record, or its first count one above its items.
void lieInRecord(const std::string& fault, std::string& bytes)
{
    // The reply's record count, then the record: code at 4, field count at
    // 16, the first field's kind at 20, length at 24, bytes from 28.
    if (bytes.size() < 28 || getU32(bytes.data() + 16) == 0) {
        if (fault == "record-code" && bytes.size() >= 8)
            setLength(bytes, 4, 9999);
        return;
    }
    const uint32_t length = getU32(bytes.data() + 24);
    if (fault == "record-code") {
        setLength(bytes, 4, 9999);
    } else if (fault == "record-field") {
        setLength(bytes, 24, static_cast<uint32_t>(bytes.size() - 28 + 100));
    } else if (fault == "record-count" && length <= bytes.size() - 28) {
        const std::string field = bytes.substr(28, length);
        const size_t end = std::min(field.find(GS), field.size());
        const std::string count = std::to_string(std::atol(field.substr(0, end).c_str()) + 1);
        bytes.replace(28, end, count);
        setLength(bytes, 24, static_cast<uint32_t>(length - end + count.size()));
    }
}

bool isNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
}

} // namespace

void changeReply(const std::string& fault, Reply& reply)
{
    if (fault == "code") {
        reply.code[1] = reply.code[1] == '9' ? '0' : static_cast<char>(reply.code[1] + 1);
    } else if (fault == "not-understood") {
        reply = notUnderstood();
    } else if (fault == "status") {
        if (reply.fields.empty())
            reply.fields.emplace_back();
        reply.fields[0] = "-2";
        reply.fields.insert(reply.fields.begin() + 1,
                            {std::string("\x02MG"), "2", reply.code, "0", "A general exception occurred"});
    } else if (fault == "fields") {
        reply.fields.push_back("extra");
    } else if (fault == "cut-pairs") {
        // The last count then claims one more pair than follows it.
        reply.fields.resize(reply.fields.size() >= 2 ? reply.fields.size() - 2 : 0);
    } else if (fault == "long-text") {
        // Every text longer than any record slot, in two-byte characters.
        for (std::string& field : reply.fields)
            if (!isNumber(field))
                for (int i = 0; i < 400; ++i)
                    field += "\xC3\xA9";
    } else if (fault.rfind("record-", 0) == 0 && reply.code == "91" && !reply.binaries.empty()) {
        lieInRecord(fault, reply.binaries[0]);
    }
}

Sending changeFrame(const std::string& fault, const std::string& body)
{
    Sending sending{frame(body)};
    std::string& bytes = sending.bytes;
    if (fault == "close") {
        bytes.resize(bytes.size() / 2);
        sending.close = true;
    } else if (fault == "stall") {
        bytes.clear();
        sending.stall = true;
    } else if (fault == "long") {
        setLength(bytes, 0, 0xFFFFFFF0u);
    } else if (fault == "short") {
        setLength(bytes, 0, static_cast<uint32_t>(body.size() >= 3 ? body.size() - 3 : 0));
    } else if ((fault == "item" || fault == "item-top") && body.size() >= 9 && body[0] == '?') {
        // The first item: past the body's end, or with its top bit set.
        const uint32_t rest = static_cast<uint32_t>(body.size() - 9);
        setLength(bytes, 4 + 5, fault == "item" ? rest + 100 : (rest | 0x80000000u));
    } else if (fault == "extra") {
        bytes += bytes;
    }
    return sending;
}

} // namespace kvanalysis
