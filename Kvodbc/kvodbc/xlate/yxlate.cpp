/*
 * Converts text between the PC code page and host EBCDIC. A call with text to convert goes to an
 * installed translation library if there is one, else through a 256-byte table when the process is
 * marked single-byte, else through an iconv converter. The constructor loads both tables and, in
 * multibyte mode, picks the code pages before it opens the converters for them. Threads may share
 * one translator, so a lock covers each iconv conversion. Outcomes travel back in an optional
 * result.
 */
#include "yxlate.h"

#include "kvo_texts.h"
#include "languagelibrary.h"
#include "yini.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <vector>

namespace {
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr uint8_t kShiftOut = 0x0E;
constexpr uint8_t kShiftIn = 0x0F;
std::atomic<bool> g_dbcsSystem{true};

struct CcsidName {
    int32_t ccsid;
    const char* name;
};

constexpr CcsidName kNames[] = {
    {37, "IBM037"},     {273, "IBM273"},    {277, "IBM277"},   {278, "IBM278"},   {280, "IBM280"},
    {284, "IBM284"},    {285, "IBM285"},    {297, "IBM297"},   {420, "IBM420"},   {424, "IBM424"},
    {437, "IBM437"},    {500, "IBM500"},    {819, "ISO-8859-1"}, {850, "IBM850"}, {852, "IBM852"},
    {870, "IBM870"},    {871, "IBM871"},    {875, "IBM875"},   {930, "IBM930"},   {932, "CP932"},
    {933, "IBM933"},    {935, "IBM935"},    {936, "GBK"},      {937, "IBM937"},   {939, "IBM939"},
    {949, "CP949"},     {950, "BIG5"},      {1026, "IBM1026"}, {1140, "IBM1140"}, {1141, "IBM1141"},
    {1142, "IBM1142"},  {1143, "IBM1143"},  {1144, "IBM1144"}, {1145, "IBM1145"}, {1146, "IBM1146"},
    {1147, "IBM1147"},  {1148, "IBM1148"},  {1149, "IBM1149"}, {1208, "UTF-8"},   {1250, "CP1250"},
    {1251, "CP1251"},   {1252, "CP1252"},   {1253, "CP1253"},  {1254, "CP1254"},  {1255, "CP1255"},
    {1256, "CP1256"},   {1257, "CP1257"},   {1258, "CP1258"},  {1364, "IBM1364"}, {1371, "IBM1371"},
    {1381, "GB2312"},   {1388, "IBM1388"},  {1390, "IBM1390"}, {1399, "IBM1399"}, {5026, "IBM930"},
    {5035, "IBM939"},   {65001, "UTF-8"},
};

// Host pages whose text enters double-byte mode with shift-out (0x0E) and leaves it with shift-in
// (0x0F). PC pages such as 932 mix both widths without shift bytes.
constexpr int32_t kMixedCcsids[] = {930, 933, 935, 937, 939, 1364, 1371, 1388, 1390, 1399, 5026, 5035};

// A translation succeeds unless a step says otherwise.
void StartResult(YXlateResult* result, int32_t sourceLength)
{
    if (result) {
        result->status = YXlateStatus::Ok;
        result->required = sourceLength;
        result->message.Assign("");
    }
}
} // namespace

const char* YXlate::IconvName(int32_t ccsid)
{
    for (const auto& entry : kNames)
        if (entry.ccsid == ccsid)
            return entry.name;
    return "";
}

bool YXlate::IsMixedCcsid(int32_t ccsid)
{
    for (int32_t mixed : kMixedCcsids)
        if (mixed == ccsid)
            return true;
    return false;
}

bool YXlate::DbcsSystem() { return g_dbcsSystem.load(); }
// The constructor opens converters only if the flag is set at that moment. Setting it later sends
// that translator's text to converters that are not open, which reports Failed until
// CreateConverters succeeds.
void YXlate::SetDbcsSystem(bool dbcs) { g_dbcsSystem.store(dbcs); }

YXlate::YXlate() : toHost_(kNoConverter), toPc_(kNoConverter)
{
    LoadDefaultTable(pcToHost_, kvotext::PcToHostTableFile, kvotext::ResourcePcToHost);
    LoadDefaultTable(hostToPc_, kvotext::HostToPcTableFile, kvotext::ResourceHostToPc);
    if (DbcsSystem() && LoadDbcsConverters()) {
        SelectCodePages();
        CreateConverters(pcCodePage_, hostCcsid_);
        YIni inst("ODBCINST.INI");
        char value[20];
        inst.GetString("Kestrova_DBCS", "ShowDBCSConvertStatusMsgs", value, sizeof value, "1");
        showStatus_ = std::atoi(value) != 0;
    }
}

