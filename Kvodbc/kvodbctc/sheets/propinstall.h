// The driver-wide settings sheet: Cache, Print Files, Version, Microsoft
// Trace and, on a Japanese double-byte system, Double Byte.
#pragma once

#include "CPropertySheet.h"
#include "installpages.h"
#include "printfilespage.h"

#include <memory>

class PropInstall : public CPropertySheet {
public:
    enum : UINT { IDS_CAPTION = 123 };
    explicit PropInstall(QWidget* parent, bool doubleByte);
    ~PropInstall() override;

private:
    PropInP2 m_cache;
    PropInP3 m_printFiles;
    PropInP4 m_version;
    PropInP5 m_trace;
    std::unique_ptr<PropInP6> m_doubleByte;
};

// True when the local code page is the Japanese double-byte one (932).
bool DoubleByteSystem();
