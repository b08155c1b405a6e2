// Building a request: the text of a plain request or of a composite
// request's text item (scrambled once finished), and binary items.
#pragma once

#include "Scrambler.h"

#include <string>
#include <string_view>
#include <vector>

namespace pvapi {

// STX, the code, each field after a DC1, then ETX: a plain request's text.
std::string PlainMessage(std::string_view code, const std::vector<std::string>& fields);
// The fields separated by DC1 and closed by ETX: a text item's text.
std::string ItemMessage(const std::vector<std::string>& fields);

class RequestText {
public:
    // Adds text to the outgoing message; the first call opens it.
    void AppendText(std::string_view text);
    // The finished bytes for the request stream: with item mode off a whole
    // request frame (STX in clear), on a text item ("A", its length, its
    // text). The text is scrambled with key when it is not null. Clears.
    std::string FinishText(bool itemMode, const SessionKey* key);
    void Clear() { text_.clear(); }

    // Appends one binary item ("B", its length, its bytes) to stream.
    static void AppendBinary(std::string& stream, std::string_view bytes);

private:
    std::string text_;
};

} // namespace pvapi
