// The fields that the picture letters of the date, time and timestamp masks
// stand for (internal to the masks).
#pragma once

enum DulPictureField {
    kNoField = 0,
    kYearField,
    kMonthField,
    kDayField,
    kHourField,
    kMinuteField,
    kSecondField,
    kFractionField,
    kEraYearNamedField, // "r": the era year, after the era's name for "rr"
    kEraNameField,      // "g": initial, first kanji or full name
    kEraYearField,      // "e": the era year
    kFieldCount
};

#include <ctime>

// Today as the parsing defaults see it (the clock a test may fix).
std::time_t DulMaskNow();
