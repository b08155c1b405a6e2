#include "faults.h"

#include "server.h"

namespace kvanalysis {

namespace {

void setLength(std::string& bytes, size_t at, uint32_t length)
{
    std::string word;
    putU32(word, length);
    bytes.replace(at, 4, word);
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
