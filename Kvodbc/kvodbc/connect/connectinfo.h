// The answers of SQLGetInfo: their three forms and the table of the
// driver's fixed answers (connectinfo_table.cpp).
#pragma once

#include <cstdint>

enum class InfoForm : uint8_t { Text, U16, U32 };

// A number, a literal text or a driver text by id.
struct InfoAnswer {
    InfoForm form = InfoForm::U32;
    uint32_t number = 0;
    const char* text = nullptr;
    int32_t textId = 0;
};

// The fixed answer of an information type; false when the driver has none.
bool FixedInfo(uint16_t type, InfoAnswer* answer);
