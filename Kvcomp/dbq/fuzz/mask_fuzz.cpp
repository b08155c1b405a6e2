// Masks, edit words and number texts from any bytes through the mask exports.
#include "DbqLocale.h"
#include "dbq.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool loaded = (dbq::LoadLocale(), true);
    (void)loaded;
    if (size < 3)
        return 0;
    // A code byte, a decimals byte, then the mask and the number at the first zero.
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    std::size_t zero = text.find('\0');
    std::string mask = text.substr(0, zero);
    std::string number = zero == std::string::npos ? "" : text.substr(zero + 1);
    int decimals = data[1] % 40;
    char out[DBQ_NUMBER_MAX], word[DBQ_MASK_MAX];
    DbqEditCodeToMask(data[0], decimals, decimals, word);
    DbqFormatWithMask(word, number.c_str(), 0, decimals, out);
    DbqEditWordToMask(mask.c_str(), decimals, word);
    DbqFormatWithMask(word, number.c_str(), 0, decimals, out);
    DbqCheckMask(mask.c_str(), nullptr, nullptr, word);
    DbqFormatWithMask(mask.c_str(), number.c_str(), 0, data[0], out);
    char value[DBQ_NUMBER_MAX] = {0};
    std::size_t length = std::min<std::size_t>(number.size(), 255);
    std::memcpy(value, number.data(), length);
    DbqRoundNumberText(value, decimals, static_cast<int32_t>(length), data[0] & 1);
    std::memcpy(value, number.data(), length);
    value[length] = '\0';
    DbqFormatFieldValue(value, static_cast<int32_t>(length), data[0] % 16, 1, data[1] % 10, ',', data[0] & 2);
    return 0;
}