YXlate::~YXlate() { DeleteConverters(); }

Y_DEFINE_CLASS(YXlate, "YObject", 202)

void YXlate::LoadDefaultTable(uint8_t* table, int32_t nameId, int32_t resourceId)
{
    std::memset(table, 0, 256);
    char name[256];
    // A table file of the catalogue's name beside the driver wins.
    if (LoadDriverString(nameId, name, sizeof name) > 0 && !std::strchr(name, '/')) {
        std::string path = LanguageLibrary::DriverFolder() + name;
        if (LoadTable(table, path.c_str()))
            return;
    }
    LanguageLibrary* library = GetLanguageLibrary();
    int32_t size = 0;
    const unsigned char* resource = library ? library->Resource("TRANSLATE", resourceId, &size) : nullptr;
    // The table is the resource's second half, bytes 256 to 511, hence the minimum of 512. Without
    // a usable file or resource it stays zero.
    if (resource && size >= 512)
        std::memcpy(table, resource + 256, 256);
}

bool YXlate::LoadTable(uint8_t* table, const char* fileName)
{
    // Cleared before the file is tried, so a failed load leaves zeros and not the previous table.
    std::memset(table, 0, 256);
    if (!fileName || !*fileName)
        return false;
    FILE* file = std::fopen(fileName, "rb");
    if (!file)
        return false;
    if (std::fseek(file, 256, SEEK_SET) == 0)
        std::fread(table, 1, 256, file); // a short file leaves the rest zero
    std::fclose(file);
    return true;
}

bool YXlate::LoadPcToHostTable(const char* fileName) { return LoadTable(pcToHost_, fileName); }
bool YXlate::LoadHostToPcTable(const char* fileName) { return LoadTable(hostToPc_, fileName); }

// Rewrites the PC side of both tables from OEM to ANSI. Each run builds on the current tables, so
// it belongs once after loading; a second run would map converted bytes again. A byte iconv cannot
// map stays as it is.
void YXlate::ConvertOemTables()
{
    // OEM is code page 850 here, ANSI the single-byte Latin-1 of the tables.
    uint8_t oemToAnsi[256], ansiToOem[256];
    for (int i = 0; i < 256; ++i)
        oemToAnsi[i] = ansiToOem[i] = uint8_t(i);
    iconv_t forward = iconv_open("ISO-8859-1", "IBM850");
    iconv_t backward = iconv_open("IBM850", "ISO-8859-1");
    for (int i = 0; i < 256; ++i) {
        for (int way = 0; way < 2; ++way) {
            iconv_t cd = way == 0 ? forward : backward;
            if (cd == kNoConverter)
                continue;
            char in = char(i), out = 0;
            char* pin = &in;
            char* pout = &out;
            size_t inLeft = 1, outLeft = 1;
            if (iconv(cd, &pin, &inLeft, &pout, &outLeft) != size_t(-1))
                (way == 0 ? oemToAnsi : ansiToOem)[i] = uint8_t(out);
        }
    }
    if (forward != kNoConverter)
        iconv_close(forward);
    if (backward != kNoConverter)
        iconv_close(backward);
    // Here the PC byte is the stored value: 0x82, é in code page 850, becomes 0xE9, é in Latin-1.
    for (auto& entry : hostToPc_)
        entry = oemToAnsi[entry];
    // Here the PC byte is the index, so entry 0xE9 takes what stood at 0x82. Writing in place
    // could overwrite an entry before it is read.
    uint8_t fresh[256];
    for (int c = 0; c < 256; ++c)
        fresh[c] = pcToHost_[ansiToOem[c]];
    std::memcpy(pcToHost_, fresh, 256);
}

bool YXlate::LoadDbcsConverters()
{
    // iconv is part of the C library: the converters are always at hand.
    convertersLoaded_ = true;
    return true;
}

void YXlate::SetCodePages(int32_t pc, int32_t host)
{
    pcCodePage_ = pc;
    hostCcsid_ = host;
}

// Picks the host page and the PC page to pair with it. 936 with nothing configured gives 935 and
// PC page 1381; with 1388 configured it gives 1388 and keeps 936, because that return comes before
// the switch. An unlisted page gives 0, which has no iconv name, so CreateConverters then returns
// false.
int32_t YXlate::HostCcsidFor(int32_t ansiCodePage, int32_t configuredHost, int32_t* pcCodePage)
{
    if (pcCodePage)
        *pcCodePage = ansiCodePage;
    if (configuredHost != 0)
        return configuredHost;
    switch (ansiCodePage) {
    case 932: return 5026;
    case 936:
        if (pcCodePage)
            *pcCodePage = 1381;
        return 935;
    case 949: return 933;
    case 950: return 937;
    case 1208:
    case 65001: return 37;
    default: return 0;
    }
}

