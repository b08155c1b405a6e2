// DulOdbcDataSource: which scalar functions the driver supports, and the
// release tests. For the own driver, conversions, value expressions and the
// newer SQL forms follow the host's release, read from its DBMS version.
#include "DulOdbcDataSource.h"

#include "DulOdbcKeptAnswers.h"

#include <sqlext.h>

#include <cstdint>

namespace {

// A function identifier: a category in the high bits, one ODBC bit below.
struct FunctionCategory {
    // The value sits wholly in the top four bits. CategoryOf compares it after masking with
    // kCategoryBits, and FunctionMask puts it back into the driver's mask.
    std::uint32_t bits;
    unsigned short infoType;
    // An identifier with a function bit above this one is answered as unsupported without asking
    // the driver.
    std::uint32_t highestFunction;
};

const FunctionCategory kCategories[] = {
    {0x10000000, SQL_NUMERIC_FUNCTIONS, 0x800000},
    {0x20000000, SQL_STRING_FUNCTIONS, 0x800000},
    {0x40000000, SQL_SYSTEM_FUNCTIONS, 0x4},
    {0x80000000, SQL_TIMEDATE_FUNCTIONS, 0x100000},
};
const std::uint32_t kCategoryBits = 0xF0000000;
const long kConvertAndCast = 3;
const long kCoalesceOnly = 4;
const long kCoalesceAndNullIf = 12;
const long kCaseExpression = 0x1;    // SQL_SVE_CASE
const long kAllComparisons = 0x40;   // SQL_OJ_ALL_COMPARISON_OPS

// Identifier 0x20000001 masks to 0x20000000 and finds the string row. The plain identifiers 1, 2,
// 4 and 8 have no high bits, so they give null, which ScalarFunctionSupported takes as the sign to
// try conversions and value expressions.
const FunctionCategory* CategoryOf(std::uint32_t identifier)
{
    for (const FunctionCategory& category : kCategories) {
        if ((identifier & kCategoryBits) == category.bits)
            return &category;
    }
    return nullptr;
}

bool IsOneKnownFunction(const FunctionCategory& category, std::uint32_t identifier)
{
    const std::uint32_t function = identifier & ~kCategoryBits;
    // Clearing the lowest set bit leaves zero only for a single bit: 0x8 & 0x7 is 0 and passes,
    // while 0x6 & 0x5 is 0x4 and is refused.
    return function != 0 && (function & (function - 1)) == 0 && function <= category.highestFunction;
}

bool IsConversion(std::uint32_t identifier) { return identifier == 1 || identifier == 2; }
bool IsValueExpression(std::uint32_t identifier) { return identifier == 4 || identifier == 8; }

// The leading decimal digits of text (at most nine of them).
int DecimalOf(const CString& text)
{
    int number = 0;
    // Nine digits give at most 999999999, which still fits a 32-bit int, so a long run of digits
    // cannot overflow.
    for (int i = 0; i < text.GetLength() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number * 10 + (text[i] - '0');
    return number;
}

} // namespace

// Both outputs are zeroed first, so they stay 0 when the product version cannot be read. A text
// beginning "04.02" gives version 4 and release 2.
DataEngineReturnStatus DulOdbcDataSource::GetKestrovaOdbcHostVersion(int& version, int& release)
{
    version = 0;
    release = 0;
    CString text;
    const DataEngineReturnStatus status = DbmsProductVersion(text);
    if (!DulSucceeded(status))
        return status;
    const int dot = text.Find('.');
    if (dot != -1)
        version = DecimalOf(text.Left(dot));
    release = DecimalOf(text.Mid(dot + 1, 2));
    return status;
}

// Packs both numbers into one so that thresholds are plain comparisons: version 4 release 2
// becomes 402. A failed read leaves 0, below every threshold used here.
DataEngineReturnStatus DulOdbcDataSource::HostRelease(int& release)
{
    int version = 0, versionRelease = 0;
    const DataEngineReturnStatus status = GetKestrovaOdbcHostVersion(version, versionRelease);
    release = version * 100 + versionRelease;
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::ScalarFunctionSupported(long function, int& answer)
{
    const auto identifier = static_cast<std::uint32_t>(function);
    const FunctionCategory* category = CategoryOf(identifier);
    const bool known = category ? IsOneKnownFunction(*category, identifier)
                                : IsConversion(identifier) || IsValueExpression(identifier);
    // Malformed identifiers are a valid question with the answer no, so the status is Success and
    // no connection is used.
    if (!known) {
        answer = 0;
        return Success;
    }
    long mask = 0;
    DataEngineReturnStatus status = category          ? FunctionMask(category->bits, mask)
                                    : IsConversion(identifier) ? ConversionFunctionMask(mask)
                                                               : ValueExpressionMask(mask);
    // In the other failing cases the caller's answer is left as it was, so the status must be
    // tested first.
    if (!DulSucceeded(status)) {
        // The own driver's release could not be read: not supported.
        if (!category && IsKestrovaOdbcDataSource())
            answer = 0;
        return status;
    }
    // The whole identifier is compared, category bits included, which works because FunctionMask
    // has set those bits in the mask. The unsigned casts keep a sign-extended long from disturbing
    // the comparison.
    answer = (static_cast<std::uint32_t>(mask) & identifier) == identifier ? 1 : 0;
    return Success;
}

// The categoryBits argument must match a row of kCategories, because the row found is used
// directly.
DataEngineReturnStatus DulOdbcDataSource::FunctionMask(unsigned long categoryBits, long& mask)
{
    const FunctionCategory* category = CategoryOf(static_cast<std::uint32_t>(categoryBits));
    const DataEngineReturnStatus status = KeptMask(category->infoType, mask);
    mask = static_cast<long>(static_cast<std::uint32_t>(mask) | category->bits);
    return status;
}

// For the own driver the mask is worked out from the host release instead of being asked. Once
// stored, it is served through KeptMask like any driver answer.
DataEngineReturnStatus DulOdbcDataSource::ConversionFunctionMask(long& mask)
{
    long& kept = m_kept->Mask(SQL_CONVERT_FUNCTIONS);
    if (kept != KeptAnswers::kMaskNotAsked || !IsKestrovaOdbcDataSource())
        return KeptMask(SQL_CONVERT_FUNCTIONS, mask);
    int release = 0;
    const DataEngineReturnStatus status = HostRelease(release);
    // The zero mask is handed out but not stored, so a failed read is tried again at the next
    // call.
    if (!DulSucceeded(status) || release < 402) {
        mask = 0;
        return status;
    }
    mask = kept = kConvertAndCast;
    return Success;
}

DataEngineReturnStatus DulOdbcDataSource::ValueExpressionMask(long& mask)
{
    long& kept = m_kept->Mask(SQL_SQL92_VALUE_EXPRESSIONS);
    if (kept != KeptAnswers::kMaskNotAsked || !IsKestrovaOdbcDataSource())
        return KeptMask(SQL_SQL92_VALUE_EXPRESSIONS, mask);
    int release = 0;
    const DataEngineReturnStatus status = HostRelease(release);
    if (!DulSucceeded(status) || release < 302) {
        mask = 0;
        return status;
    }
    // Releases 302 to 401 give 4, so only identifier 4 is supported; from 402 the mask 12 covers
    // both 4 and 8.
    mask = kept = release < 402 ? kCoalesceOnly : kCoalesceAndNullIf;
    return Success;
}

// Release 403 gives 0 and 404 gives 1. When the release cannot be read, the failing status itself
// is returned.
int DulOdbcDataSource::IsV4R4()
{
    int release = 0;
    const DataEngineReturnStatus status = HostRelease(release);
    if (!DulSucceeded(status))
        return status;
    return release >= 404 ? 1 : 0;
}

// The own driver is judged by release because the mask ValueExpressionMask builds for it never
// holds the CASE bit. Other drivers are asked on each call, as GetLongInfo does not use the kept
// answers.
int DulOdbcDataSource::SupportsCase()
{
    if (IsKestrovaOdbcDataSource()) {
        int release = 0;
        const DataEngineReturnStatus status = HostRelease(release);
        if (!DulSucceeded(status))
            return status;
        return release >= 402 ? 1 : 0;
    }
    long expressions = -1;
    return DulSucceeded(GetLongInfo(SQL_SQL92_VALUE_EXPRESSIONS, expressions)) && (expressions & kCaseExpression)
               ? 1
               : 0;
}

int DulOdbcDataSource::ExpressionsInGroupBy()
{
    if (IsKestrovaOdbcDataSource())
        return IsV4R4();
    return IsLotusOdbcDataSource() ? 0 : 1;
}

int DulOdbcDataSource::MultipleOperatorsInOuterJoins()
{
    if (IsKestrovaOdbcDataSource())
        return IsV4R4();
    // The status is not looked at: GetLongInfo leaves this 0 on failure, which reads as no
    // support.
    long capabilities = 0;
    GetLongInfo(SQL_OJ_CAPABILITIES, capabilities);
    return (capabilities & kAllComparisons) != 0 ? 1 : 0;
}
