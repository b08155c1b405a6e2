// Zoned and packed decimal fields to and from native numbers and texts, over
// the field encoding the driver shares (kvdecimal).
#include "DulDecimalRoutines.h"

#include <kvdecimal/KvDecimal.h>

#include <cstring>
#include <string>

using kvdec::Decimal;

namespace {

using Reader = int (*)(const uint8_t*, int, int, Decimal&);
using Writer = void (*)(const Decimal&, int, uint8_t*);

// The scale may equal the precision, so a field can be all fraction: (5,5) passes, while (5,6) and
// any precision of 0 fail.
bool ValidField(short precision, short scale)
{
    return precision >= 1 && precision <= kvdec::kMaxDigits && scale >= 0 && scale <= precision;
}

// d at the field's scale, cut to its precision; -4 when digits were lost.
short WriteField(Writer write, Decimal d, short precision, short scale, unsigned char* field)
{
    // Refused before anything is written, so a -1 from here leaves the field as it was.
    if (!field || !ValidField(precision, scale))
        return -1;
    // Rescaling has to come first, because the digits that must fit are those at the field's
    // scale: 123 for a (4,2) field becomes 123.00, five digits for four places. The write happens
    // whatever the status, so the field holds what remained.
    kvdec::Rescale(d, scale);
    short status = static_cast<short>(kvdec::FitPrecision(d, precision));
    write(d, precision, field);
    return status;
}

// A value that FromDouble refuses still leaves a readable field, since zero is written before -6
// is returned.
short WriteDouble(Writer write, double value, short precision, short scale, unsigned char* field)
{
    Decimal d;
    if (!kvdec::FromDouble(value, scale, d)) {
        WriteField(write, Decimal{false, "0", 0}, precision, scale, field);
        return -6;
    }
    return WriteField(write, d, precision, scale, field);
}

// The value starts at 0, so a field that cannot be read hands back 0 together with the reader's
// status. The range is symmetric: with a bound of 32767, -32768 lies outside it.
short IntegerOf(Reader read, const unsigned char* field, short p, short s, long bound, long* out)
{
    Decimal d;
    int64_t value = 0;
    int status = read(field, p, s, d);
    if (status == kvdec::kOk)
        status = kvdec::IntegerPart(d, -bound, bound, &value);
    *out = static_cast<long>(value);
    return static_cast<short>(status);
}

// The text rule of ztoa and ptoa: no leading zeros, a zero before a leading
// point, trailing fraction zeros dropped but one, a negative zero kept.
std::string FieldText(const Decimal& d)
{
    // Traced at scale 2: digits 00500 build "5.00" and end as "5.0"; digits 00050 get a zero
    // before the point, build "0.50" and end as "0.5".
    std::string text = d.negative ? "-" : "";
    // The length of the sign alone; a text still this long has no digit yet, which is how leading
    // zeros are recognized below.
    size_t base = text.size();
    size_t count = d.digits.size();
    for (size_t i = 0; i < count; ++i) {
        if (count - i == size_t(d.scale) && d.scale > 0) {
            if (text.size() == base)
                text += '0';
            text += '.';
        }
        if (text.size() > base || d.digits[i] != '0')
            text += d.digits[i];
    }
    // Reached with nothing but zeros at scale 0, where each digit was skipped; a negative zero
    // becomes "-0".
    if (text.size() == base)
        text += '0';
    // Trimming needs a point, or 100 would shrink to 1. The search cannot fail because the point
    // itself is not a zero, and at least one digit follows it, so last + 2 stays within the text.
    if (text.find('.') != std::string::npos) {
        size_t last = text.find_last_not_of('0');
        text.erase(text[last] == '.' ? last + 2 : last + 1);
    }
    return text;
}

// A field that cannot be read gives an empty text. The copy includes the terminator and is not
// bounded, so out must hold the sign, a leading zero, the point, all digits and the terminator.
char* TextOf(Reader read, const unsigned char* field, short p, short s, char* out)
{
    Decimal d;
    std::string text = read(field, p, s, d) == kvdec::kOk ? FieldText(d) : std::string();
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Rewrites a field at another precision and scale; -6 when rounding carried
// out of the target, -4 when integer digits did not fit.
short Convert(Reader read, const unsigned char* source, short sp, short ss, Writer write,
              unsigned char* target, short tp, short ts)
{
    Decimal d;
    int status = read(source, sp, ss, d);
    // The target is set to zero on a failed read, so it does not keep old contents, and the
    // reader's own status is passed on.
    if (status != kvdec::kOk) {
        WriteField(write, Decimal{false, "0", 0}, tp, ts, target);
        return static_cast<short>(status);
    }
    // The carry is remembered here because FitPrecision cannot tell why there are too many digits.
    // 9.99 going to precision 2, scale 1 rounds to 10.0, one digit too many, and gives -6. A carry
    // that still fits is a success.
    bool carried = kvdec::Rescale(d, ts);
    status = kvdec::FitPrecision(d, tp);
    write(d, tp, target);
    return static_cast<short>(status == kvdec::kOk ? 0 : (carried ? -6 : -4));
}

// The packed-zoned conversions first refuse a target with fewer integer
// digits than the source.
short ConvertAcross(Reader read, const unsigned char* source, short sp, short ss, Writer write,
                    unsigned char* target, short tp, short ts)
{
    if (sp == 0 || tp == 0 || !source || !target || !ValidField(sp, ss) || !ValidField(tp, ts))
        return -1;
    // This compares the declared places, not the value: a (5,2) source has three integer digits
    // and a (4,2) target two, so even a stored 1 is refused with -4 and the target becomes zero.
    if (tp - ts < sp - ss) {
        WriteField(write, Decimal{false, "0", 0}, tp, ts, target);
        return -4;
    }
    return Convert(read, source, sp, ss, write, target, tp, ts);
}

} // namespace

short stoz(short value, short precision, short scale, unsigned char* zoned)
{
    return ltoz(value, precision, scale, zoned);
}

// The value counts as whole units, not as already scaled: 12 in a (5,2) field is stored as 12.00.
short ltoz(long value, short precision, short scale, unsigned char* zoned)
{
    return WriteField(kvdec::WriteZoned, kvdec::FromInteger(value), precision, scale, zoned);
}

short stop(short value, short precision, short scale, unsigned char* packed)
{
    return ltop(value, precision, scale, packed);
}

short ltop(long value, short precision, short scale, unsigned char* packed)
{
    return WriteField(kvdec::WritePacked, kvdec::FromInteger(value), precision, scale, packed);
}

short ftoz(double value, short precision, short scale, unsigned char* zoned)
{
    return WriteDouble(kvdec::WriteZoned, value, precision, scale, zoned);
}

short ftop(double value, short precision, short scale, unsigned char* packed)
{
    return WriteDouble(kvdec::WritePacked, value, precision, scale, packed);
}

// IntegerOf writes a long, so the value goes through one; the bound of 32767 is what lets the cast
// to short keep it.
short ztos(const unsigned char* zoned, short precision, short scale, short* out)
{
    if (!out)
        return -1;
    long value = 0;
    short status = IntegerOf(kvdec::ReadZoned, zoned, precision, scale, 32767, &value);
    *out = static_cast<short>(value);
    return status;
}

// The limit is that of 32 bits, also on platforms where long is wider.
short ztol(const unsigned char* zoned, short precision, short scale, long* out)
{
    return out ? IntegerOf(kvdec::ReadZoned, zoned, precision, scale, 2147483647L, out) : -1;
}

short ptos(const unsigned char* packed, short precision, short scale, short* out)
{
    if (!out)
        return -1;
    long value = 0;
    short status = IntegerOf(kvdec::ReadPacked, packed, precision, scale, 32767, &value);
    *out = static_cast<short>(value);
    return status;
}

short ptol(const unsigned char* packed, short precision, short scale, long* out)
{
    return out ? IntegerOf(kvdec::ReadPacked, packed, precision, scale, 2147483647L, out) : -1;
}

char* ztoa(const unsigned char* zoned, short precision, short scale, char* out)
{
    return TextOf(kvdec::ReadZoned, zoned, precision, scale, out);
}

char* ptoa(const unsigned char* packed, short precision, short scale, char* out)
{
    return TextOf(kvdec::ReadPacked, packed, precision, scale, out);
}

// The conversion goes through the decimal text, leaving the binary rounding to atod. The four
// bytes beyond the digits are for the sign, a leading zero, the point and the terminator.
double* ztof(const unsigned char* zoned, short precision, short scale, double* out)
{
    char text[kvdec::kMaxDigits + 4];
    atod(ztoa(zoned, precision, scale, text), out);
    return out;
}

double* ptof(const unsigned char* packed, short precision, short scale, double* out)
{
    char text[kvdec::kMaxDigits + 4];
    atod(ptoa(packed, precision, scale, text), out);
    return out;
}

short ztop(const unsigned char* zoned, short zp, short zs, unsigned char* packed, short qp, short qs)
{
    return ConvertAcross(kvdec::ReadZoned, zoned, zp, zs, kvdec::WritePacked, packed, qp, qs);
}

short ptoz(const unsigned char* packed, short qp, short qs, unsigned char* zoned, short zp, short zs)
{
    return ConvertAcross(kvdec::ReadPacked, packed, qp, qs, kvdec::WriteZoned, zoned, zp, zs);
}

short ztoz(const unsigned char* source, short sp, short ss, unsigned char* target, short tp, short ts)
{
    // A source precision of 0 is let through here, unlike in ConvertAcross, and is handled as an
    // empty source below.
    if (!target || !source || !ValidField(tp, ts) || sp < 0)
        return -1;
    // Total precisions are compared, not integer digits: (5,2) to (4,0) is refused with -8
    // although the integer part would fit. In both cases the target is filled with 0xF0, the zoned
    // digit zero; an empty source counts as success.
    if (tp < sp || sp == 0) {
        std::memset(target, 0xF0, size_t(tp));
        return static_cast<short>(tp < sp ? -8 : 0);
    }
    return Convert(kvdec::ReadZoned, source, sp, ss, kvdec::WriteZoned, target, tp, ts);
}
