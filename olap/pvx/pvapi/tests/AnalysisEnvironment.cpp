/*
 * Runs one analysis server for the whole test program and builds or takes apart the byte strings
 * the tests compare. The server exists from the global environment's SetUp to its TearDown, so
 * Server() may be called only in between. The encoders and the reply reader agree on big-endian
 * 32-bit words, with a length word ahead of each field's bytes.
 */
#include "AnalysisEnvironment.h"

#include "PvapiModule.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <memory>

namespace pvapitest {

namespace {

std::unique_ptr<AnalysisServer> g_server;

class StandIn : public testing::Environment {
    void SetUp() override
    {
        g_server = std::make_unique<AnalysisServer>(std::vector<std::string>{
            "--user", "DEMO:demo1", "--user", "VIEWER:view", "--user", "ADMIN:admin", "--grant", "DEMO:CRT_SQ,CRT_MOD",
            "--grant", "ADMIN:CRT_SQ,ADMIN"});
        ASSERT_NE(0, g_server->Port());
        // The registry is the program's own, in the stand-in's folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(g_server->Folder() + "/config"));
        const std::string at = ";127.0.0.1;" + std::to_string(g_server->Port());
        // The entries need the port, known only once the server runs, and must follow the change
        // of XDG_CONFIG_HOME to land in the private registry.
        WriteServerEntry("Main", "I;Main" + at + ";200;15000");
        WriteServerEntry("Quick", "I;Quick" + at + ";200;250");
    }
    void TearDown() override { g_server.reset(); }
};

const auto* const g_environment = testing::AddGlobalTestEnvironment(new StandIn);

uint32_t ReadWord(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

} // namespace

const AnalysisServer& Server()
{
    return *g_server;
}

std::string Word(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string FrameHead(size_t bodyLength)
{
    // The length 5 is given because the literal holds zero bytes; without it the string would end
    // after 0x04.
    return std::string("\x04\0\0\0\0", 5) + Word(static_cast<uint32_t>(bodyLength));
}

std::string CodeOf(const Frame& frame)
{
    // The header takes 9 bytes and the opening STX or "?" one more, so the code is at offsets 10
    // and 11.
    return frame.plain.size() >= 12 ? frame.plain.substr(10, 2) : "";
}

std::string CommandRecord(uint32_t code, uint32_t version, const std::vector<CommandField>& fields)
{
    std::string record = Word(1) + Word(code) + Word(0) + Word(version) + Word(static_cast<uint32_t>(fields.size()));
    for (const CommandField& field : fields)
        record += Word(field.kind) + Word(static_cast<uint32_t>(field.bytes.size())) + field.bytes;
    return record;
}

std::vector<ReplyRecord> ReplyRecords(const void* reply, int32_t length)
{
    const std::string bytes(static_cast<const char*>(reply), static_cast<size_t>(length));
    std::vector<ReplyRecord> records;
    if (bytes.size() < 4)
        return {};
    size_t at = 4;
    for (uint32_t n = ReadWord(bytes.data()); n > 0; --n) {
        if (bytes.size() - at < 16)
            return {};
        ReplyRecord record{ReadWord(bytes.data() + at), ReadWord(bytes.data() + at + 8), {}};
        const uint32_t count = ReadWord(bytes.data() + at + 12);
        at += 16;
        for (uint32_t f = 0; f < count; ++f) {
            // The first test makes the size word readable for the second. Subtracting from what is
            // left avoids the overflow that adding a huge size to the offset could cause.
            if (bytes.size() - at < 8 || bytes.size() - at - 8 < ReadWord(bytes.data() + at + 4))
                return {};
            const uint32_t size = ReadWord(bytes.data() + at + 4);
            record.fields.push_back({ReadWord(bytes.data() + at), bytes.substr(at + 8, size)});
            at += 8 + size;
        }
        records.push_back(record);
    }
    return at == bytes.size() ? records : std::vector<ReplyRecord>{};
}

std::vector<std::string> Items(const std::string& field)
{
    // Starting with one item makes an empty field one empty string, and a trailing 0x1D adds an
    // empty last item.
    std::vector<std::string> items(1);
    for (char c : field) {
        if (c == 0x1D)
            items.emplace_back();
        else
            items.back() += c;
    }
    return items;
}

} // namespace pvapitest
