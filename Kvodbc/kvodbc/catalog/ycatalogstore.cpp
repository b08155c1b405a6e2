// Reading and writing the stored form of a catalog result, little-endian.
#include "ycatalogstore.h"

#include <kvsubfile/DulSubFileError.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <unistd.h>

namespace {

// ReadColumns treats values beyond these limits as damage. WriteColumns cuts names to the same
// length, so that what it writes can be read back.
constexpr uint32_t kMaxColumns = 1024;
constexpr uint32_t kMaxNameLength = 255;
constexpr uint32_t kMaxPrecision = 32767;

// Built byte by byte, so the result does not depend on the machine's byte order: 10 27 00 00 gives
// 10000.
uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int16_t GetI16(const uint8_t* p)
{
    return static_cast<int16_t>(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The shift is done on the unsigned value, so -1 is written as FF FF and GetI16 restores it.
void PutI16(std::vector<uint8_t>& out, int16_t v)
{
    out.push_back(static_cast<uint8_t>(uint16_t(v)));
    out.push_back(static_cast<uint8_t>(uint16_t(v) >> 8));
}

} // namespace

YCatalogStore::YCatalogStore() = default;

// Closing comes first because the open result lives inside the container. Both calls swallow
// standard exceptions, which must not leave a destructor.
YCatalogStore::~YCatalogStore()
{
    Close(false);
    Detach();
}

// Runs a container call unless an error is already pending, and turns an exception into ioError_.
// The flag sticks, so a series of writes can be checked once at its end; after a failure the
// remaining calls are skipped until the flag is cleared.
template <class Call> void YCatalogStore::Guard(Call call)
{
    if (ioError_)
        return;
    try {
        call();
    } catch (const std::exception&) {
        ioError_ = true; // the container is full or the disk failed
    }
}

namespace {

// Zero or a negative code means that the system reported no error, so the file's content is
// blamed.
std::string SystemReason(long osError)
{
    return osError > 0 ? std::strerror(int(osError)) : "the file is no container of the driver";
}

} // namespace

bool YCatalogStore::Attach(const std::string& path, uint32_t minimum, uint32_t maximum,
                           const YCatalogContainerHold* hold)
{
    main_.SetRemoveOnDetach(false); // a shared container outlives every user
    attachFailure_.clear();
    DulSubFileError error;
    try {
        // If the hold already has this path attached, its container is joined; otherwise the file
        // is attached by name. Both ways fill the same error object.
        if (hold && hold->Holds(path) ? main_.AttachSourceOf(hold->Container(), minimum, maximum, &error)
                                      : main_.AttachSource(path.c_str(), minimum, maximum, &error))
            return true;
    } catch (const std::bad_alloc&) {
        // Lack of memory arrives as an exception, so it is given a system code to get a readable
        // reason below.
        error.osError = ENOMEM;
    }
    attachFailure_ = path + ": " + SystemReason(error.osError);
    return false;
}

// Its file has a name nobody else knows, so no other object ever joins it.
bool YCatalogStore::AttachPrivate(uint32_t minimum, uint32_t maximum)
{
    std::error_code error;
    std::string path = (std::filesystem::temp_directory_path(error) / "kvcatalog-XXXXXX").string();
    // mkstemp creates the file and writes its unique name into path. The descriptor is not needed,
    // since Attach opens the file by name.
    const int fd = error ? -1 : ::mkstemp(path.data());
    if (fd < 0) {
        attachFailure_ = error ? "the temporary folder: " + error.message() : path + ": " + SystemReason(errno);
        return false;
    }
    ::close(fd);
    // On failure the file just created would stay behind, so it is unlinked.
    if (!Attach(path, minimum, maximum)) {
        ::unlink(path.c_str());
        return false;
    }
    // Has to follow Attach, which turns removal off.
    main_.SetRemoveOnDetach(true);
    return true;
}

void YCatalogStore::Detach()
{
    try {
        main_.DetachSource();
    } catch (const std::exception&) {
    }
}

// Keeps its own attachment to the container until it is destroyed, and Attach can join it through
// the hold. A refused attach or a lack of memory is not reported here; the constructor completes
// all the same.
YCatalogContainerHold::YCatalogContainerHold(const std::string& path, uint32_t minimum, uint32_t maximum)
    : path_(path)
{
    try {
        container_.AttachSource(path.c_str(), minimum, maximum, nullptr);
    } catch (const std::bad_alloc&) {
    }
}

YCatalogContainerHold::~YCatalogContainerHold()
{
    try {
        container_.DetachSource();
    } catch (const std::exception&) {
    }
}

// Opens without modeCreate, the only difference from OpenNew. An exception counts as not opened.
bool YCatalogStore::OpenExisting(const std::string& key)
{
    try {
        open_ = main_.Open(key.c_str(), DulSubFileCore::modeReadWrite, nullptr);
    } catch (const std::exception&) {
        open_ = false;
    }
    return open_;
}

bool YCatalogStore::OpenNew(const std::string& key)
{
    try {
        open_ = main_.Open(key.c_str(), DulSubFileCore::modeCreate | DulSubFileCore::modeReadWrite, nullptr);
    } catch (const std::exception&) {
        open_ = false;
    }
    return open_;
}

// Attaches streams 1 to 3 to the open main stream, kept at indexes_[0] to [2]. The flag is set
// only when all three succeeded, so after a failure the next call starts again from stream 1.
bool YCatalogStore::AttachIndexes()
{
    if (indexesAttached_)
        return true;
    try {
        for (unsigned stream = 1; stream <= 3; ++stream)
            if (!indexes_[stream - 1].AttachIndex(&main_, stream, nullptr))
                return false;
    } catch (const std::exception&) {
        return false;
    }
    indexesAttached_ = true;
    return true;
}

void YCatalogStore::Close(bool discard)
{
    if (!open_)
        return;
    // The flags are cleared before the container is called, so the store counts as closed even if
    // that call throws.
    open_ = false;
    indexesAttached_ = false;
    try {
        if (discard)
            main_.CloseWithDiscard();
        else
            main_.Close();
    } catch (const std::exception&) {
        // a close that cannot write its page leaves the stored result as it was
    }
}

// A short read counts as an error just like an exception, since it means the stored data ends too
// early. It does not look at a pending ioError_ itself; callers test that after their seek.
bool YCatalogStore::ReadExactly(DulSubFileCore& file, void* buffer, uint32_t count)
{
    try {
        if (file.Read(buffer, count) == count)
            return true;
    } catch (const std::exception&) {
    }
    ioError_ = true;
    return false;
}

bool YCatalogStore::ReadHeader(YCatalogHeader& header)
{
    // The last 2 bytes of kSize are the column count, which ReadColumns reads. The bytes before it
    // are row count, time, token and format.
    uint8_t bytes[YCatalogHeader::kSize - 2];
    SeekToBegin();
    if (ioError_ || !ReadExactly(main_, bytes, sizeof bytes))
        return false;
    header.rowCount = GetU32(bytes);
    header.writtenAt = GetU32(bytes + 4);
    const char* token = reinterpret_cast<const char*>(bytes + 8);
    // The search for the terminator is bounded, so a damaged token without one cannot run into the
    // format field.
    header.token.assign(token, strnlen(token, YCatalogHeader::kTokenSize - 1));
    header.format = GetU32(bytes + 8 + YCatalogHeader::kTokenSize);
    SeekToBegin();
    return !ioError_;
}

// Reads the descriptions that follow the header and sets rowsStart_. ReadRow depends on that
// value, so this or WriteColumns must run before rows are read. After a failure, columns may hold
// the descriptions read so far.
bool YCatalogStore::ReadColumns(std::vector<YCatalogColumn>& columns)
{
    columns.clear();
    uint8_t count[2];
    Guard([&] { main_.Seek(YCatalogHeader::kSize - 2, DulSubFileCore::begin); });
    if (ioError_ || !ReadExactly(main_, count, 2))
        return false;
    const int16_t n = GetI16(count);
    if (n < 1 || uint32_t(n) > kMaxColumns)
        return (ioError_ = true, false);
    for (int16_t i = 0; i < n; ++i) {
        uint8_t length[2];
        if (!ReadExactly(main_, length, 2))
            return false;
        const int16_t nameLength = GetI16(length);
        if (nameLength < 0 || uint32_t(nameLength) > kMaxNameLength)
            return (ioError_ = true, false);
        YCatalogColumn column;
        column.name.resize(size_t(nameLength));
        // The fixed part after the name: type in 2 bytes, precision in 4, scale and nullable in 2
        // each.
        uint8_t rest[10];
        if (!ReadExactly(main_, column.name.data(), uint32_t(nameLength)) || !ReadExactly(main_, rest, sizeof rest))
            return false;
        column.sqlType = GetI16(rest);
        column.precision = GetU32(rest + 2);
        column.scale = GetI16(rest + 6);
        column.nullable = GetI16(rest + 8);
        if (column.precision > kMaxPrecision)
            return (ioError_ = true, false);
        columns.push_back(std::move(column));
    }
    // The first row begins right behind the last description; ReadRow rejects any position below
    // this.
    rowsStart_ = main_.GetPosition();
    return true;
}

// Loads a whole index stream. The positions are not compared with the main stream here.
bool YCatalogStore::ReadIndex(unsigned stream, uint32_t rowCount, std::vector<uint32_t>& positions)
{
    positions.assign(rowCount, 0);
    DulSubFileCore& index = indexes_[stream - 1];
    std::vector<uint8_t> bytes(size_t(rowCount) * 4);
    try {
        // The stream must hold exactly 4 bytes a row: 3 rows need 12 bytes, and any other length
        // means that index and header disagree.
        if (!indexesAttached_ || index.GetLength() != bytes.size())
            return (ioError_ = true, false);
        index.SeekToBegin();
    } catch (const std::exception&) {
        return (ioError_ = true, false);
    }
    if (!ReadExactly(index, bytes.data(), uint32_t(bytes.size())))
        return false;
    for (uint32_t i = 0; i < rowCount; ++i)
        positions[i] = GetU32(bytes.data() + 4 * i);
    return true;
}

// Finds a row in two steps: its index entry gives a position in the main stream, where a 4-byte
// length precedes the compressed bytes. Damaged values set ioError_ before anything is read by
// them.
bool YCatalogStore::ReadRow(unsigned stream, uint32_t row, uint32_t rowCount, std::vector<uint8_t>& compressed)
{
    uint8_t bytes[4];
    DulSubFileCore& index = indexes_[stream - 1];
    if (!indexesAttached_ || row < 1 || row > rowCount || stream < 1 || stream > 3)
        return (ioError_ = true, false);
    // Rows count from 1 and entries are 4 bytes, so row 3 is read at offset 8.
    Guard([&] { index.Seek(long(row - 1) * 4, DulSubFileCore::begin); });
    if (ioError_ || !ReadExactly(index, bytes, 4))
        return false;
    const uint32_t position = GetU32(bytes);
    uint32_t mainLength = 0;
    Guard([&] { mainLength = main_.GetLength(); });
    // The position must lie among the rows and leave room for the length. Testing position >
    // mainLength first keeps the unsigned subtraction from wrapping.
    if (ioError_ || position < rowsStart_ || position > mainLength || mainLength - position < 4)
        return (ioError_ = true, false);
    Guard([&] { main_.Seek(long(position), DulSubFileCore::begin); });
    if (ioError_ || !ReadExactly(main_, bytes, 4))
        return false;
    const uint32_t length = GetU32(bytes);
    // With a main stream of 1000 bytes and a row at 900, the length may be 96 at most. The second
    // limit comes from the row image size, so SetRowImageSize must have been called before.
    if (length > mainLength - position - 4 || length > CompressedLimit(rowImageSize_))
        return (ioError_ = true, false);
    compressed.resize(length);
    return ReadExactly(main_, compressed.data(), length);
}

void YCatalogStore::WriteBytes(const void* bytes, uint32_t count)
{
    Guard([&] { main_.Write(bytes, count); });
}

// Writes at the current position, so the caller seeks first. The header has a fixed size, which
// lets FinishFill replace the one written with row count 0 without touching the columns behind it.
void YCatalogStore::WriteHeader(const YCatalogHeader& header)
{
    std::vector<uint8_t> out;
    PutU32(out, header.rowCount);
    PutU32(out, header.writtenAt);
    char token[YCatalogHeader::kTokenSize] = {};
    // The array starts zeroed and the copy leaves its last byte alone, so a long token is cut but
    // stays terminated.
    std::memcpy(token, header.token.data(), std::min<size_t>(header.token.size(), YCatalogHeader::kTokenSize - 1));
    out.insert(out.end(), token, token + sizeof token);
    PutU32(out, header.format);
    WriteBytes(out.data(), uint32_t(out.size()));
}

// Must directly follow WriteHeader, because ReadColumns looks for the count right behind the
// format.
void YCatalogStore::WriteColumns(const std::vector<YCatalogColumn>& columns)
{
    std::vector<uint8_t> out;
    PutI16(out, int16_t(columns.size()));
    for (const YCatalogColumn& column : columns) {
        const size_t nameLength = std::min<size_t>(column.name.size(), kMaxNameLength);
        PutI16(out, int16_t(nameLength));
        out.insert(out.end(), column.name.begin(), column.name.begin() + long(nameLength));
        PutI16(out, column.sqlType);
        PutU32(out, column.precision);
        PutI16(out, column.scale);
        PutI16(out, column.nullable);
    }
    WriteBytes(out.data(), uint32_t(out.size()));
    Guard([&] { rowsStart_ = main_.GetPosition(); });
}

// Changes only the 4 bytes of the time, so rows and indexes stay valid. The three steps share one
// Guard: if the seek fails, nothing is written at a wrong place.
void YCatalogStore::RewriteWrittenAt(uint32_t writtenAt)
{
    std::vector<uint8_t> out;
    PutU32(out, writtenAt);
    Guard([&] {
        main_.Seek(YCatalogHeader::kWrittenAtOffset, DulSubFileCore::begin);
        main_.Write(out.data(), 4);
        main_.SeekToBegin();
    });
}

// Returns 0 on failure without setting ioError_, unlike the guarded calls.
uint32_t YCatalogStore::Length()
{
    try {
        return main_.GetLength();
    } catch (const std::exception&) {
        return 0;
    }
}

// StoreCurrentRow asks for this just before AppendRow, so the index entry points at the row's
// length prefix. With an error pending the result is 0.
uint32_t YCatalogStore::Position()
{
    uint32_t position = 0;
    Guard([&] { position = main_.GetPosition(); });
    return position;
}

// Length and data go out in one write; 5 compressed bytes take 9 in the stream.
void YCatalogStore::AppendRow(const std::vector<uint8_t>& compressed)
{
    std::vector<uint8_t> out;
    PutU32(out, uint32_t(compressed.size()));
    out.insert(out.end(), compressed.begin(), compressed.end());
    WriteBytes(out.data(), uint32_t(out.size()));
}

// Overwrites the stream from its start with one entry for each row, in the order of the list
// given. The streams must have been attached before.
void YCatalogStore::WriteIndex(unsigned stream, const std::vector<uint32_t>& positions)
{
    std::vector<uint8_t> out;
    out.reserve(positions.size() * 4);
    for (uint32_t position : positions)
        PutU32(out, position);
    DulSubFileCore& index = indexes_[stream - 1];
    Guard([&] {
        index.SeekToBegin();
        index.Write(out.data(), uint32_t(out.size()));
    });
}

// Does nothing while an error is pending, which is why OpenStore clears the error first.
void YCatalogStore::SeekToBegin()
{
    Guard([&] { main_.SeekToBegin(); });
}
