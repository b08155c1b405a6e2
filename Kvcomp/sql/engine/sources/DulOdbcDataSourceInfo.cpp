// DulOdbcDataSource: asking the driver with SQLGetInfo through a connection
// of the default user, and the kept-answer patterns the questions share.
#include "DulConnection.h"
#include "DulOdbcKeptAnswers.h"

#include <sqlext.h>

#include <cstdint>
#include <vector>

namespace {

// Large enough for usual answers in one call; AskText grows the buffer when it is not.
const unsigned short kFirstTextBuffer = 512;

// Asks for a text; an answer that did not fit is asked again at its length.
DataEngineReturnStatus AskText(DulConnection& connection, unsigned short infoType, CString& answer)
{
    short size = kFirstTextBuffer;
    for (;;) {
        std::vector<char> buffer(static_cast<size_t>(size), '\0');
        short length = 0;
        const DataEngineReturnStatus status = connection.GetInfo(infoType, buffer.data(), size, &length);
        if (!DulSucceeded(status))
            return status;
        // The length reported leaves out the terminating zero, so a length equal to the size
        // already means a cut text. At the largest size a short can hold, the loop ends with
        // whatever fitted.
        if (length < size || size == INT16_MAX) {
            // A negative length gives an empty text, and a cut one keeps size - 1 characters,
            // leaving out the terminator.
            answer = CString(buffer.data(), length < 0 ? 0 : length < size ? length : size - 1);
            return status;
        }
        // A 600-byte answer is asked again with 601 bytes. The cap keeps length + 1 from
        // overflowing a short, and since length is at least size here, the buffer grows on each
        // round.
        size = length < INT16_MAX - 1 ? static_cast<short>(length + 1) : INT16_MAX;
    }
}

} // namespace

