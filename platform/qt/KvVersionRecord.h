#pragma once
// The version record that stands in for a program's or library's version
// resource: a fixed record in the ELF section ".kvversion" of the file, read
// from the file without loading it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct KvVersionRecordData {
  char magic[16];            // "KvVersionRecord"
  std::uint16_t product[4];  // fixed product version, most significant part first
  std::uint16_t file[4];     // fixed file version
  std::uint16_t language;    // first translation entry, e.g. 0x0409
  std::uint16_t codePage;    // e.g. 0x04E4
  char strings[1024];        // name\0value\0 ... ended by an empty name
};

struct KvVersionRecord {
  std::uint16_t product[4] = {0, 0, 0, 0};
  std::uint16_t file[4] = {0, 0, 0, 0};
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
  std::map<std::string, std::string> strings;  // "ProductVersion" -> "4.50.60"
};

// The record of an ELF file; nothing when the file cannot be read or holds none.
std::optional<KvVersionRecord> KvReadVersionRecord(const char* path);

#define KV_VERSION_RECORD_MAGIC "KvVersionRecord"

// Places the version record of the file being linked. Used once per program or
// module, normally through the CMake function kv_version_record(target).
#define KV_DECLARE_VERSION_RECORD(p0, p1, p2, p3, f0, f1, f2, f3, lang, cp, strings)          \
  extern "C" __attribute__((used, retain, section(".kvversion")))                              \
  const KvVersionRecordData kvVersionRecord = {KV_VERSION_RECORD_MAGIC, {p0, p1, p2, p3},      \
                                               {f0, f1, f2, f3}, lang, cp, strings}
