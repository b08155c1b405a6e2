// The import-file readers on any bytes: the preview rows and the tab check
// must neither fail nor lose a byte of a line.
#include <PelImportFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int columns = data[0] % 8;
  const int limit = data[1] % 5;
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  static const PelFlagTexts flags{"Yes", "Yes, with grant", "No"};
  size_t cells = 0;
  for (const auto& row : PelReadPreviewRows(text, columns, limit, (data[0] & 8) != 0, -1, flags)) {
    if (row.empty()) std::abort();
    for (const auto& cell : row) cells += cell.size();
  }
  if (cells > text.size()) std::abort();
  PelFirstLineHasColumns(text, columns);
  return 0;
}
