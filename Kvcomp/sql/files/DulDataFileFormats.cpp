// The format tables of DulDataContainer: identifier texts, extensions and
// display names of the output formats and of the read/write formats. Every
// lookup checks the format number; an unknown one gives an empty text.
#include "DulDataContainer.h"

#include <mfc/KvHooks.h>

#include <iterator>
#include <strings.h>

namespace {

const char* const kOutputIds[] = {"BIFF2", "BIFF3", "BIFF4", "WKS", "WK1", "WK3", "WK4", "TEXT",
                                  "CSV", "DBASE2", "DBASE3", "DBASE4", "FIXED", "HTML", "PDF", "PDFAmyuni"};
const char* const kOutputExtensions[] = {".xls", ".xls", ".xls", ".wks", ".wk1", ".wk3", ".wk4", ".txt",
                                         ".csv", ".dbf", ".dbf", ".dbf", ".txt", ".htm", ".pdf", ".pdf"};
const char* const kRWIds[] = {"RPT", "DBQ", "BIFF4", "TEXT", "WK3", "CSV", "DIFF", "WKQ", "PDF", "PDFAmyuni"};
const char* const kRWExtensions[] = {".rpt", ".dbq", ".xls", ".txt", ".wk3", ".csv", ".dif", ".wkq", ".pdf", ".pdf"};

constexpr unsigned kOutputNames = 11168;
constexpr unsigned kRWNames = 11182;
constexpr unsigned kRWDialogNames = 11184;
constexpr unsigned kOutputCount = std::size(kOutputIds);
constexpr unsigned kRWCount = std::size(kRWIds);

const char* Lookup(unsigned format, int isOutput, const char* const* output, const char* const* rw)
{
    if (isOutput)
        return format < kOutputCount ? output[format] : "";
    return format < kRWCount ? rw[format] : "";
}

// The host text of id cut before its first "|" (the display name).
CString NamePart(unsigned id)
{
    CString text;
    KvLoadStringResource(id, text);
    int bar = text.Find('|');
    return bar < 0 ? text : text.Left(bar);
}

// The first n from 0 whose name (host text first + n) equals name, any case.
int FindName(const CString& name, unsigned first, unsigned count)
{
    for (unsigned n = 0; n < count; ++n)
        if (strcasecmp(NamePart(first + n), name) == 0)
            return static_cast<int>(n);
    return -1;
}

} // namespace

void DulDataContainer::GetFormatUniqueID(unsigned format, CString& out, int isOutput)
{
    out = Lookup(format, isOutput, kOutputIds, kRWIds);
}

int DulDataContainer::GetFormatFromUniqueID(unsigned& format, const CString& id, int isOutput)
{
    const char* const* ids = isOutput ? kOutputIds : kRWIds;
    unsigned count = isOutput ? kOutputCount : kRWCount;
    for (format = 0; format < count; ++format)
        if (strcasecmp(ids[format], id) == 0)
            return 1;
    return 0;
}

void DulDataContainer::GetFormatExtension(unsigned format, CString& out, int isOutput)
{
    out = Lookup(format, isOutput, kOutputExtensions, kRWExtensions);
}

void DulDataContainer::GetFormatName(unsigned format, CString& out, int isOutput)
{
    out.Empty();
    if (format < (isOutput ? kOutputCount : kRWCount))
        out = NamePart((isOutput ? kOutputNames : kRWNames) + format);
}

DulDataContainer::DulDataFileFormat DulDataContainer::GetOutputTypeFromName(const CString& name)
{
    int n = FindName(name, kOutputNames, kOutputCount);
    return n < 0 ? TEXT : static_cast<DulDataFileFormat>(n);
}

DulDataContainer::DulRWDataFileFormat DulDataContainer::GetRWOutputTypeFromName(const CString& name)
{
    int n = FindName(name, kRWDialogNames, kRWCount - 2);
    return n < 0 ? DulRWDataFileFormat::PDF : static_cast<DulRWDataFileFormat>(n);
}
