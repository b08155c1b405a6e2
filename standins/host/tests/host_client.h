// Test helpers: start kvhost as a child process and talk to it with raw
// request bytes.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kvhost_test {

// A kvhost child on a fresh port, with user TESTER (password SECRET) made
// before the extra arguments; stopped with SIGTERM by stop() or the destructor.
class HostProcess {
public:
    HostProcess(const std::string& dataFolder, const std::vector<std::string>& extraArgs = {});
    ~HostProcess();
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Sends SIGTERM and returns the exit status (or -1).
    int stop();

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

struct Item {
    uint16_t kind;
    uint32_t value;
    std::vector<uint8_t> data;
};

class RawConnection {
public:
    explicit RawConnection(uint16_t port);
    ~RawConnection();
    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Sends the requests as one plain block.
    bool sendBlock(const std::vector<uint8_t>& requests);
    bool sendRaw(const std::vector<uint8_t>& bytes);
    // Reads one reply message (blocks up to the first without continuation);
    // false when the connection ends first. `blocks` counts the blocks read.
    bool readMessage(std::vector<uint8_t>& message, int* blocks = nullptr, int* codedBlocks = nullptr);
    std::vector<Item> exchange(const std::vector<uint8_t>& requests);

private:
    int fd_ = -1;
};

std::vector<uint8_t> request(uint16_t kind, uint32_t number, const std::vector<uint8_t>& body);
std::vector<Item> parseItems(const std::vector<uint8_t>& message);

// Body builders in host order; texts go to EBCDIC (CCSID 37).
struct Body {
    std::vector<uint8_t> bytes;
    Body& u16(uint16_t v);
    Body& u32(uint32_t v);
    Body& f64(double v);
    Body& text(const std::string& s);
    Body& raw(const std::vector<uint8_t>& b);
    Body& fixedText(const std::string& s, size_t width);
};

std::vector<uint8_t> toEbcdic(const std::string& s);
std::string fromEbcdic(const std::vector<uint8_t>& b);
uint16_t be16(const uint8_t* p);
uint32_t be32(const uint8_t* p);

// Sign-on request body; HostProcess makes user TESTER with password SECRET.
std::vector<uint8_t> initializeBody(const std::string& user, const std::string& password = "SECRET",
                                    const std::string& newPassword = " ");

// A data folder under /tmp, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const Item* find(const std::vector<Item>& items, uint16_t kind);

struct SqlEntry {
    int32_t sqlcode;
    uint32_t rows;
    std::string state, text;
    std::string messageId;
};
std::vector<SqlEntry> sqlEntries(const Item& item);

// Rows the row items of a reply carry (layout 1 counted by their row
// lengths, layout 2 by its row count); and whether an SQL entry of the
// reply says that no rows follow. An open of a one-row result carries it.
int rowsIn(const std::vector<Item>& items);
bool endsData(const std::vector<Item>& items);

// The id and the text of the first host message of a reply; empty when none.
std::string firstHostMessageId(const std::vector<Item>& items);
std::string firstHostMessageText(const std::vector<Item>& items);

} // namespace kvhost_test
