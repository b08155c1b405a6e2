/*
 * Builds the list of user settings from the string table and paints a small picture for each in
 * memory. ReadUserSettings takes the count, then each setting's texts by adding its index to a
 * first id; SettingBitmap writes the bitmap headers and asks PixelOf for the colour of each pixel.
 * Both use the same count, so a picture exists for exactly the settings listed.
 */
#include "UserSettings.h"

#include "PvapiTexts.h"

#include <array>
#include <cstdint>

namespace pvapi {

namespace {

constexpr int kSide = 32;
constexpr int kRowBytes = kSide * 3; // a multiple of 4: no row padding
constexpr int kHeaderBytes = 54;

// Appends the low bytes of value, lowest first, as the bitmap format wants them: the file size 54
// + 96 * 32 = 3126 (0x0C36) goes out as 36 0C 00 00.
void PutLittle(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The file header and the 40-byte information header of a bottom-up image.
std::string BitmapHeaders()
{
    std::string out = "BM";
    PutLittle(out, kHeaderBytes + kRowBytes * kSide, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, kHeaderBytes, 4);
    for (uint32_t value : {40u, uint32_t(kSide), uint32_t(kSide)})
        PutLittle(out, value, 4);
    PutLittle(out, 1, 2);  // planes
    PutLittle(out, 24, 2); // bits a pixel
    for (uint32_t value : {0u, uint32_t(kRowBytes * kSide), 2835u, 2835u, 0u, 0u})
        PutLittle(out, value, 4);
    return out;
}

// A tinted frame with the setting's number as six squares, lit for its bits.
std::array<uint8_t, 3> PixelOf(int setting, int x, int y)
{
    static const std::array<uint8_t, 3> tints[] = {
        {200, 120, 40}, {60, 160, 60}, {40, 90, 200}, {150, 60, 160}, {30, 150, 190}};
    const std::array<uint8_t, 3> tint = tints[setting % 5];
    if (x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2)
        return tint;
    // Squares are 6 pixels wide and 8 apart, starting at x = 4, 12, 20 and y = 8, 16. Division
    // rounds toward zero, so x = 2 would also give column 0; the tests x >= 4 and y >= 8 below
    // keep the margin out.
    const int column = (x - 4) / 8, row = (y - 8) / 8;
    const bool inSquare = x >= 4 && y >= 8 && column < 3 && row < 2 && (x - 4) % 8 < 6 && (y - 8) % 8 < 6;
    // The number shown is setting + 1, lowest bit first: setting 4 shows 5 (binary 101), lighting
    // the first and third squares of the upper row. Six squares hold numbers up to 63.
    if (inSquare && (((setting + 1) >> (row * 3 + column)) & 1) != 0)
        return tint;
    return inSquare ? std::array<uint8_t, 3>{220, 220, 220} : std::array<uint8_t, 3>{255, 255, 255};
}

} // namespace

std::string SettingBitmap(unsigned id)
{
    // Subtracted as signed numbers, so an id below the first one turns negative and is refused
    // instead of wrapping.
    const int setting = static_cast<int>(id) - static_cast<int>(IDB_SETTING_FIRST);
    if (setting < 0 || setting >= PvapiString(IDS_SETTING_COUNT).toInt())
        return {};
    std::string image = BitmapHeaders();
    for (int y = kSide - 1; y >= 0; --y) // bottom-up
        for (int x = 0; x < kSide; ++x)
            for (uint8_t channel : PixelOf(setting, x, y))
                image += static_cast<char>(channel);
    return image;
}

std::vector<UserSetting> ReadUserSettings()
{
    std::vector<UserSetting> settings;
    const int count = PvapiString(IDS_SETTING_COUNT).toInt();
    for (int i = 0; i < count; ++i) {
        const QString text = PvapiString(IDS_SETTING_NAME_FIRST + static_cast<unsigned>(i));
        // "12|Name" has its bar at 2: the name is the text from 3 on, the category is string 12.
        // Without a bar the index is -1 and the whole text becomes the name.
        const qsizetype bar = text.indexOf(u'|');
        UserSetting setting;
        setting.index = i;
        setting.name = text.mid(bar + 1).toStdString();
        setting.category = PvapiString(text.left(bar).toUInt()).toStdString();
        setting.description = PvapiString(IDS_SETTING_DESCRIPTION_FIRST + static_cast<unsigned>(i)).toStdString();
        setting.picture = SettingBitmap(IDB_SETTING_FIRST + static_cast<unsigned>(i));
        settings.push_back(std::move(setting));
    }
    return settings;
}

} // namespace pvapi
