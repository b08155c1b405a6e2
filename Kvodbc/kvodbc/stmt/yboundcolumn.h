// YBoundColumn: a column bound by SQLBindCol. Its data area is the
// application's buffer; assigning a result field into it converts the value
// to the bound C type (the conversions of SQLGetData) and writes the length
// word the application gave.
#pragma once

#include "yfield.h"

#include <sql.h>

class YBoundColumn : public YField {
public:
    YBoundColumn(int16_t cType, void* buffer, int32_t bufferLength, SQLLEN* lengthWord);
    Y_DECLARE_CLASS();

    // A binding of the same C type pointed at another buffer.
    void Rebind(void* buffer, int32_t bufferLength, SQLLEN* lengthWord);
    int16_t CType() const { return cType_; }
    // The conversion result of the last Assign (kGetOk or a kGet... code).
    int Result() const { return result_; }

    void Assign(const YField& source) override;
    double AsDouble() const override { return 0; }
    int16_t GetText(char* buffer, int32_t size) const override;

private:
    int16_t cType_;
    SQLLEN* lengthWord_;
    int result_ = 0;
};
