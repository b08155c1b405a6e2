// DulReportSection: the page-eject and display settings of one section
// (header, details or footer) of a break group.
#pragma once

#include "DulReportEnums.h"

#include <KvsqlExport.h>

#include <mfc/CObject.h>

// Bundles three settings that are told apart by their enumeration type: assigning, converting or
// comparing picks the overload for the type of the other operand. Code can therefore write section
// = kHideSection without naming a field. A new setting needs its own enumeration, assignment,
// conversion and set of comparisons, plus a place in the copying and archiving code.
class KVSQL_EXPORT DulReportSection : public CObject {
    DECLARE_SERIAL(DulReportSection)
public:
    DulReportSection();
    DulReportSection(const DulReportSection& source);
    DulReportSection& operator=(const DulReportSection& source);
    // The caller owns the returned object. A derived class has to override VirtualCopyCtor, or the
    // copy is a plain DulReportSection.
    DulReportSection* Copy() const { return static_cast<DulReportSection*>(VirtualCopyCtor()); }
    // Version word, then one flags word: bit 4 eject before, bit 3 eject
    // after, bit 1 display.
    void Serialize(CArchive& ar) override;

    // A plain int converts to none of these enumerations, so assigning a bare number does not
    // compile.
    DulReportSection& operator=(PageEjectBefore value);
    DulReportSection& operator=(PageEjectAfter value);
    DulReportSection& operator=(DisplaySection value);
    operator PageEjectBefore() const { return fEjectBefore; }
    operator PageEjectAfter() const { return fEjectAfter; }
    operator DisplaySection() const { return fDisplay; }

protected:
    virtual CObject* VirtualCopyCtor() const;
    // The argument must be the address of a DulReportSection, since the implementation casts it
    // back unchecked.
    virtual void VirtualAssignOp(const void* source);

private:
    PageEjectBefore fEjectBefore = kNoPageEjectBefore;
    PageEjectAfter fEjectAfter = kNoPageEjectAfter;
    // Sections are shown unless told otherwise, while both page ejects start off.
    DisplaySection fDisplay = kDisplaySection;
};

// The explicit conversion selects the matching operator of the section. The reversed and negated
// forms below all end in these three.
inline bool operator==(const DulReportSection& s, PageEjectBefore v) { return PageEjectBefore(s) == v; }
inline bool operator==(const DulReportSection& s, PageEjectAfter v) { return PageEjectAfter(s) == v; }
inline bool operator==(const DulReportSection& s, DisplaySection v) { return DisplaySection(s) == v; }
inline bool operator==(PageEjectBefore v, const DulReportSection& s) { return s == v; }
inline bool operator==(PageEjectAfter v, const DulReportSection& s) { return s == v; }
inline bool operator==(DisplaySection v, const DulReportSection& s) { return s == v; }
inline bool operator!=(const DulReportSection& s, PageEjectBefore v) { return !(s == v); }
inline bool operator!=(const DulReportSection& s, PageEjectAfter v) { return !(s == v); }
inline bool operator!=(const DulReportSection& s, DisplaySection v) { return !(s == v); }
inline bool operator!=(PageEjectBefore v, const DulReportSection& s) { return !(s == v); }
inline bool operator!=(PageEjectAfter v, const DulReportSection& s) { return !(s == v); }
inline bool operator!=(DisplaySection v, const DulReportSection& s) { return !(s == v); }