// The empty user id selects the default user's connection. The answer is written only on success,
// which the Kept methods rely on when they pass their stored entry straight in.
DataEngineReturnStatus DulOdbcDataSource::GetStringInfo(unsigned short infoType, CString& answer)
{
    DulConnection* connection = nullptr;
    DataEngineReturnStatus status = AllocateConnection(CString(), connection);
    if (!DulSucceeded(status))
        return status;
    status = AskText(*connection, infoType, answer);
    // The error is copied while the connection is still held, before FreeConnection gives it back.
    if (!DulSucceeded(status))
        m_error = connection->Error();
    FreeConnection(connection);
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::GetIntegerInfo(unsigned short infoType, short& answer)
{
    DulConnection* connection = nullptr;
    DataEngineReturnStatus status = AllocateConnection(CString(), connection);
    if (!DulSucceeded(status))
        return status;
    // The driver writes an unsigned 16-bit value. An answer of 0xFFFF becomes -1, equal to
    // kValueNotAsked, so KeptShort would ask for it again.
    SQLUSMALLINT value = 0;
    short length = 0;
    status = connection->GetInfo(infoType, &value, sizeof value, &length);
    if (DulSucceeded(status))
        answer = static_cast<short>(value);
    else
        m_error = connection->Error();
    FreeConnection(connection);
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::GetLongInfo(unsigned short infoType, long& answer)
{
    DulConnection* connection = nullptr;
    DataEngineReturnStatus status = AllocateConnection(CString(), connection);
    if (!DulSucceeded(status))
        return status;
    SQLUINTEGER value = 0;
    short length = 0;
    status = connection->GetInfo(infoType, &value, sizeof value, &length);
    // Going through 32 signed bits makes 0xFFFFFFFF come out as -1 even where long has 64 bits,
    // the same value as kMaskNotAsked.
    if (DulSucceeded(status))
        answer = static_cast<std::int32_t>(value);
    else
        m_error = connection->Error();
    FreeConnection(connection);
    return status;
}

// An empty answer looks the same as one not yet asked, so a driver that answers with an empty text
// is asked again at each call. KeptTerm avoids that.
DataEngineReturnStatus DulOdbcDataSource::KeptText(unsigned short infoType, CString& answer)
{
    CString& kept = m_kept->Text(infoType);
    DataEngineReturnStatus status = Success;
    if (kept.IsEmpty())
        status = GetStringInfo(infoType, kept);
    answer = kept;
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::KeptTerm(unsigned short infoType, CString& answer)
{
    CString& kept = m_kept->Text(infoType);
    DataEngineReturnStatus status = Success;
    // Only a successful empty answer enters emptyTerms; after a failure the type stays out, and
    // the next call asks again.
    if (kept.IsEmpty() && m_kept->emptyTerms.count(infoType) == 0) {
        status = GetStringInfo(infoType, kept);
        if (DulSucceeded(status) && kept.IsEmpty())
            m_kept->emptyTerms.insert(infoType);
    }
    answer = kept;
    return status;
}

// The stored entry is itself the output of GetIntegerInfo, so a failure leaves the not-asked value
// in place and the next call retries. The caller then receives -1 with the failing status.
DataEngineReturnStatus DulOdbcDataSource::KeptShort(unsigned short infoType, short& answer)
{
    short& kept = m_kept->Value(infoType);
    DataEngineReturnStatus status = Success;
    if (kept == KeptAnswers::kValueNotAsked)
        status = GetIntegerInfo(infoType, kept);
    answer = kept;
    return status;
}

// After a failure the answer is -1, which has every bit set, so callers must test the status
// before testing bits.
DataEngineReturnStatus DulOdbcDataSource::KeptMask(unsigned short infoType, long& answer)
{
    long& kept = m_kept->Mask(infoType);
    DataEngineReturnStatus status = Success;
    if (kept == KeptAnswers::kMaskNotAsked)
        status = GetLongInfo(infoType, kept);
    answer = kept;
    return status;
}

// A failed question leaves the text empty and so answers 0, along with the failing status.
DataEngineReturnStatus DulOdbcDataSource::KeptYesTest(unsigned short infoType, int& answer)
{
    CString text;
    const DataEngineReturnStatus status = KeptText(infoType, text);
    answer = text == "Y" ? 1 : 0;
    return status;
}

// One matching bit is enough: with mask 0x4, bits 0x6 answer 1. On failure the caller's answer is
// not touched.
DataEngineReturnStatus DulOdbcDataSource::KeptMaskTest(unsigned short infoType, long bits, int& answer)
{
    long mask = 0;
    const DataEngineReturnStatus status = KeptMask(infoType, mask);
    if (DulSucceeded(status))
        answer = (mask & bits) != 0 ? 1 : 0;
    return status;
}

// A 16-bit answer handed out as an enumeration, its sign kept.
template <class Answer>
DataEngineReturnStatus DulOdbcDataSource::KeptWidened(unsigned short infoType, Answer& answer)
{
    short value = 0;
    const DataEngineReturnStatus status = KeptShort(infoType, value);
    // The stored 0xFFFF becomes -1 in the enumeration, not 65535.
    answer = static_cast<Answer>(static_cast<std::int32_t>(value));
    return status;
}

// The template's body lives in this source file, so other sources can link only against the types
// instantiated here. A new answer type needs its own line.
template DataEngineReturnStatus DulOdbcDataSource::KeptWidened(unsigned short, CaseSensitivity&);
template DataEngineReturnStatus DulOdbcDataSource::KeptWidened(unsigned short, NullConcatenateBehavior&);
template DataEngineReturnStatus DulOdbcDataSource::KeptWidened(unsigned short, CursorBehavior&);
template DataEngineReturnStatus DulOdbcDataSource::KeptWidened(unsigned short, SupportedTransactions&);
template DataEngineReturnStatus DulOdbcDataSource::KeptWidened(unsigned short, SqlGrammarLevel&);
template DataEngineReturnStatus DulOdbcDataSource::KeptWidened(unsigned short, ApiConformanceLevel&);
template DataEngineReturnStatus DulOdbcDataSource::KeptWidened(unsigned short, int&);