void YXlate::SelectCodePages()
{
    if (!DbcsSystem()) {
        SetCodePages(437, 37);
        return;
    }
    YIni inst("ODBCINST.INI");
    char value[20];
    inst.GetString("Kestrova_DBCS", "DBCSHostCCSID", value, sizeof value, "0");
    int32_t pc = 0;
    int32_t host = HostCcsidFor(AnsiCodePage(), std::atoi(value), &pc);
    SetCodePages(pc, host);
}

bool YXlate::CreateConverters(int32_t pc, int32_t host)
{
    // The old pair is closed first, so a failure below leaves no converter open rather than the
    // old one. The requested code pages are kept even then.
    DeleteConverters();
    SetCodePages(pc, host);
    const char* pcName = IconvName(pc);
    const char* hostName = IconvName(host);
    if (!*pcName || !*hostName)
        return false;
    toHost_ = iconv_open(hostName, pcName);
    toPc_ = iconv_open(pcName, hostName);
    // Both directions or neither: if only one opened, DeleteConverters closes it.
    if (toHost_ == kNoConverter || toPc_ == kNoConverter) {
        DeleteConverters();
        return false;
    }
    LearnAsciiBytes();
    return true;
}

// Tries each host byte alone through toPc_. From page 37 to UTF-8, 0xC1 gives the single byte 0x41
// and is stored; 0x4A, the cent sign, gives C2 A2 and becomes kNotAscii. A shift byte of a mixed
// page yields no character, so text containing it still takes the converter.
void YXlate::LearnAsciiBytes()
{
    for (int b = 0; b < 256; ++b) {
        char in = char(b), out[8];
        char* pin = &in;
        char* pout = out;
        size_t inLeft = 1, outLeft = sizeof out;
        // Clears any shift state left by the previous byte, which would change how this one is
        // read.
        iconv(toPc_, nullptr, nullptr, nullptr, nullptr);
        bool one = iconv(toPc_, &pin, &inLeft, &pout, &outLeft) != size_t(-1) && pout - out == 1;
        hostToAscii_[b] = one && uint8_t(out[0]) < 0x80 ? uint8_t(out[0]) : kNotAscii;
    }
    iconv(toPc_, nullptr, nullptr, nullptr, nullptr);
}

void YXlate::DeleteConverters()
{
    if (toHost_ != kNoConverter)
        iconv_close(toHost_);
    if (toPc_ != kNoConverter)
        iconv_close(toPc_);
    toHost_ = toPc_ = kNoConverter;
}

void YXlate::SetTranslationLibrary(YTranslateEntry toDriver, YTranslateEntry toDataSource, uint16_t mode,
                                   uint32_t option)
{
    toDriver_ = toDriver;
    toDataSource_ = toDataSource;
    mode_ = mode;
    option_ = option;
}

void YXlate::ConverterError(YXlateResult* result, YXlateStatus status, int32_t sourceLength,
                            int32_t targetSize, int32_t required)
{
    if (!result)
        return;
    result->status = status;
    result->required = required;
    char text[256] = "";
    if (status == YXlateStatus::Truncated) {
        if (showStatus_) {
            char format[256];
            LoadDriverString(kvotext::TextConversionOverflow, format, sizeof format);
            // The catalogue's placeholders are "%1d", "%2d", "%3d".
            YString f(format);
            // printf would take the digits as minimum field widths, so "%3d" would pad a short
            // number. Without them the values bind purely by position: source length, target size,
            // required size.
            f.Replace("%1", "%", 1, true);
            f.Replace("%2", "%", 1, true);
            f.Replace("%3", "%", 1, true);
            std::snprintf(text, sizeof text, f.Text(), int(sourceLength), int(targetSize), int(required));
        }
    } else {
        LoadDriverString(kvotext::MsgConversionFailed, text, sizeof text);
    }
    result->message.Assign(text);
}

