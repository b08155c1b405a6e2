// Host text in EBCDIC: conversion between the host CCSID and the UTF-8 text
// kept in the library databases, and the 256-byte tables the client asks for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvhost {

// The iconv name for a code page or CCSID number ("IBM037", "CP850" ...);
// empty when iconv knows neither form.
std::string codePageName(int number);

class HostText {
public:
    explicit HostText(int ccsid = 37);
    ~HostText();
    HostText(const HostText&) = delete;
    HostText& operator=(const HostText&) = delete;

    int ccsid() const { return ccsid_; }
    // Characters the host code page cannot hold become the EBCDIC substitute 0x3F.
    std::vector<uint8_t> toHost(const std::string& text) const;
    // Whether every character of `text` has a one-byte host form known
    // without a conversion call; asciiToHost then writes text.size() bytes.
    bool plainAscii(std::string_view text) const;
    void asciiToHost(std::string_view text, uint8_t* out) const;
    std::string toPc(const std::vector<uint8_t>& host) const;
    std::string toPc(const uint8_t* p, size_t n) const;

private:
    int ccsid_;
    void* toHost_;
    void* toPc_;
    // The host byte of each ASCII character, when each has one: most text
    // needs no conversion call.
    std::optional<std::array<uint8_t, 128>> asciiToHost_;
    // The ASCII character of each host byte that is one (0 for the others,
    // and for the host's own 0x00), read the same way back.
    std::array<char, 256> hostToAscii_{};
};

// Entry i is the translation of byte i from the source to the target code
// page; bytes without a translation map to the target's substitute character.
std::optional<std::array<uint8_t, 256>> translationTable(int source, int target);

std::string trimRight(const std::string& s);
std::string upper(std::string s);

} // namespace kvhost
