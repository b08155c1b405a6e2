#include "RequestText.h"

#include "WireBytes.h"

namespace pvapi {

namespace {
// Room in front of the text for a frame header (0x04, four zero bytes, the
// length) or an item header (four spare bytes, "A", the length).
constexpr size_t kHeadRoom = 9;
} // namespace

std::string PlainMessage(std::string_view code, const std::vector<std::string>& fields)
{
    std::string text(1, kSTX);
    text += code;
    for (const std::string& field : fields) {
        text += kDC1;
        text += field;
    }
    return text + kETX;
}

std::string ItemMessage(const std::vector<std::string>& fields)
{
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += kDC1;
        text += fields[i];
    }
    return text + kETX;
}

void RequestText::AppendText(std::string_view text)
{
    if (text_.empty())
        text_.assign(kHeadRoom, '\0');
    text_ += text;
}

std::string RequestText::FinishText(bool itemMode, const SessionKey* key)
{
    if (text_.empty())
        text_.assign(kHeadRoom, '\0');
    const uint32_t total = static_cast<uint32_t>(text_.size() - kHeadRoom);
    // A plain request's STX travels in clear; a text item is scrambled whole.
    const size_t from = itemMode ? kHeadRoom : kHeadRoom + 1;
    if (key != nullptr && text_.size() > from) {
        Scrambler scrambler;
        scrambler.Scramble(text_.data() + from, text_.size() - from, *key);
    }
    if (itemMode) {
        text_[4] = 'A';
    } else {
        text_[0] = 0x04;
        text_[1] = text_[2] = text_[3] = text_[4] = 0;
    }
    SetBigEndian32(text_.data() + 5, total);
    std::string out = itemMode ? text_.substr(4) : text_;
    text_.clear();
    return out;
}

void RequestText::AppendBinary(std::string& stream, std::string_view bytes)
{
    stream += 'B';
    PutBigEndian32(stream, static_cast<uint32_t>(bytes.size()));
    stream += bytes;
}

} // namespace pvapi
