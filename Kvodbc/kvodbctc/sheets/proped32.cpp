#include "proped32.h"

#include "kvodbctcsheets.h"
#include "sheettexts.h"

namespace {
// Wide enough for every tab and the longest option text.
constexpr int kSheetWidth = 560;
}  // namespace

PropEd32::PropEd32(const QString& dataSource, QWidget* parent)
    : CPropertySheet(IDS_CAPTION, parent), m_general(dataSource), m_debugging(dataSource),
      m_commitment(dataSource), m_optimization(dataSource)
{
    setMinimumWidth(kSheetWidth);
    SetTextSource(&SheetTexts());
    for (OptionPage* page : std::initializer_list<OptionPage*>{&m_general, &m_debugging, &m_commitment, &m_optimization}) {
        page->SetTextSource(&SheetTexts());
        AddPage(page);
    }
}

// The pages are members: out of the sheet before they go.
PropEd32::~PropEd32()
{
    while (GetPageCount() > 0)
        RemovePage(0);
}

int RunPropEd32(const QString& dataSourceName, QWidget* parent)
{
    PropEd32 sheet(dataSourceName, parent);
    return static_cast<int>(sheet.DoModal());
}
