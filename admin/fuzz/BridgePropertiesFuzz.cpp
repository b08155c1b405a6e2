// A bridge server's property text, as any bytes: one row per name and value
// pair, a dangling name dropped, every part trimmed and found in the text.
#include <PelBridgeProperties.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto rows = PelBridgeProperties(text);
  if (rows.size() != static_cast<size_t>(text.count(u'\t') + 1) / 2) std::abort();
  for (const auto& [name, value] : rows) {
    if (name != name.trimmed() || value != value.trimmed()) std::abort();
    if (name.contains(u'\t') || value.contains(u'\t')) std::abort();
    if (!text.contains(name) || !text.contains(value)) std::abort();
  }
  return 0;
}
