// Code-page translation between PC text and host EBCDIC. PC text on this
// platform is UTF-8, a multibyte code page, so host text normally goes
// through iconv converters; the two 256-byte tables serve single-byte PC
// code pages and the tables a host or a table file supplies. A conversion
// that fails is reported as such: untranslated bytes never pass as text.
#pragma once

#include "ystring.h"

#include <iconv.h>
#include <mutex>

// ODBC translation-library entry (SQLDataSourceToDriver / SQLDriverToDataSource).
using YTranslateEntry = int (*)(uint32_t option, int16_t sqlType, void* in, int32_t inLength, void* out,
                                int32_t outMax, int32_t* outLength, unsigned char* message,
                                int16_t messageMax, int16_t* messageLength);

enum class YXlateStatus { Ok, Truncated, Failed };

// What a translation did, with the text of a failure or an overflow.
struct YXlateResult {
    YXlateStatus status = YXlateStatus::Ok;
    int32_t required = 0; // bytes the whole text needs in the target form
    YString message;
};

class YXlate : public YObject {
public:
    YXlate();
    ~YXlate() override;
    YXlate(const YXlate&) = delete;
    YXlate& operator=(const YXlate&) = delete;
    Y_DECLARE_CLASS();
    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject&) const override { return false; }

    // Translate sourceLength bytes into at most targetSize bytes; source and
    // target may be one buffer. noShift: double-byte data without shift-out
    // and shift-in bytes. Returns the bytes written.
    int32_t PcToHost(const void* source, void* target, int32_t sourceLength, int32_t targetSize,
                     bool noShift = false, YXlateResult* result = nullptr);
    int32_t HostToPc(const void* source, void* target, int32_t sourceLength, int32_t targetSize,
                     bool noShift = false, YXlateResult* result = nullptr);

    bool LoadPcToHostTable(const char* fileName);
    bool LoadHostToPcTable(const char* fileName);
    void ConvertOemTables();
    uint8_t* PcToHostTable() { return pcToHost_; }
    uint8_t* HostToPcTable() { return hostToPc_; }
    bool HostTablesLoaded() const { return hostTablesLoaded_; }
    void SetHostTablesLoaded(bool loaded) { hostTablesLoaded_ = loaded; }

    bool HasDbcsConverter() const { return convertersLoaded_; }
    bool LoadDbcsConverters();
    void SetCodePages(int32_t pc, int32_t host);
    void SelectCodePages();
    bool CreateConverters(int32_t pc, int32_t host);
    void DeleteConverters();
    int32_t PcCodePage() const { return pcCodePage_; }
    int32_t HostCcsid() const { return hostCcsid_; }

    void SetTranslationLibrary(YTranslateEntry toDriver, YTranslateEntry toDataSource, uint16_t mode,
                               uint32_t option);

    // Process-wide: whether PC text is multibyte (the converters are used).
    static bool DbcsSystem();
    static void SetDbcsSystem(bool dbcs);
    // The ANSI code page of the process: UTF-8 (1208).
    static int32_t AnsiCodePage() { return 1208; }
    // iconv's name of a CCSID or code page; empty when unknown.
    static const char* IconvName(int32_t ccsid);
    static bool IsMixedCcsid(int32_t ccsid);
    // The host CCSID for an ANSI code page unless one is configured (a
    // Simplified Chinese PC also changes its own code page).
    static int32_t HostCcsidFor(int32_t ansiCodePage, int32_t configuredHost, int32_t* pcCodePage);

private:
    int32_t Convert(iconv_t cd, const uint8_t* source, int32_t length, uint8_t* target, int32_t size,
                    bool stripShifts, bool closeShift, YXlateResult* result);
    int32_t CallLibrary(YTranslateEntry entry, const void* source, void* target, int32_t length, int32_t size,
                        YXlateResult* result);
    // Single-byte translation through a table; what does not fit is cut off.
    void LearnAsciiBytes();
    int32_t TranslateBytes(const uint8_t* table, const uint8_t* in, uint8_t* out, int32_t sourceLength,
                           int32_t targetSize, YXlateResult* result);
    void ConverterError(YXlateResult* result, YXlateStatus status, int32_t sourceLength, int32_t targetSize,
                        int32_t required);
    static bool LoadTable(uint8_t* table, const char* fileName);
    void LoadDefaultTable(uint8_t* table, int32_t nameId, int32_t resourceId);

    int32_t pcCodePage_ = 0;
    int32_t hostCcsid_ = 0;
    // Mixed host CCSIDs carry shift-out/shift-in; the "without" forms strip
    // or supply them around the same two converters.
    iconv_t toHost_;
    iconv_t toPc_;
    // A converter keeps shift state between calls: one thread at a time
    // (the default translator serves every connection of the process).
    std::mutex converterLock_;
    bool convertersLoaded_ = false;
    bool showStatus_ = true;
    uint8_t pcToHost_[256];
    uint8_t hostToPc_[256];
    // Per host byte its ASCII character where the converter gives one byte
    // below 0x80 for it alone, else kNotAscii: text of such bytes only needs
    // no converter call.
    static constexpr uint8_t kNotAscii = 0xFF;
    uint8_t hostToAscii_[256];
    bool hostTablesLoaded_ = false;
    YTranslateEntry toDriver_ = nullptr;
    YTranslateEntry toDataSource_ = nullptr;
    uint16_t mode_ = 1;
    uint32_t option_ = 0;
};

// The process-wide default translator (made on first use unless the driver
// installed one); fields translate through it unless given their own.
YXlate* YDefaultXlate();
void YSetDefaultXlate(YXlate* xlate);
