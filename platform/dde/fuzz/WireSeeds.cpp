// Writes the wire fuzzer's seeds: the frames of a whole conversation as
// Encode writes them (connect, accept, a poke, a request and its reply, an
// advise loop, disconnect), and the frames of one poke of text alone.
#include "KvSeedWriter.h"
#include "Wire.h"

#include <vector>

namespace {

using kvdde::Kind;
using kvdde::Message;

Message Make(Kind kind, std::uint32_t id, const char* name1, const char* name2, const std::string& data)
{
    Message message;
    message.kind = kind;
    message.id = id;
    message.format = data.empty() ? 0 : 1;
    message.name1 = name1;
    message.name2 = name2;
    message.data.assign(data.begin(), data.end());
    return message;
}

std::vector<std::uint8_t> Frames(const std::vector<Message>& messages)
{
    std::vector<std::uint8_t> stream;
    for (const Message& message : messages) {
        const std::vector<std::uint8_t> frame = kvdde::Encode(message);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    Message busy = Make(Kind::Reply, 4, "Rows", "", "");
    busy.status = kvdde::Status::Busy;
    kvseeds::Write(folder, "conversation",
                   Frames({Make(Kind::Connect, 1, "KVQUERY", "System", ""), Make(Kind::Accept, 1, "", "", ""),
                           Make(Kind::Poke, 2, "Query", "", std::string("SELECT * FROM T\0", 16)),
                           Make(Kind::Request, 3, "Rows", "", ""), busy,
                           Make(Kind::Reply, 3, "Rows", "", "1\t2\r\n3\t4\r\n"),
                           Make(Kind::AdviseStart, 5, "Status", "", ""), Make(Kind::AdviseData, 5, "Status", "", "Ready"),
                           Make(Kind::AdviseStop, 5, "Status", "", ""), Make(Kind::Disconnect, 6, "", "", "")}));
    kvseeds::Write(folder, "poke", Frames({Make(Kind::Poke, 9, "Value", "", "a\tb")}));
    return 0;
}
