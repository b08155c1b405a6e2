// YSProcParm: one named parameter of a stored-procedure request. A null
// value is marked as such: no text, "NULL" included, ever reads as null.
#pragma once

#include "ystring.h"

class YSProcParm : public YObject {
public:
    YSProcParm(const char* value, const char* name);
    YSProcParm(const YString& value, const YString& name);
    // A null value of that name.
    static YSProcParm* Null(const char* name);
    Y_DECLARE_CLASS();
    bool isEqual(const YObject& other) const override;

    const YString& Value() const { return value_; }
    const YString& Name() const { return name_; }
    int32_t ValueLength() const { return value_.Length(); }
    int32_t NameLength() const { return name_.Length(); }
    bool IsNull() const { return null_; }

private:
    YString value_;
    YString name_;
    bool null_ = false;
};
