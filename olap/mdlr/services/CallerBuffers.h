// Texts handed into and out of buffers a calling program provides: the check
// text of a remote file (21 bytes) and the other texts (metadata, substituted
// names), which go in only when they fit the size such a buffer has.
#pragma once

#include <mfc/CString.h>

#include <cstddef>

namespace mdlr {

inline constexpr std::size_t kCheckBytes = 21;
inline constexpr std::size_t kTextBufferBytes = 16384;

// Fills at most the 21 bytes: terminated when shorter, cut at 21 otherwise.
void CopyCheckOut(char* buffer, const CString& check);
// The check text of a buffer, read by at most its 21 bytes; empty for null.
CString CheckIn(const char* buffer);
// The whole text with its terminator when it fits the buffer's 16,384 bytes;
// a longer one leaves the empty text and a message. A null buffer takes nothing.
bool CopyTextOut(char* buffer, const CString& text);
// A caller's text of at most 16,384 bytes; a longer one is read up to there.
CString TextIn(const char* buffer);

} // namespace mdlr
