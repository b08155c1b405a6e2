// SQLGetConnectOption on a connection: numbers from the connection's
// settings, texts copied within the caller's buffer, server values asked.
#include "connectoptions.h"

#include "yconnect.h"
#include "yenv.h"
#include "ystmt.h"

#include <sqlext.h>

namespace {

// Reduces a masked bit to the 0 or 1 a caller expects: a set 0x4000 gives 1, not 16384.
uint32_t Bit(uint32_t word, uint32_t bit)
{
    return (word & bit) ? 1 : 0;
}

// A negative setting is returned sign-extended: -1 comes back as 0xFFFFFFFF.
uint32_t Signed(int32_t value)
{
    return static_cast<uint32_t>(value);
}

// Reads the ODBC options kept as numbers; false leaves *value alone and means that the option is
// not in this group.
bool OdbcNumber(const YConnect& c, uint16_t option, uint32_t* value)
{
    const YConnectSettings& s = c.settings;
    switch (option) {
    case SQL_QUERY_TIMEOUT: *value = s.queryTimeout; return true;
    case SQL_MAX_ROWS: *value = s.maxRows; return true;
    // Answers a constant, because SetStatementDefault refuses to turn SQL_NOSCAN on.
    case SQL_NOSCAN: *value = 0; return true;
    case SQL_MAX_LENGTH: *value = s.maxLength; return true;
    case SQL_ASYNC_ENABLE: *value = Bit(s.defaultBits, YStmt::kAsync); return true;
    // The setter passes the bind type to the statements without keeping it, so there is no stored
    // value to report.
    case SQL_BIND_TYPE: *value = 0; return true;
    case SQL_ACCESS_MODE: *value = Bit(s.flags, YConnect::kReadOnly); return true;
    case SQL_LOGIN_TIMEOUT: *value = s.loginTimeout; return true;
    case SQL_ATTR_CONNECTION_TIMEOUT: *value = s.connectionTimeout; return true;
    case SQL_TRANSLATE_OPTION: *value = s.translationOption; return true;
    case SQL_QUIET_MODE: *value = s.quietWindow; return true;
    default: return false;
    }
}

// The driver's own numeric options. It mirrors SetSessionOption and SetStatementSwitch, so a new
// option there needs a case here to be readable.
bool SessionNumber(const YConnect& c, uint16_t option, uint32_t* value)
{
    const YConnectSettings& s = c.settings;
    switch (option) {
    // Setting 1140 is accepted without storing anything, hence the constant.
    case 1140: *value = 0; return true;
    case 1141: *value = s.blockFetchKb; return true;
    case 1143: *value = s.commitMode; return true;
    case 1144: *value = s.logLevel; return true;
    case 1146: *value = Signed(s.parkedLimit); return true;
    case 1147: *value = s.asyncPermitted; return true;
    case 1148: *value = Bit(s.flags, YConnect::kRequiresCollection); return true;
    case 1149: *value = Bit(s.flags, YConnect::kCommitmentControl); return true;
    case 1600: *value = s.queryCacheLimit; return true;
    case 1601: *value = s.updateCacheLimit; return true;
    case 1603: *value = Signed(s.option1603); return true;
    case 1604: *value = s.option1604; return true;
    case 1605: *value = s.option1605; return true;
    // Options 1611 to 1613 live directly in marks2, under the same masks the setter uses.
    case 1611: *value = Bit(s.marks2, 0x1000); return true;
    case 1612: *value = Bit(s.marks2, 0x4000); return true;
    case 1613: *value = Bit(s.marks2, 0x8000); return true;
    case 1614: *value = Signed(s.yearWindow); return true;
    case 1615: *value = Bit(s.flags, YConnect::kRebuildCatalogCache); return true;
    case 1616: *value = Bit(s.flags, YConnect::kNoNameResolution); return true;
    case 1617: *value = Signed(c.catalogRefresh); return true;
    default: return false;
    }
}

// The text an option answers with; null when the option has no text.
const YString* OptionText(const YConnect& c, uint16_t option)
{
    // Returns the address of a member, so an empty text still counts as known and yields an empty
    // answer; null is kept for options without a text. 65000 and 1618 can be read here, but the
    // setters have no case for them.
    switch (option) {
    case SQL_TRANSLATE_DLL: return &c.settings.translationLibrary;
    case SQL_CURRENT_QUALIFIER:
    case 65000: return &c.databaseName;
    case 1145: return &c.settings.logFile;
    case 1607: return &c.defaultCollection;
    case 1618: return &c.settings.catalogFile;
    default: return nullptr;
    }
}

// Has to list the same options as the switch in GetServerOption. One missing here would be refused
// as unknown before that function is reached.
bool ServerKept(uint16_t option)
{
    return option == SQL_AUTOCOMMIT || option == SQL_TXN_ISOLATION || option == 1602 || option == 1606 ||
           option == 1610;
}

// Tells whether the option can be read at all, without contacting the host.
bool Known(const YConnect& c, uint16_t option)
{
    uint32_t scratch = 0;
    // The readers themselves serve as the test and their value is thrown away, which spares a
    // second list. 1142 and SQL_PACKET_SIZE are named because no reader covers them. Options 1608
    // and 1609 can be set but are not known here.
    return ServerKept(option) || OptionText(c, option) || OdbcNumber(c, option, &scratch) ||
           SessionNumber(c, option, &scratch) || option == 1142 || option == SQL_PACKET_SIZE;
}

} // namespace

// Settles refusals first, then answers by kind: text, server value, the 16-bit option 1142 and
// finally plain numbers.
int YConnect::GetConnectOption(uint16_t option, void* output, int32_t outputSize)
{
    if (!AdmitOptionCall(*this, option))
        return -1;
    // Comes before the test for a null output, so an unknown option fails even when the caller
    // gave no buffer.
    if (!Known(*this, option))
        return RefuseOption(*this, 2118, 1);
    if (option == SQL_PACKET_SIZE)
        return RefuseOption(*this, 2152, 101);
    // Returning here also spares the host exchange that reading autocommit or isolation would
    // cost.
    if (!output)
        return 0;
    // Texts are the one kind bounded by outputSize; numbers are written at their fixed width.
    if (const YString* text = OptionText(*this, option))
        return CopyOptionText(*this, text->Text(), output, outputSize);
    int result = 0;
    // True means that the option was handled, possibly with a failure in result.
    if (GetServerOption(*this, option, output, &result))
        return result;
    // Writes two bytes, unlike the other numbers, which take four.
    if (option == 1142) {
        *static_cast<int16_t*>(output) = settings.translationMode;
        return 0;
    }
    uint32_t value = 0;
    // Known has already accepted the option and the other kinds are done, so if the first reader
    // declines, the second supplies the value.
    if (!OdbcNumber(*this, option, &value))
        SessionNumber(*this, option, &value);
    *static_cast<uint32_t*>(output) = value;
    return 0;
}
