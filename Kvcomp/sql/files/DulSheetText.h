// Texts of the spreadsheet files: the suite holds UTF-8, the files hold one
// code page. A character the code page lacks is written as "?", and a cut to
// a byte limit never splits a character.
#pragma once

#include <iconv.h>

#include <string>

class DulSheetCodePage {
public:
    // An iconv name ("CP1252"); one that iconv does not know falls back to
    // Windows-1252.
    explicit DulSheetCodePage(const std::string& name);
    ~DulSheetCodePage();
    DulSheetCodePage(const DulSheetCodePage&) = delete;
    DulSheetCodePage& operator=(const DulSheetCodePage&) = delete;

    // The UTF-8 text in the code page, at most maxBytes long.
    std::string FromUtf8(const char* text, size_t maxBytes) const;
    // Bytes of the code page as UTF-8; a byte it does not define reads "?".
    std::string ToUtf8(const char* bytes, size_t length) const;

    // The code page of BIFF texts: 932 under a Japanese locale, else 1252.
    static unsigned BiffCodePage();
    // The iconv name of a BIFF CODEPAGE value.
    static std::string BiffCodePageName(unsigned codePage);
    // The DOS code page of worksheet texts: CP932 under a Japanese locale,
    // else CP437.
    static std::string WorksheetCodePageName();

private:
    std::string Character(const char* text, size_t length) const;

    iconv_t fFromUtf8;
    iconv_t fToUtf8;
};
