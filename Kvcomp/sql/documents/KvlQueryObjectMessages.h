// The messages that the host hands back with a query object's SQL text,
// decoded from their counted form into the text shown to the user.
#pragma once

#include <mfc/CString.h>

namespace KvlQueryObjectMessages
{
// The counted form: five characters holding the number of messages, then
// per message five characters holding its length and that many characters
// of text; a number is blanks followed by digits. Positions count bytes of
// the local text. The messages go into text joined by two line feeds, and
// the result is how many were decoded: none for a number below 1; decoding
// stops before the first message whose length is not there, is no number,
// or ends past the text or inside a character.
int FormatText(const CString& coded, CString& text);
} // namespace KvlQueryObjectMessages
