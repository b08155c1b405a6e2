// The stored form of one catalog result: a sub-file of the container (its
// main stream holds a header, the column descriptions and the compressed
// rows; index streams 1 to 3 hold one row position each per row). Every
// read is checked against the sub-file, so a damaged entry reads as damaged.
#pragma once

#include <kvsubfile/DulSubFileCore.h>

#include <cstdint>
#include <string>
#include <vector>

struct YCatalogColumn {
    std::string name;
    int16_t sqlType = 0;
    uint32_t precision = 0;
    int16_t scale = 0;
    int16_t nullable = 0;
};

struct YCatalogHeader {
    static constexpr uint32_t kTokenSize = 64;
    static constexpr uint32_t kWrittenAtOffset = 4;
    static constexpr uint32_t kSize = 4 + 4 + kTokenSize + 4 + 2;

    uint32_t rowCount = 0;
    uint32_t writtenAt = 0;
    std::string token; // at most 63 characters
    uint32_t format = 0;
};

class YCatalogContainerHold;

class YCatalogStore {
public:
    YCatalogStore();
    ~YCatalogStore();
    YCatalogStore(const YCatalogStore&) = delete;
    YCatalogStore& operator=(const YCatalogStore&) = delete;

    // With hold holding path, the container is attached by the full path the
    // hold found, not resolved again.
    bool Attach(const std::string& path, uint32_t minimum, uint32_t maximum,
                const YCatalogContainerHold* hold = nullptr);
    // A container of this object's alone, in the temporary folder, deleted when detached.
    bool AttachPrivate(uint32_t minimum, uint32_t maximum);
    // Why the last attach failed: the file and the system's reason.
    const std::string& AttachFailure() const { return attachFailure_; }
    void Detach();
    bool IsAttached() const { return main_.IsAttached(); }

    bool OpenExisting(const std::string& key);
    // A new sub-file that replaces the stored one of the key when it is closed normally.
    bool OpenNew(const std::string& key);
    bool AttachIndexes();
    // Drops a new sub-file when discard is asked; an existing one is never dropped.
    void Close(bool discard);
    bool IsOpen() const { return open_; }

    // Reads of the main stream; false (and the error flag) when short or out of bounds.
    bool ReadHeader(YCatalogHeader& header);
    bool ReadColumns(std::vector<YCatalogColumn>& columns);
    // The compressed row whose position index stream `stream` (1..3) gives for row n (1-based).
    bool ReadRow(unsigned stream, uint32_t row, uint32_t rowCount, std::vector<uint8_t>& compressed);
    // Positions listed in stream 1..3, checked against the main stream.
    bool ReadIndex(unsigned stream, uint32_t rowCount, std::vector<uint32_t>& positions);
    uint32_t RowsStart() const { return rowsStart_; }
    // Bytes of the main stream, 0 when it cannot be told.
    uint32_t Length();

    // Writes; after one fails the rest are skipped and the error flag stays set.
    void WriteHeader(const YCatalogHeader& header);
    void WriteColumns(const std::vector<YCatalogColumn>& columns);
    void RewriteWrittenAt(uint32_t writtenAt);
    uint32_t Position();
    void AppendRow(const std::vector<uint8_t>& compressed);
    void WriteIndex(unsigned stream, const std::vector<uint32_t>& positions);
    void SeekToBegin();

    bool IoError() const { return ioError_; }
    void ClearIoError() { ioError_ = false; }
    void SetIoError() { ioError_ = true; }
    // Largest compressed row the reader accepts for a row image of that size.
    static uint32_t CompressedLimit(uint32_t imageSize) { return imageSize + imageSize / 2 + 64; }
    uint32_t RowImageSize() const { return rowImageSize_; }
    void SetRowImageSize(uint32_t size) { rowImageSize_ = size; }

private:
    template <class Call> void Guard(Call call);
    bool ReadExactly(DulSubFileCore& file, void* buffer, uint32_t count);
    void WriteBytes(const void* bytes, uint32_t count);

    DulSubFileCore main_;
    std::string attachFailure_;
    DulSubFileCore indexes_[3];
    bool open_ = false;
    bool indexesAttached_ = false;
    bool ioError_ = true;
    uint32_t rowsStart_ = 0;
    uint32_t rowImageSize_ = 0;
};

// A container kept attached while it lives. The caches attach and detach
// the container once per call; while another attachment holds it, that
// costs no key building and no write-back, so a call answered from the
// stored rows never syncs the file.
class YCatalogContainerHold {
public:
    YCatalogContainerHold(const std::string& path, uint32_t minimum, uint32_t maximum);
    ~YCatalogContainerHold();
    YCatalogContainerHold(const YCatalogContainerHold&) = delete;
    YCatalogContainerHold& operator=(const YCatalogContainerHold&) = delete;
    bool Holds(const std::string& path) const { return container_.IsAttached() && path == path_; }
    const DulSubFileCore& Container() const { return container_; }

private:
    DulSubFileCore container_;
    std::string path_;
};
