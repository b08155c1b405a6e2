// An environment that counts diagnostics and keeps variables, for programs
// that drive commands without a driver around them.
#pragma once

#include "ycmdenvironment.h"

#include <map>

class QuietEnvironment : public YCmdEnvironment {
public:
    // The count goes up before the comparison, so the result is already true for the first
    // diagnostic (0 becomes 1).
    bool PostError(int32_t, uint8_t, bool, int32_t, YLog*, int16_t) override { return ++posted > 0; }
    bool PostErrorWithText(int32_t, const char*, YLog*) override { return ++posted > 0; }
    bool PostErrorText(const char*, uint8_t, uint8_t, uint8_t, const char*, uint8_t, bool, int32_t, YLog*,
                       int16_t) override
    {
        return ++posted > 0;
    }
    bool SetVariableById(int32_t number, int32_t value, bool) override
    {
        variables[number] = value;
        return true;
    }
    // Indexing adds a zero entry for a number never set, so an unset variable reads as 0 and the
    // read itself can grow the map.
    int32_t GetVariableInt(int32_t number) override { return variables[number]; }
    YLog* Log() override { return nullptr; }
    const void* CurrentHandle() override { return this; }
    void QueueServerCode(int32_t) override {}

    int posted = 0;
    std::map<int32_t, int32_t> variables;
};
