/*
 * Takes parameter values from the application's buffers to the fields a host request is built
 * from. Bind keeps a definition and a field typed by the C type under the same number, and
 * LoadValues later reads the bound buffers into those fields. Where a value is supplied at
 * execution, LoadValues stops, and PutPiece fills that field once tokenGiven is set.
 * BuildHostRecord makes a second record typed by the SQL types, which ConvertInto needs as its
 * target. The buffers are read at load time, not at Bind, so they must stay valid until then.
 */
#include "yparameterset.h"

#include "sqlpsr.h"
#include "ycdata.h"
#include "yfieldkind.h"
#include "yparamdata.h"
#include "ytext.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sqlext.h>

Y_DEFINE_CLASS(YParameterDefinition, "YObject", 208)

namespace {

constexpr int32_t kMaxCharPrecision = 32740;

bool IsCharacterOrBinary(int16_t sqlType) { return sqlType == 1 || sqlType == 12 || sqlType == -2 || sqlType == -3; }

// A length word as the value readers take it (they work in 32 bits).
int32_t NarrowLength(SQLLEN word)
{
    // Clamping keeps an oversized word large: 4294967296 would truncate to 0, but becomes
    // 2147483647 here.
    return static_cast<int32_t>(std::clamp<SQLLEN>(word, INT32_MIN, INT32_MAX));
}

} // namespace

SQLLEN YParameterDefinition::LengthWord() const { return lengths ? lengths[0] : SQL_NTS; }

bool YParameterDefinition::IsDataAtExecution() const
{
    SQLLEN word = LengthWord();
    // SQL_LEN_DATA_AT_EXEC(n) codes a length as -100 - n, so 50 announced bytes arrive as -150 and
    // pass the second test.
    return lengths && (word == SQL_DATA_AT_EXEC || word <= SQL_LEN_DATA_AT_EXEC_OFFSET);
}

YParameterSet::~YParameterSet() { Clear(); }

void YParameterSet::Clear()
{
    for (YParameterDefinition* d : definitions_)
        delete d;
    definitions_.clear();
    applicationFields.Clear();
    supplyingNumber = 0;
    lastPutNumber = 0;
    tokenGiven = false;
}

bool YParameterSet::HasBindings() const
{
    return std::any_of(definitions_.begin(), definitions_.end(), [](auto* d) { return d != nullptr; });
}

// The first failed check decides the message. The precision is a reference because it may be
// lowered for the caller.
int32_t YParameterSet::CheckBinding(uint16_t number, int16_t parameterType, int16_t sqlType, SQLULEN& precision,
                                    int16_t scale) const
{
    if (parameterType == SQL_PARAM_INPUT_OUTPUT || parameterType == SQL_PARAM_OUTPUT)
        return 2250;
    if (number > kMaxNumber)
        return 2120;
    if (number == 0)
        return 2106;
    // Too long a character or binary precision is cut, not refused: 40000 goes on as 32740.
    if (IsCharacterOrBinary(sqlType) && precision > SQLULEN(kMaxCharPrecision))
        precision = kMaxCharPrecision;
    if ((sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL) && precision >= 32)
        return 2106;
    if ((sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL) && scale < 0)
        return 2122;
    return 0;
}

int32_t YParameterSet::Bind(uint16_t number, int16_t parameterType, int16_t cType, int16_t sqlType,
                            SQLULEN precision, int16_t scale, void* value, SQLLEN* lengths, YXlate* xlate)
{
    // The checks run before anything is made or replaced, so a refused call leaves an earlier
    // binding of this number as it was.
    if (int32_t message = CheckBinding(number, parameterType, sqlType, precision, scale))
        return message;
    // Parameters take the C types that results are delivered in.
    if (YCTypeSize(YParameterCType(cType, sqlType)) < 0)
        return kUnconvertedCType;
    YField* field = YMakeParameterValueField(cType, sqlType, static_cast<int32_t>(precision));
    auto* definition = field ? new (std::nothrow) YParameterDefinition : nullptr;
    // Covers a failure of either allocation; the old definition and field are still in place at
    // this point.
    if (!definition) {
        delete field;
        return 2096;
    }
    field->SetXlate(xlate);
    definition->value = value;
    definition->lengths = lengths;
    definition->cType = cType;
    definition->sqlType = sqlType;
    definition->precision = static_cast<int32_t>(precision);
    definition->scale = scale;
    definition->parameterType = parameterType;
    // Numbers may be bound in any order. Binding 3 first leaves null slots for 1 and 2, which
    // LoadValues answers with 2280.
    if (definitions_.size() < number)
        definitions_.resize(number, nullptr);
    delete definitions_[number - 1];
    definitions_[number - 1] = definition;
    applicationFields.DeleteField(static_cast<int16_t>(number));
    if (applicationFields.SetField(field, static_cast<int16_t>(number)) == 0) {
        // A result of 0 means the record did not take the field, so it is still ours to delete.
        delete field;
        return 2096;
    }
    return 0;
}

