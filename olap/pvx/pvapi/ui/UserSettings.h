// The user settings the library describes from its own resources: their
// number, each one's name and category (from a text "category id|name"),
// description and picture (a bitmap file image made for its number).
#pragma once

#include <string>
#include <vector>

namespace pvapi {

struct UserSetting {
    int index = 0;
    std::string name, category, description;
    std::string picture; // a Windows bitmap file image
};

// Every setting the string table counts, in index order.
std::vector<UserSetting> ReadUserSettings();

// The bitmap resource of that number as a bitmap file image (32 x 32, 24
// bits a pixel); empty for a number that is not one of the settings'.
std::string SettingBitmap(unsigned id);

} // namespace pvapi