// Converts the whole source into a work buffer, then copies what fits. Failure returns 0 and
// leaves target untouched; truncation returns the bytes copied and reports the full need, counted
// after shift bytes are stripped.
int32_t YXlate::Convert(iconv_t cd, const uint8_t* source, int32_t length, uint8_t* target, int32_t size,
                        bool stripShifts, bool closeShift, YXlateResult* result)
{
    if (cd == kNoConverter || size < 0 || length < 0) {
        ConverterError(result, YXlateStatus::Failed, length, size, 0);
        return 0;
    }
    // Work buffer: every PC or host character fits in four bytes either way.
    std::vector<uint8_t> work(size_t(length) * 4 + 8);
    // Reset, conversion and closing call must run as one unit, or another thread could disturb the
    // shift state between them. The work buffer is local, so the rest runs unlocked.
    std::unique_lock<std::mutex> converting(converterLock_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(source));
    size_t inLeft = size_t(length);
    char* out = reinterpret_cast<char*>(work.data());
    size_t outLeft = work.size();
    size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    if (rc == size_t(-1) || inLeft != 0) {
        ConverterError(result, YXlateStatus::Failed, length, size, 0);
        return 0;
    }
    iconv(cd, nullptr, nullptr, &out, &outLeft); // close an open shift
    converting.unlock();
    size_t produced = work.size() - outLeft;
    if (stripShifts) {
        size_t kept = 0;
        for (size_t i = 0; i < produced; ++i)
            if (work[i] != kShiftOut && work[i] != kShiftIn)
                work[kept++] = work[i];
        produced = kept;
    }
    int32_t required = int32_t(produced);
    size_t n = produced;
    // For UTF-8 the cut moves left while the first dropped byte is a continuation byte: 61 C3 A9
    // into 2 bytes keeps only 61.
    if (n > size_t(size)) {
        // Cut at a character boundary so that the result stays well formed.
        n = size_t(size);
        if (closeShift) {
            // Host mixed text: keep whole characters and room for the
            // shift-in that closes double-byte text at the cut.
            bool dbcs = false;
            size_t i = 0, last = 0;
            while (i < produced) {
                uint8_t b = work[i];
                bool nextDbcs = b == kShiftOut ? true : b == kShiftIn ? false : dbcs;
                size_t step = b == kShiftOut || b == kShiftIn || !dbcs ? 1 : 2;
                // The extra byte reserves room for the closing shift-in. With 0E 42 C1 42 C2 0F
                // and n = 5, the shift-out needs 0+1+1 = 2, the first pair 1+2+1 = 4, the second
                // 3+2+1 = 6, too many. The loop stops at 3, and the added 0F gives 0E 42 C1 0F.
                if (i + step + (nextDbcs ? 1 : 0) > n)
                    break;
                i += step;
                dbcs = nextDbcs;
                last = i;
            }
            n = last;
            if (dbcs)
                work[n++] = kShiftIn;
        } else if (!stripShifts) {
            // PC text (UTF-8): back up over a partial character.
            while (n > 0 && (work[n] & 0xC0) == 0x80)
                --n;
        } else {
            // Clearing the lowest bit rounds down to even: room for 5 bytes keeps 4.
            n &= ~size_t(1); // pure double-byte data: whole characters
        }
        std::memcpy(target, work.data(), n);
        ConverterError(result, YXlateStatus::Truncated, length, size, required);
        return int32_t(n);
    }
    std::memcpy(target, work.data(), n);
    if (result) {
        result->status = YXlateStatus::Ok;
        result->required = required;
    }
    return int32_t(n);
}

// Works on a copy, because source and target may be one buffer and the entry takes writable input.
// The reported count is held within 0 and size, so callers can index target by it. On failure the
// library's message is used, or a catalogue text if it gave none.
int32_t YXlate::CallLibrary(YTranslateEntry entry, const void* source, void* target, int32_t length,
                            int32_t size, YXlateResult* result)
{
    std::vector<uint8_t> input(static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + length);
    int32_t written = 0;
    unsigned char message[256] = "";
    int16_t messageLength = 0;
    bool ok = entry(option_, 1, input.data(), length, target, size, &written, message, 255, &messageLength);
    if (written < 0)
        written = 0;
    if (written > size)
        written = size;
    if (!ok && result) {
        result->status = YXlateStatus::Failed;
        if (messageLength > 0) {
            result->message.Assign(reinterpret_cast<char*>(message), messageLength < 255 ? messageLength : 255);
        } else {
            YLoadString(result->message, kvotext::TextTranslationLibraryFailed, 255);
        }
    }
    return written;
}

// In-place use works because byte i is read before it is written. 10 bytes into 6 writes 6 and
// reports Truncated with required 10.
int32_t YXlate::TranslateBytes(const uint8_t* table, const uint8_t* in, uint8_t* out, int32_t sourceLength,
                               int32_t targetSize, YXlateResult* result)
{
    int32_t n = sourceLength < targetSize ? sourceLength : targetSize;
    for (int32_t i = 0; i < n; ++i)
        out[i] = table[in[i]];
    if (n < sourceLength)
        ConverterError(result, YXlateStatus::Truncated, sourceLength, targetSize, sourceLength);
    return n;
}

