/*
 * Loads a data source's configuration into a YConnect and works out its router kind.
 * SettingsReader looks up numbered keys, and the Read functions convert them to limits, flags and
 * modes, supplying defaults for absent keys. Their order in ReadDataSourceSettings matters,
 * because later ones use routerKind, kReadOnly and commitMode as left by earlier ones. Bits in
 * marks1 and marks2 protect values that were already set, so that a repeated read does not
 * overwrite them.
 */
#include "dssettings.h"

#include "languagelibrary.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yini.h"
#include "yrouterlist.h"
#include "ystmt.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

void YSetProcessLogLevel(uint8_t level);

namespace {

// Numbers the local program names across the process; atomic so that connections set up on
// different threads get different numbers.
std::atomic<int32_t> g_programCounter{0};


// One data source's keys, application section first.
class SettingsReader {
public:
    SettingsReader(bool fromDriverFile, const char* app, const char* dataSource)
        : ini_(fromDriverFile ? "ODBCINST.INI" : "ODBC.INI"), app_(app ? app : ""), dataSource_(dataSource)
    {
    }
    // A key that is present but empty counts as absent.
    bool Has(int32_t key) const { return !Text(key).empty(); }
    std::string Text(int32_t key, const char* fallback = "") const
    {
        // Room for 128 characters and the terminator.
        char value[129];
        ini_.GetStringById(app_.c_str(), dataSource_.c_str(), key, value, sizeof value, fallback);
        return value;
    }
    std::string Upper(int32_t key, int32_t fallbackId) const
    {
        std::string s = Text(key, LoadDriverText(fallbackId).c_str());
        for (char& c : s)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return s;
    }
    // The fallback applies only to an absent or empty key; text that is not a number yields 0
    // through atol.
    long Number(int32_t key, long fallback) const
    {
        std::string s = Text(key);
        return s.empty() ? fallback : std::atol(s.c_str());
    }
    // Any text that is not a yes word is false, even when the fallback is true.
    bool True(int32_t key, bool fallback = false) const
    {
        std::string s = Text(key);
        return s.empty() ? fallback : YIsYesText(s.c_str());
    }
    // Compares with words from the driver's texts. For an absent key the fallback word is
    // compared, so passing the same id twice makes the answer true by default.
    bool IsWord(int32_t key, int32_t word, int32_t fallbackWord) const
    {
        std::string s = Text(key, LoadDriverText(fallbackWord).c_str());
        return strcasecmp(s.c_str(), LoadDriverText(word).c_str()) == 0;
    }

private:
    YIni ini_;
    std::string app_;
    std::string dataSource_;
};

// Settings a connection option may already have made are read once.
bool Unmarked(uint32_t& marks, uint32_t bit)
{
    if (marks & bit)
        return false;
    marks |= bit;
    return true;
}

void ReadTransport(YConnect& c, const SettingsReader& r, const char* dataSource)
{
    std::string system = r.Upper(495, 10);
    // Without key 495 the data source's own name serves as the system name, while tcpHost keeps
    // its present value.
    c.systemName.Assign(system.empty() ? dataSource : system.c_str());
    c.systemName.ToUpper();
    c.localName.Assign(r.Upper(496, 11).c_str());
    if (r.Has(495))
        c.tcpHost.Assign(r.Text(495).c_str());
    // Key 553 wins over 195; with neither the port is 0.
    c.tcpPort = static_cast<uint16_t>(r.Number(553, r.Number(195, 0)));
    long kb = r.Number(554, 32);
    // Sizes outside 1 to 32 KB become 32: a setting of 8 gives 8192 bytes, 64 gives 32768, which
    // still fits the 16-bit field.
    c.receiveBufferSize = static_cast<uint16_t>((kb >= 1 && kb <= 32 ? kb : 32) * 1024);
    c.hostProgram.Assign(r.Upper(499, 8).c_str());
    c.settings.pcCodePage = static_cast<int16_t>(r.Number(515, 0));
    c.settings.hostCcsid = static_cast<int16_t>(r.Number(516, 0));
}

void ReadAccessAndTranslation(YConnect& c, const SettingsReader& r)
{
    YConnectSettings& s = c.settings;
    if (Unmarked(s.marks1, 0x0002))
        s.blockFetchKb = static_cast<uint16_t>(r.Number(520, 0));
    if (r.True(504))
        s.flags |= YConnect::kCompression;
    if (Unmarked(s.marks1, 0x0004) && r.IsWord(518, 631, 632))
        s.flags |= YConnect::kReadOnly;
    if (r.True(517))
        s.flags |= YConnect::kOemConversion;
    // This mark is only tested, not claimed, so the key is read again on each call until something
    // else sets the bit. An absent key means a collection is required; only a "no" text lifts
    // that.
    if (!(s.marks1 & 0x2000)) {
        std::string required = r.Text(530);
        s.flags = (required.empty() || !YIsNoText(required.c_str())) ? (s.flags | YConnect::kRequiresCollection)
                                                                     : (s.flags & ~YConnect::kRequiresCollection);
    }
    s.libraryPrompt = r.True(547) ? 1 : 0;
    if (Unmarked(s.marks1, 0x0008))
        s.translationOption = static_cast<uint32_t>(r.Number(538, 0));
    if (Unmarked(s.marks2, 0x0008))
        s.translationLibrary.Assign(r.Text(537).c_str());
    if (Unmarked(s.marks1, 0x0010))
        s.translationMode = r.IsWord(541, 650, 649) ? 2 : 1;
    s.pcToHostTable.Assign(r.Text(539).c_str());
    s.hostToPcTable.Assign(r.Text(540).c_str());
}

void ReadConnectionType(YConnect& c, const SettingsReader& r)
{
    std::string type = r.Text(519);
    uint16_t kind = 11;
    if (!type.empty() && !YRouterList::FindKind(type.c_str(), &kind))
        kind = 18;
    // Set before ReadLimitsAndLog and ReadJournalsAndAsync run, since both choose defaults by this
    // kind.
    c.settings.routerKind = static_cast<uint8_t>(kind);
    // An absent key permits updates. Any other word withdraws the permission and also forces
    // read-only, regardless of what key 518 said.
    if (r.IsWord(480, 630, 630)) {
        c.settings.flags |= YConnect::kUpdatesPermitted;
    } else {
        c.settings.flags &= ~YConnect::kUpdatesPermitted;
        c.settings.flags |= YConnect::kReadOnly;
    }
    if (r.IsWord(488, 643, 640))
        c.settings.flags |= YConnect::kInvertedParserSwitch;
}

// Three known words map to 0, 3 and 6; other text is read as a number from 0 to 7. "5" gives 5,
// while "9" or an unknown word gives 0.
uint8_t LogLevelOf(const std::string& value)
{
    if (strcasecmp(value.c_str(), LoadDriverText(637).c_str()) == 0)
        return 0;
    if (strcasecmp(value.c_str(), LoadDriverText(638).c_str()) == 0)
        return 3;
    if (strcasecmp(value.c_str(), LoadDriverText(639).c_str()) == 0)
        return 6;
    long n = std::atol(value.c_str());
    return n >= 0 && n <= 7 ? static_cast<uint8_t>(n) : 0;
}

void ReadLimitsAndLog(YConnect& c, const SettingsReader& r)
{
    YConnectSettings& s = c.settings;
    // Key 524 takes precedence over 489, and 20 applies when neither is present; the update cache
    // below follows the same pattern with 525 and 490.
    if (Unmarked(s.marks1, 0x0040))
        s.queryCacheLimit = static_cast<uint16_t>(r.Has(524) ? r.Number(524, 20) : r.Number(489, 20));
    if (Unmarked(s.marks1, 0x0080))
        s.updateCacheLimit = static_cast<uint16_t>(r.Has(525) ? r.Number(525, 20) : r.Number(490, 20));
    // Kinds 11 and 13 default to 2, all others to 0.
    if (Unmarked(s.marks1, 0x0100))
        s.parkedLimit = static_cast<int16_t>(r.Number(532, s.routerKind == 11 || s.routerKind == 13 ? 2 : 0));
    if (Unmarked(s.marks1, 0x0200)) {
        s.logLevel = LogLevelOf(r.Text(514, LoadDriverText(638).c_str()));
        YSetProcessLogLevel(s.logLevel);
    }
}

int16_t CommitmentLevelOf(const std::string& value)
{
    if (strcasecmp(value.c_str(), LoadDriverText(635).c_str()) == 0)
        return 2;
    if (strcasecmp(value.c_str(), LoadDriverText(634).c_str()) == 0)
        return 1;
    if (strcasecmp(value.c_str(), LoadDriverText(633).c_str()) == 0)
        return 0;
    return static_cast<int16_t>(std::atoi(value.c_str()));
}

void ReadServerSwitches(YConnect& c, const SettingsReader& r)
{
    YConnectSettings& s = c.settings;
    // Key 523 gives the number directly. Otherwise 482 contributes 1 and 522 contributes 2: yes
    // and yes make 3, no and yes make 2. With 522 absent, 482 alone selects 3 or 0; with 482
    // absent too, the old value stays.
    if (r.Has(523)) {
        s.hostValue231 = static_cast<int16_t>(r.Number(523, 3));
    } else if (r.Has(482)) {
        bool on = !YIsNoText(r.Text(482).c_str());
        s.hostValue231 = r.Has(522) ? static_cast<int16_t>(on + 2 * !YIsNoText(r.Text(522).c_str()))
                                    : static_cast<int16_t>(on ? 3 : 0);
    }
    std::string mode = r.Text(483);
    // Every text other than the two known words, including an absent key, gives mode 1.
    // ReadJournalsAndAsync may still reset the result.
    s.commitMode = strcasecmp(mode.c_str(), LoadDriverText(641).c_str()) == 0   ? 0
                   : strcasecmp(mode.c_str(), LoadDriverText(642).c_str()) == 0 ? 2
                                                                        : 1;
    std::string timeout = r.Text(139);
    // Only digits and minus signs are accepted, so "30s" is ignored and the mark stays as it was.
    if (!timeout.empty() && timeout.find_first_not_of("-0123456789") == std::string::npos) {
        s.option1603 = std::atoi(timeout.c_str());
        s.marks2 |= 0x0002;
    }
    std::string max = r.Text(485);
    s.hostValue485 = static_cast<int16_t>(YIsYesText(max.c_str()) ? 1 : std::atoi(max.c_str()));
    s.flags = r.True(486) ? (s.flags | YConnect::kSend486) : (s.flags & ~YConnect::kSend486);
    s.flags = r.True(487) ? (s.flags | YConnect::kSend487) : (s.flags & ~YConnect::kSend487);
    // These four bits of marks2 are switches and not read-once marks: each call rewrites them.
    // Keys 550 and 556 are on by default, 549 and 555 off.
    s.marks2 = r.True(550, true) ? (s.marks2 | 0x1000) : (s.marks2 & ~0x1000u);
    s.marks2 = r.True(549) ? (s.marks2 | 0x2000) : (s.marks2 & ~0x2000u);
    s.marks2 = r.True(555) ? (s.marks2 | 0x4000) : (s.marks2 & ~0x4000u);
    s.marks2 = r.True(556, true) ? (s.marks2 | 0x8000) : (s.marks2 & ~0x8000u);
    // Brings the value into 0 to 99: 140 becomes 40 and -30 becomes 30.
    s.yearWindow = static_cast<int16_t>(std::labs(r.Number(557, 40)) % 100);
    s.statementSwitch559 = r.True(559) ? 1 : 0;
    s.flags = r.True(494) ? (s.flags | YConnect::kBlockInsert) : (s.flags & ~YConnect::kBlockInsert);
}

void ReadJournalsAndAsync(YConnect& c, const SettingsReader& r)
{
    YConnectSettings& s = c.settings;
    // A "no" text turns commitment control off. A "yes" turns it on, and so does any other text,
    // or none, on a read-only connection; otherwise the flag stays as it is.
    if (Unmarked(s.marks1, 0x0800)) {
        std::string journals = r.Text(135);
        if (YIsNoText(journals.c_str())) {
            s.flags &= ~YConnect::kCommitmentControl;
            s.commitMode = 1;
        } else if (YIsYesText(journals.c_str()) || (s.flags & YConnect::kReadOnly)) {
            s.flags |= YConnect::kCommitmentControl;
        }
    } else if (!(s.flags & YConnect::kCommitmentControl)) {
        // ReadServerSwitches has just overwritten commitMode from the profile, so a connection
        // with commitment control already off needs it put back to 1.
        s.commitMode = 1;
    }
    if (Unmarked(s.marks1, 0x1000)) {
        std::string async = r.Text(526);
        uint8_t kind = s.routerKind;
        bool defaultOff = kind == 14 || kind == 16 || kind == 18 || kind == 19;
        // Without the key, kinds 14, 16, 18 and 19 get 2 and the rest 1. Text that is neither yes
        // nor no also gives 2; any result but 1 removes kAsync from the statement defaults.
        s.asyncPermitted = async.empty()     ? (defaultOff ? 2 : 1)
                           : YIsNoText(async.c_str())  ? 0
                           : YIsYesText(async.c_str()) ? 1
                                                       : 2;
        if (s.asyncPermitted != 1)
            s.defaultBits &= ~YStmt::kAsync;
    }
    if (r.True(529)) {
        s.flags |= YConnect::kUsesLibraryLists;
        c.valueAddedType = 1;
    }
    if (Unmarked(s.marks1, 0x0400))
        s.logFile.Assign(r.Text(512, LoadDriverText(2).c_str()).c_str());
    if (Unmarked(s.marks2, 0x0001))
        s.option1604 = r.True(542) ? 1 : 0;
}

} // namespace

