// The rules the server dialogs apply to typed values, kept apart from the
// windows so that they can be tested alone.
#pragma once

namespace kvpvx {

// Decimal digits only, 0 to 65535; the empty text is valid (still typing).
bool ValidPortText(const char* text);

} // namespace kvpvx
