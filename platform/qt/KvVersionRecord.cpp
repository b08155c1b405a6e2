/*
 * Reads the version record out of a 64-bit ELF file by parsing its headers. ReadSection goes from
 * the file header to the section headers, then to the section name table, and returns the bytes of
 * the wanted section. KvReadVersionRecord copies those bytes into the fixed record, checks its
 * magic and splits the string block into a map.
 */
#include "KvVersionRecord.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

// A short read gives false and leaves the stream in a failed state, so callers give up at the
// first false.
bool ReadAt(std::ifstream& in, std::uint64_t offset, void* buffer, std::size_t size) {
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(in.gcount()) == size;
}

// The bytes of the named section of a 64-bit ELF file, or nothing.
std::optional<std::vector<char>> ReadSection(const char* path, const char* wanted) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Elf64_Ehdr header;
  if (!ReadAt(in, 0, &header, sizeof header)) return std::nullopt;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return std::nullopt;
  // The headers are read straight into an Elf64_Shdr array, so the entry size in the file must
  // match the struct.
  if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum) return std::nullopt;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!ReadAt(in, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return std::nullopt;
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  if (names.sh_size > (1u << 20)) return std::nullopt;
  // The extra zero byte ends a name that runs to the table's last byte, so strcmp stays inside the
  // buffer.
  std::vector<char> nameBytes(names.sh_size + 1, '\0');
  if (!ReadAt(in, names.sh_offset, nameBytes.data(), names.sh_size)) return std::nullopt;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_name >= names.sh_size || std::strcmp(&nameBytes[section.sh_name], wanted) != 0) continue;
    if (section.sh_type == SHT_NOBITS || section.sh_size > (1u << 20)) return std::nullopt;
    std::vector<char> bytes(section.sh_size);
    if (!ReadAt(in, section.sh_offset, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
  }
  return std::nullopt;
}

}  // namespace

std::optional<KvVersionRecord> KvReadVersionRecord(const char* path) {
  if (path == nullptr) return std::nullopt;
  auto bytes = ReadSection(path, ".kvversion");
  if (!bytes || bytes->size() < sizeof(KvVersionRecordData)) return std::nullopt;
  KvVersionRecordData data;
  std::memcpy(&data, bytes->data(), sizeof data);
  if (std::strncmp(data.magic, KV_VERSION_RECORD_MAGIC, sizeof data.magic) != 0) return std::nullopt;
  KvVersionRecord record;
  std::memcpy(record.product, data.product, sizeof record.product);
  std::memcpy(record.file, data.file, sizeof record.file);
  record.language = data.language;
  record.codePage = data.codePage;
  // Name and value pairs, each zero-terminated, within the fixed block.
  const char* at = data.strings;
  const char* end = data.strings + sizeof data.strings;
  // For ProductVersion (14 characters) and 4.50.60 (7), the value starts at offset 15, its zero is
  // at 22 and the next name starts at 23. A name or value without its zero ends the loop, and the
  // pairs read so far are kept.
  while (at < end && *at != '\0') {
    const char* nameEnd = static_cast<const char*>(std::memchr(at, '\0', end - at));
    if (nameEnd == nullptr || nameEnd + 1 >= end) break;
    const char* value = nameEnd + 1;
    const char* valueEnd = static_cast<const char*>(std::memchr(value, '\0', end - value));
    if (valueEnd == nullptr) break;
    record.strings[std::string(at, nameEnd)] = std::string(value, valueEnd);
    at = valueEnd + 1;
  }
  return record;
}
