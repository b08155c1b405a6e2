// Big-endian readers and writers for request bodies and reply items.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kvhost {

// Reads host-order fields from a bounded buffer. A read past the end sets the
// failed flag and yields zeros, so a malformed request can never overrun.
class WireReader {
public:
    WireReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint16_t u16();
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    double f64();
    // n raw bytes; empty and failed when fewer remain.
    std::vector<uint8_t> bytes(size_t n);
    // A u16 length followed by that many bytes.
    std::vector<uint8_t> counted();
    void skip(size_t n);

    size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
    size_t position() const { return pos_; }
    bool failed() const { return failed_; }
    const uint8_t* current() const { return data_ + pos_; }

private:
    bool take(size_t n);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// Appends host-order fields to a byte vector.
class WireWriter {
public:
    explicit WireWriter(std::vector<uint8_t>& out) : out_(out) {}

    void u8(uint8_t v) { out_.push_back(v); }
    // Inline: every reply item writes several of these.
    void u16(uint16_t v)
    {
        uint8_t* p = extend(2);
        p[0] = static_cast<uint8_t>(v >> 8);
        p[1] = static_cast<uint8_t>(v);
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v)
    {
        uint8_t* p = extend(4);
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f64(double v);
    void bytes(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }
    void bytes(const std::vector<uint8_t>& v) { bytes(v.data(), v.size()); }
    // Bytes cut or padded with `pad` to exactly `width`.
    void fixed(const std::vector<uint8_t>& v, size_t width, uint8_t pad);
    void fill(size_t n, uint8_t b) { out_.insert(out_.end(), n, b); }
    // Room for `n` more bytes at the end, to be written in place.
    uint8_t* extend(size_t n)
    {
        size_t at = out_.size();
        out_.resize(at + n);
        return out_.data() + at;
    }
    // Length words: a length beyond 16 bits is never cut; the writer notes
    // it, and the reply that holds it is not sent.
    void length16(size_t v) { u16(checkedLength(v)); }
    void counted(const std::vector<uint8_t>& v);
    void patch16(size_t at, size_t v);
    bool lengthsFit() const { return lengthsFit_; }

    size_t size() const { return out_.size(); }

private:
    uint16_t checkedLength(size_t v);

    std::vector<uint8_t>& out_;
    bool lengthsFit_ = true;
};

uint16_t getU16(const uint8_t* p);
void putU16(uint8_t* p, uint16_t v);

} // namespace kvhost