// A caller goes on after a supplied parameter by passing a higher first; the fields loaded before
// the stop keep their values.
int32_t YParameterSet::LoadValues(uint16_t first, uint16_t count, bool* needData)
{
    *needData = false;
    for (uint16_t number = first; number <= count; ++number) {
        const YParameterDefinition* d = Definition(number);
        YField* field = applicationFields.Field(static_cast<int16_t>(number));
        if (!d || !field)
            return 2280;
        if (d->parameterType != SQL_PARAM_INPUT)
            continue;
        if (d->IsDataAtExecution()) {
            supplyingNumber = number;
            // PutPiece refuses data with 2108 until the token for this parameter has been given
            // out.
            tokenGiven = false;
            *needData = true;
            return 0;
        }
        // The reader gets a narrowed copy of the length word, or null when no length buffer was
        // bound, so it can tell the two cases apart.
        int32_t word = NarrowLength(d->LengthWord());
        auto load = d->cType == kCWChar ? YLoadWideParameterValue : YLoadParameterValue;
        if (int32_t message = load(*field, d->value, d->lengths ? &word : nullptr))
            return message;
    }
    supplyingNumber = 0;
    return 0;
}

int32_t YParameterSet::PutPiece(const void* data, SQLLEN length)
{
    YField* field = applicationFields.Field(static_cast<int16_t>(supplyingNumber));
    if (!field || !tokenGiven)
        return 2108;
    // A piece is the first while lastPutNumber still names another parameter; later pieces for the
    // same number continue the value.
    bool first = lastPutNumber != supplyingNumber;
    const YParameterDefinition* d = Definition(supplyingNumber);
    auto put = d && d->cType == kCWChar ? YPutWideParameterPiece : YPutParameterPiece;
    int32_t message = put(*field, data, NarrowLength(length), first);
    // Message 2032 is returned but the piece still counts as taken. After other messages
    // lastPutNumber stays, so a refused first piece can be sent again as the first.
    if (message == 0 || message == 2032)
        lastPutNumber = supplyingNumber;
    return message;
}

// The record is emptied first. On failure it keeps the fields made up to that number, so it is
// usable only after a result of 0.
int32_t YParameterSet::BuildHostRecord(YRecord& record, uint16_t count, bool fixedChar, YXlate* xlate) const
{
    record.Clear();
    for (uint16_t number = 1; number <= count; ++number) {
        const YParameterDefinition* d = Definition(number);
        if (!d)
            return 2280;
        YField* field = YMakeParameterHostField(static_cast<int16_t>(d->sqlType), d->precision, d->scale,
                                                d->lengths != nullptr, fixedChar);
        if (!field)
            return 2096;
        field->SetXlate(xlate);
        if (record.SetField(field, static_cast<int16_t>(number)) == 0) {
            delete field;
            return 2096;
        }
    }
    return 0;
}

namespace {

// A character value written as {d '...'}, {t '...'} or {ts '...'} becomes its
// plain text.
void RewriteDateLiteral(YField& value, SqlPsr& parser)
{
    if (value.ClassNumber() != yfieldkind::kAscii || value.IsNull() || value.Length() == 0)
        return;
    // The parser rewrites in place, so it works on a copy with one spare byte for the terminator.
    std::vector<char> text(size_t(value.Length()) + 1, '\0');
    std::memcpy(text.data(), value.Data(), size_t(value.Length()));
    int n = parser.rewriteDateLiterals(text.data(), value.Length(), int(text.size()));
    // The same length is taken as nothing rewritten, and 0 or less leaves the value alone. {d
    // '2024-01-31'} shrinks from 16 characters to 10 and is stored back.
    if (n > 0 && n != value.Length())
        value.Store(n, text.data(), value.TypeCode(), false, 0);
}

} // namespace

int32_t YParameterSet::ConvertInto(YRecord& record, uint16_t count, SqlPsr* parser)
{
    int32_t failure = 0;
    for (uint16_t number = 1; number <= count; ++number) {
        YField* value = applicationFields.Field(static_cast<int16_t>(number));
        YField* host = record.Field(static_cast<int16_t>(number));
        // A missing field ends the loop at once with 2280, even when an earlier conversion has
        // already failed.
        if (!value || !host)
            return 2280;
        if (parser)
            RewriteDateLiteral(*value, *parser);
        int32_t message = YConvertParameter(*host, *value);
        // Only the first failure is kept, while the loop goes on to convert the remaining
        // parameters.
        if (message != 0 && failure == 0)
            failure = message;
    }
    return failure;
}