uint16_t ReadConnectionKind(const char* dataSource, bool fromDriverFile, bool* present)
{
    SettingsReader r(fromDriverFile, "", dataSource);
    std::string type = r.Text(519);
    if (present)
        *present = !type.empty();
    uint16_t kind = 11;
    if (!type.empty() && !YRouterList::FindKind(type.c_str(), &kind))
        kind = 18;
    return kind;
}

int16_t ReadDataSourceSettings(YConnect& c, const char* app, const char* dataSource)
{
    SettingsReader r(c.settingsFromDriverFile != 0, app, dataSource);
    ReadTransport(c, r, dataSource);
    ReadAccessAndTranslation(c, r);
    ReadConnectionType(c, r);
    ReadLimitsAndLog(c, r);
    int16_t commitmentLevel = CommitmentLevelOf(r.Text(481, "0"));
    ReadServerSwitches(c, r);
    {
        YIni ini(c.settingsFromDriverFile ? "ODBCINST.INI" : "ODBC.INI");
        char zero[41];
        if (ini.GetQualifiedString(app, dataSource, "ZeroDateConversion", zero, sizeof zero, "0") > 0) {
            // Numbers outside 0 to 3 leave the connection's mode unchanged.
            int mode = std::atoi(zero);
            if (mode >= 0 && mode <= 3)
                c.settings.zeroDateMode = static_cast<int16_t>(mode);
        }
    }
    ReadJournalsAndAsync(c, r);
    // Runs after the steps above, which have by then set both the log level and the log file name.
    c.OpenOwnLog();
    c.localProgram.Assign(("KVODBC" + std::to_string(++g_programCounter)).c_str());
    return commitmentLevel;
}
