/*
 * Assembles the driver-wide sheet from pages it owns, with the double-byte page made only when the
 * caller asks for it. RunPropInstall decides that from the locale's character set and then runs
 * the sheet as a modal dialog.
 */
#include "propinstall.h"

#include "kvodbctcsheets.h"
#include "sheettexts.h"

namespace {
// Wide enough for every tab and the longest option text.
constexpr int kSheetWidth = 560;
}  // namespace

#include <QByteArray>

#include <langinfo.h>

PropInstall::PropInstall(QWidget* parent, bool doubleByte) : CPropertySheet(IDS_CAPTION, parent)
{
    setMinimumWidth(kSheetWidth);
    SetTextSource(&SheetTexts());
    if (doubleByte)
        m_doubleByte = std::make_unique<PropInP6>();
    for (CPropertyPage* page : {static_cast<CPropertyPage*>(&m_cache), static_cast<CPropertyPage*>(&m_printFiles),
                                static_cast<CPropertyPage*>(&m_version), static_cast<CPropertyPage*>(&m_trace),
                                static_cast<CPropertyPage*>(m_doubleByte.get())}) {
        // The double-byte slot is null when that page was not made.
        if (page == nullptr)
            continue;
        page->SetTextSource(&SheetTexts());
        AddPage(page);
    }
}

// The pages are members: out of the sheet before they go.
PropInstall::~PropInstall()
{
    while (GetPageCount() > 0)
        RemovePage(0);
}

bool DoubleByteSystem()
{
    // The answer follows the locale set with setlocale, so the program must have adopted the
    // user's locale before this call.
    const QByteArray codeset = QByteArray(nl_langinfo(CODESET)).toUpper();
    return codeset == "SHIFT_JIS" || codeset == "SJIS" || codeset == "CP932" || codeset == "WINDOWS-31J";
}

int RunPropInstall(QWidget* parent)
{
    PropInstall sheet(parent, DoubleByteSystem());
    return static_cast<int>(sheet.DoModal());
}
