// Parameter values from the application to the host: the application-side
// field of each C type, reading the application's buffer and length word
// (whole or by SQLPutData pieces), the host field of each SQL type, the
// conversion between the two, and the fields of literals taken out of a
// statement. Results are driver message ids, 0 for none.
#pragma once

#include "yfield.h"

class YXlate;

// SQL_C_DEFAULT resolved by the parameter's SQL type.
int16_t YParameterCType(int16_t cType, int16_t sqlType);
// The field that holds the application's value of a C type; null for a C
// type the driver does not take.
YField* YMakeParameterValueField(int16_t cType, int16_t sqlType, int32_t precision);

// Reads a value into its field: a length word of SQL_NTS (-3) or none means
// a terminated string, SQL_NULL_DATA (-1) null; another negative word gives
// 2114. A null value pointer gives an empty text (0 for numbers). A value
// that does not fit gives 2032.
int32_t YLoadParameterValue(YField& field, const void* value, const int32_t* lengthWord);
// One SQLPutData piece: the first sets the value, later ones append to
// character and binary values (a second piece of any other value: 2034).
int32_t YPutParameterPiece(YField& field, const void* data, int32_t length, bool first);
// The same for SQL_C_WCHAR values: UTF-16 text, its length word in bytes,
// held as UTF-8 in the character field.
int32_t YLoadWideParameterValue(YField& field, const void* value, const int32_t* lengthWord);
int32_t YPutWideParameterPiece(YField& field, const void* data, int32_t length, bool first);

// The host field that carries a parameter of an SQL type; null for an SQL
// type the host does not take. CHAR is fixed-length only with `fixedChar`.
YField* YMakeParameterHostField(int16_t sqlType, int32_t precision, int16_t scale, bool nullCapable,
                                bool fixedChar);
// The application's value into the host field: a null indicator makes it
// null without reading the buffer (2044 for a field that holds no null);
// numbers going into integers and decimals lose the digits past the
// field's scale, as the host cuts them. 2290 for a text that is no number
// going into a number, 2036 when the value is out of range or does not
// convert, 2196 for a text the host code page cannot hold, 2032 when a
// text or binary value was cut.
int32_t YConvertParameter(YField& host, const YField& value);

// Literal kinds of the statement rewriting.
constexpr int16_t kLiteralTimestamp = -308;
constexpr int16_t kLiteralTime = -307;
constexpr int16_t kLiteralDate = -306;
constexpr int16_t kLiteralNumber = -304;
constexpr int16_t kLiteralMoney = -303;

// The host field of a literal; a character literal gets a varying field as
// long as its own host text.
YField* YMakeLiteralField(int16_t kind, const char* text, YXlate* xlate);
// A literal's text into its field (failures as YConvertParameter's). A
// text reading "NULL" is that text: a null value only ever comes by
// indicator. A packed field takes the digits the text shows (12.50 is
// DECIMAL(4,2)), whatever column the literal meets.
int32_t YAssignLiteral(YField& field, const char* text);