int32_t YXlate::PcToHost(const void* source, void* target, int32_t sourceLength, int32_t targetSize,
                         bool noShift, YXlateResult* result)
{
    StartResult(result, sourceLength);
    if (!source || !target || sourceLength <= 0 || targetSize <= 0)
        return 0;
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(target);
    if (toDataSource_) {
        int32_t written = CallLibrary(toDataSource_, source, target, sourceLength, targetSize, result);
        if (mode_ == 2)
            for (int32_t i = 0; i < written; ++i)
                out[i] = pcToHost_[in[i]];
        return written;
    }
    if (!DbcsSystem())
        return TranslateBytes(pcToHost_, in, out, sourceLength, targetSize, result);
    std::vector<uint8_t> copy(in, in + sourceLength);
    bool mixed = IsMixedCcsid(hostCcsid_);
    // On a mixed host page, noShift strips the shift bytes; without it, a cut has to close them.
    // On other pages both flags are false.
    return Convert(toHost_, copy.data(), sourceLength, out, targetSize, noShift && mixed, mixed && !noShift,
                   result);
}

int32_t YXlate::HostToPc(const void* source, void* target, int32_t sourceLength, int32_t targetSize,
                         bool noShift, YXlateResult* result)
{
    StartResult(result, sourceLength);
    if (!source || !target || sourceLength <= 0 || targetSize <= 0)
        return 0;
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(target);
    if (toDriver_) {
        if (mode_ == 2) {
            int32_t n = sourceLength < targetSize ? sourceLength : targetSize;
            for (int32_t i = 0; i < n; ++i)
                out[i] = hostToPc_[in[i]];
        }
        return CallLibrary(toDriver_, source, target, sourceLength, targetSize, result);
    }
    if (!DbcsSystem())
        return TranslateBytes(hostToPc_, in, out, sourceLength, targetSize, result);
    // Bare double-byte data does not show the converter its width, so shift bytes are put around
    // it: 42 C1 becomes 0E 42 C1 0F.
    bool wrap = noShift && IsMixedCcsid(hostCcsid_);
    // Text made only of bytes that LearnAsciiBytes accepted needs neither lock nor iconv. Wrapped
    // data is kept out, since half of a double-byte character can look like a single-byte one. An
    // open toPc_ also means hostToAscii_ has been filled.
    if (!wrap && toPc_ != kNoConverter &&
        std::all_of(in, in + sourceLength, [this](uint8_t b) { return hostToAscii_[b] != kNotAscii; }))
        return TranslateBytes(hostToAscii_, in, out, sourceLength, targetSize, result);
    std::vector<uint8_t> copy;
    copy.reserve(size_t(sourceLength) + 2);
    if (wrap)
        copy.push_back(kShiftOut);
    copy.insert(copy.end(), in, in + sourceLength);
    if (wrap)
        copy.push_back(kShiftIn);
    return Convert(toPc_, copy.data(), int32_t(copy.size()), out, targetSize, false, false, result);
}

namespace {
void PrintTable(std::ostream& os, const uint8_t* table)
{
    bool hex = (os.flags() & std::ios::basefield) == std::ios::hex;
    int column = 0;
    for (int i = 0; i < 256; ++i) {
        int width = hex ? 3 : 1;
        if (column + width > 79) {
            os << '\n';
            column = 0;
        }
        if (hex)
            os << std::setw(2) << std::setfill('0') << std::uppercase << unsigned(table[i]) << ' ';
        else
            os << (table[i] < 32 || table[i] > 127 ? '.' : char(table[i]));
        column += width;
    }
    os << std::setfill(' ');
}
} // namespace

std::ostream& YXlate::printOn(std::ostream& os) const
{
    os << isA().Name() << " [" << static_cast<const void*>(this) << "] " << '\n' << "AtoETbl:" << '\n';
    PrintTable(os, pcToHost_);
    os << '\n' << "EtoATbl:" << '\n';
    PrintTable(os, hostToPc_);
    return os << '\n';
}

namespace {
std::atomic<YXlate*> g_defaultXlate{nullptr};
} // namespace

YXlate* YDefaultXlate()
{
    // The fallback is constructed on the first call that finds nothing installed, and reads the
    // multibyte flag and the settings at that moment.
    if (YXlate* installed = g_defaultXlate.load())
        return installed;
    // Lives until exit, like the driver's own default translator.
    static YXlate fallback;
    return &fallback;
}

// Ownership stays with the caller, who must keep the object alive while it is installed. Null
// brings back the fallback.
void YSetDefaultXlate(YXlate* xlate) { g_defaultXlate.store(xlate); }
