/*
 * Keeps three independent settings for a section and packs them into one word of flags when
 * archived. Each typed assignment changes its own setting and leaves the other two alone, while
 * assignment from another section goes through VirtualAssignOp and replaces all three.
 */
#include "DulReportSection.h"

#include <mfc/CArchive.h>

IMPLEMENT_SERIAL(DulReportSection, CObject, 1)

namespace {
constexpr WORD kSectionVersion = 0;
// These bit positions are the stored format, so changing one makes existing archives read back
// with different settings.
constexpr WORD kEjectBeforeBit = 1 << 4;
constexpr WORD kEjectAfterBit = 1 << 3;
constexpr WORD kDisplayBit = 1 << 1;
} // namespace

DulReportSection::DulReportSection() = default;

DulReportSection::DulReportSection(const DulReportSection& source)
    : CObject(), fEjectBefore(source.fEjectBefore), fEjectAfter(source.fEjectAfter), fDisplay(source.fDisplay)
{
}

DulReportSection& DulReportSection::operator=(const DulReportSection& source)
{
    VirtualAssignOp(&source);
    return *this;
}

CObject* DulReportSection::VirtualCopyCtor() const
{
    return new DulReportSection(*this);
}

void DulReportSection::VirtualAssignOp(const void* source)
{
    const auto& other = *static_cast<const DulReportSection*>(source);
    fEjectBefore = other.fEjectBefore;
    fEjectAfter = other.fEjectAfter;
    fDisplay = other.fDisplay;
}

DulReportSection& DulReportSection::operator=(PageEjectBefore value)
{
    fEjectBefore = value;
    return *this;
}

DulReportSection& DulReportSection::operator=(PageEjectAfter value)
{
    fEjectAfter = value;
    return *this;
}

DulReportSection& DulReportSection::operator=(DisplaySection value)
{
    fDisplay = value;
    return *this;
}

void DulReportSection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A default section stores 2, display alone; one that also ejects before stores 16 + 2 =
        // 18.
        WORD flags = (fEjectBefore == kPageEjectBefore ? kEjectBeforeBit : 0) |
                     (fEjectAfter == kPageEjectAfter ? kEjectAfterBit : 0) | (fDisplay == kDisplaySection ? kDisplayBit : 0);
        ar << kSectionVersion << flags;
        return;
    }
    WORD version = 0, flags = 0;
    ar >> version >> flags;
    // Each setting is rebuilt from its own bit, so other bits in the word are ignored.
    fEjectBefore = (flags & kEjectBeforeBit) ? kPageEjectBefore : kNoPageEjectBefore;
    fEjectAfter = (flags & kEjectAfterBit) ? kPageEjectAfter : kNoPageEjectAfter;
    fDisplay = (flags & kDisplayBit) ? kDisplaySection : kHideSection;
}
