// The display format of one result column: width, heading text, alignments,
// heading and data fonts with their colours, and an edit mask shared from
// the process-wide mask list; with its archive form (version 4, older forms
// read) and the default fonts of the profile's Fonts section.
#pragma once

#include "KvsqlExport.h"

#include <KvWinTypes.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <memory>

class DulEditMask;
class DulEditMaskManager;

class KVSQL_EXPORT DulFormatInfo : public CObject {
    DECLARE_SERIAL(DulFormatInfo)
public:
    enum Alignment { Left = 0, Center = 1, Right = 2 };
    static constexpr double kMinimumWidth = 1.0;
    static constexpr double kMaximumWidth = 255.0;
    static const char* const kHeaderNewLine;

    DulFormatInfo();
    DulFormatInfo(const DulFormatInfo& source);
    DulFormatInfo& operator=(const DulFormatInfo& source);
    ~DulFormatInfo() override;
    // A damaged archive is refused with an archive exception.
    void Serialize(CArchive& ar) override;
    bool operator==(const DulFormatInfo& other) const;

    double Width() const { return fWidth; }
    void SetWidth(double width);
    // A shared mask of the text from the mask list; false when it is none.
    BOOL SetEditMask(const CString& text);
    // A shared mask of the type (its default mask for an empty text).
    BOOL SetEditMask(const CString& text, int type);
    void ClearEditMask();
    // A mask of the mask list, or none for null: the format holds the list
    // while it points into it and never frees the mask itself. A mask the
    // list does not own is not taken (false; the format then has none).
    BOOL SetEditMask(DulEditMask* mask);
    DulEditMask* EditMask() const { return fEditMask; }
    void GetMaskString(CString& text, int plain) const;
    const CString& HeadingText() const { return fHeadingText; }
    void SetHeadingText(const CString& text) { fHeadingText = text; }
    // The heading with every token replaced (a null replacement changes nothing).
    void GetHeadingText(CString& out, const char* replacement, const char* token) const;
    int IsGeneratedHeading() const { return fGeneratedHeading; }
    void SetGeneratedHeading(int generated) { fGeneratedHeading = generated; }
    Alignment HeadingAlignment() const { return fHeadingAlignment; }
    void SetHeadingAlignment(Alignment alignment) { fHeadingAlignment = alignment; }
    Alignment DataAlignment() const { return fDataAlignment; }
    void SetDataAlignment(Alignment alignment) { fDataAlignment = alignment; }
    void SetHeadingFont(const LOGFONT& font, DWORD colour);
    void SetDataFont(const LOGFONT& font, DWORD colour);
    const LOGFONT& HeadingFont() const { return fHeadingFont; }
    const LOGFONT& DataFont() const { return fDataFont; }
    COLORREF HeadingColor() const { return fHeadingColor; }
    COLORREF DataColor() const { return fDataColor; }

    static const LOGFONT& IniDataFont() { return fIniDataFont; }
    static const LOGFONT& IniRowFont() { return fIniRowFont; }
    // Loads the default fonts and colours from the profile's Fonts section.
    static void SetDefaultFonts();

private:
    void LoadMask(CArchive& ar, int version);
    // The shared mask list lives while a format points into it.
    void HoldMaskList();

    COLORREF fDataColor;
    COLORREF fHeadingColor;
    double fWidth = 20.0;
    DulEditMask* fEditMask = nullptr; // owned by the mask list
    std::shared_ptr<DulEditMaskManager> fMaskList; // held while fEditMask is set
    CString fHeadingText;
    LOGFONT fHeadingFont;
    Alignment fHeadingAlignment = Center;
    int fGeneratedHeading = 1;
    Alignment fDataAlignment = Left;
    LOGFONT fDataFont;

    static LOGFONT fIniDataFont;
    static LOGFONT fIniRowFont;
    static COLORREF fIniDataColor;
    static COLORREF fIniHeadingColor;
};

// Reads a font of 60 bytes, or with old non-zero the 50-byte older form
// (16-bit sizes), widened; the face name always ends within its 32 bytes.
KVSQL_EXPORT void LoadLOGFONT(CArchive& ar, LOGFONT& font, int old);
KVSQL_EXPORT void StoreLOGFONT(CArchive& ar, const LOGFONT& font);
