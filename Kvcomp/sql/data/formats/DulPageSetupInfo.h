// DulPageSetupInfo: the page setup of a printed result: header and footer
// texts with their fonts, colours and alignment, the four margins and their
// unit, grid lines, row numbers and whether properties are printed. Its
// archive form is version 6; versions 1 to 5 of older releases are read.
#pragma once

#include "KvsqlExport.h"

#include <KvWinTypes.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

class CArchive;

class KVSQL_EXPORT DulPageSetupInfo : public CObject {
    DECLARE_SERIAL(DulPageSetupInfo)

public:
    // The printing code gives the values their meaning.
    enum Alignment : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    enum Units : int { Inches = 0, Millimeters = 1 };

    DulPageSetupInfo();
    DulPageSetupInfo(const DulPageSetupInfo& other);
    DulPageSetupInfo& operator=(const DulPageSetupInfo& other);

    const CString& Header() const { return fHeader; }
    void SetHeader(const CString& text) { fHeader = text; }
    Alignment HeaderAlignment() const { return fHeaderAlignment; }
    void SetHeaderAlignment(Alignment alignment) { fHeaderAlignment = alignment; }
    const LOGFONT& HeaderFont() const { return fHeaderFont; }
    COLORREF HeaderColor() const { return fHeaderColor; }
    void SetHeaderFont(const LOGFONT& font, COLORREF color);

    const CString& Footer() const { return fFooter; }
    void SetFooter(const CString& text) { fFooter = text; }
    Alignment FooterAlignment() const { return fFooterAlignment; }
    void SetFooterAlignment(Alignment alignment) { fFooterAlignment = alignment; }
    const LOGFONT& FooterFont() const { return fFooterFont; }
    COLORREF FooterColor() const { return fFooterColor; }
    void SetFooterFont(const LOGFONT& font, COLORREF color);

    double LeftMargin() const { return fLeftMargin; }
    double RightMargin() const { return fRightMargin; }
    double TopMargin() const { return fTopMargin; }
    double BottomMargin() const { return fBottomMargin; }
    Units MarginUnits() const { return fMarginUnits; }
    void SetMargins(double left, double right, double top, double bottom, Units units);

    int VerticalLines() const { return fVerticalLines; }
    int HorizontalLines() const { return fHorizontalLines; }
    void SetGridLines(int vertical, int horizontal);
    int PrintRowNumbers() const { return fPrintRowNumbers; }
    void SetPrintRowNumbers(int print) { fPrintRowNumbers = print; }
    int PrintProperties() const { return fPrintProperties; }
    void SetPrintProperties(int print) { fPrintProperties = print; }

    // Writes version 6; reads versions 1 to 6. A version outside them, or a
    // short or damaged archive, throws the archive's error and leaves the
    // object as it was.
    void Serialize(CArchive& ar) override;

private:
    void Load(CArchive& ar);

    CString fHeader;
    LOGFONT fHeaderFont;
    COLORREF fHeaderColor = 0;
    Alignment fHeaderAlignment = AlignCenter;
    CString fFooter;
    LOGFONT fFooterFont;
    COLORREF fFooterColor = 0;
    Alignment fFooterAlignment = AlignCenter;
    double fLeftMargin = 1.0;
    double fRightMargin = 1.0;
    double fTopMargin = 1.0;
    double fBottomMargin = 1.0;
    Units fMarginUnits = Inches;
    int fVerticalLines = 0;
    int fHorizontalLines = 0;
    int fPrintRowNumbers = 0;
    int fPrintProperties = 0;
};
