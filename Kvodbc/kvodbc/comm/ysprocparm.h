// YSProcParm: one named parameter of a stored-procedure request.
#pragma once

#include "ystring.h"

class YSProcParm : public YObject {
public:
    YSProcParm(const char* value, const char* name);
    YSProcParm(const YString& value, const YString& name);
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override;

    const YString& Value() const { return value_; }
    const YString& Name() const { return name_; }
    int32_t ValueLength() const { return value_.Length(); }
    int32_t NameLength() const { return name_.Length(); }

private:
    YString value_;
    YString name_;
};
