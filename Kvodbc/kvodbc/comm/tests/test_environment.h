// An environment for command tests: keeps every diagnostic posted, the
// numbered variables set and the server codes queued.
#pragma once

#include "ycmdenvironment.h"
#include "ymsg.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace commtest {

// The post methods of TestEnvironment fill this by position in a brace list, so the order of the
// fields must match those lists.
struct Posted {
    std::string state;
    int32_t native;
    uint8_t severity;
    std::string text;
    int32_t messageId;  // 0 for an explicit SQLSTATE
};

// Posting appends to public vectors that nothing here clears, so a test that reuses one
// environment still sees the entries of its earlier commands.
class TestEnvironment : public YCmdEnvironment {
public:
    bool PostError(int32_t messageId, uint8_t origin, bool, int32_t nativeError, YLog*, int16_t) override
    {
        YMsg record(messageId, this, origin, nativeError);
        posted.push_back({record.SqlState(), nativeError, record.Severity(), record.MessageText().Text(), messageId});
        // Posting by message id, with or without text, replaces variable 120 with the record's
        // class word; PostErrorText leaves it alone.
        variables[120] = static_cast<int32_t>(record.ClassWord());
        return true;
    }
    bool PostErrorWithText(int32_t messageId, const char* text, YLog*) override
    {
        YMsg record(messageId, this, 0, 0);
        posted.push_back({record.SqlState(), 0, record.Severity(), text ? text : "", messageId});
        variables[120] = static_cast<int32_t>(record.ClassWord());
        return true;
    }
    bool PostErrorText(const char* sqlState, uint8_t severity, uint8_t, uint8_t, const char* text, uint8_t, bool,
                       int32_t nativeError, YLog*, int16_t) override
    {
        // The SQLSTATE is cut to five characters, so "HY000X" is kept as "HY000", and a null one
        // becomes "00000".
        posted.push_back({sqlState ? std::string(sqlState).substr(0, 5) : "00000", nativeError, severity,
                          text ? text : "", 0});
        return true;
    }
    bool SetVariableById(int32_t number, int32_t value, bool) override
    {
        variables[number] = value;
        return true;
    }
    // The count test keeps a mere read from inserting a zero entry, so the map holds only numbers
    // that were written.
    int32_t GetVariableInt(int32_t number) override { return variables.count(number) ? variables[number] : 0; }
    YLog* Log() override { return nullptr; }
    const void* CurrentHandle() override { return this; }
    void QueueServerCode(int32_t code) override { serverCodes.push_back(code); }

    std::vector<Posted> posted;
    std::map<int32_t, int32_t> variables;
    std::vector<int32_t> serverCodes;
};

} // namespace commtest
