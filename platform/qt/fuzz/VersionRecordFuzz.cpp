// Version records are read from whatever files lie beside a program: any
// bytes must be read safely.
#include "KvVersionRecord.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/kvversion_fuzz_" + std::to_string(getpid()) + ".so";
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    KvReadVersionRecord(path.c_str());
  }
  return 0;
}
