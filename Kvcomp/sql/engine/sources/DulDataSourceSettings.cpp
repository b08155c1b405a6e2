// DulDataSource: what the data source's ODBC entry says of it (host system,
// file-based data), captions, and the source's terms for its name parts.
#include "DulDataSource.h"

#include "DulOdbcIni.h"

namespace {

const char kFileFilterMark[] = "(*.";
const char kMissing[] = "DefaultIniValue";
const char kNoOwnersTerm[] = "OWNER";
const char kMemberTerm[] = "MEMBER";

// "XLS,DBF" gives "*.XLS; *.DBF"; items longer than three characters and
// empty ones are skipped. A comma that leads what is left ends the split.
CString FilterOfExtensions(CString rest)
{
    CString filter;
    auto add = [&filter](const CString& item) {
        if (item.IsEmpty() || item.GetLength() > 3)
            return;
        if (!filter.IsEmpty())
            filter += "; ";
        filter += "*." + item;
    };
    for (int comma = rest.Find(','); comma > 0; comma = rest.Find(',')) {
        add(rest.Left(comma));
        rest = rest.Mid(comma + 1);
    }
    add(rest);
    return filter;
}

// The filter a driver description names in parentheses: "(*.dbf,*.ndx)"
// gives "*.dbf;*.ndx".
CString FilterOfDescription(const CString& description)
{
    const int open = description.Find(kFileFilterMark);
    if (open == -1)
        return CString();
    CString filter = description.Mid(open + 1);
    const int close = filter.Find(')');
    if (close != -1)
        filter = filter.Left(close);
    filter.Replace(',', ';');
    return filter;
}

// Asks the terms in order and stops at the first failure; a source without
// owners gets the plain word OWNER.
bool ReadSourceTerms(DulDataSource& source, CString& qualifierTerm, CString& ownerTerm, CString& tableTerm)
{
    CString answer;
    if (!DulSucceeded(source.QualifierTerminology(answer)))
        return false;
    MakeCaptionString(answer, qualifierTerm);
    short ownerLength = 0;
    if (!DulSucceeded(source.MaximumTableOwnerNameLength(ownerLength)))
        return false;
    if (ownerLength < 1) {
        ownerTerm = kNoOwnersTerm;
    } else {
        if (!DulSucceeded(source.OwnerTerminology(answer)))
            return false;
        MakeCaptionString(answer, ownerTerm);
    }
    if (!DulSucceeded(source.TableTerminology(answer)))
        return false;
    MakeCaptionString(answer, tableTerm);
    return true;
}

} // namespace

int DulDataSource::GetKestrovaOdbcSystem(CString& system) const
{
    system.Empty();
    if (!m_ownDriver)
        return 0;
    system = DulReadOdbcSetting(m_name, "System", "");
    return 1;
}

int DulDataSource::IsPcDataSource(CString& extensionFilter, CString& dataDirectory) const
{
    extensionFilter.Empty();
    dataDirectory = DulReadOdbcSetting(m_name, "DataDirectory", kMissing);
    if (dataDirectory == kMissing) {
        dataDirectory.Empty();
        if (m_description.Find(kFileFilterMark) == -1)
            return 0;
    }
    const CString extensions = DulReadOdbcSetting(m_name, "Extensions", kMissing);
    if (extensions == kMissing) {
        extensionFilter = FilterOfDescription(m_description);
        return 1;
    }
    if (extensions.IsEmpty())
        return 0;
    extensionFilter = FilterOfExtensions(extensions);
    return 1;
}

int DulDataSource::GetSourceTerminology(CString& qualifierTerm, CString& ownerTerm, CString& tableTerm,
                                        CString& memberTerm, CString& errorText)
{
    qualifierTerm.Empty();
    ownerTerm.Empty();
    tableTerm.Empty();
    memberTerm.Empty();
    if (!ReadSourceTerms(*this, qualifierTerm, ownerTerm, tableTerm)) {
        DataSourceError().Message(errorText);
        return 0;
    }
    MakeCaptionString(kMemberTerm, memberTerm);
    return 1;
}

// The first letter upper case, the others lower case (ASCII letters only),
// and a colon: written in one buffer, as every statement's data-source
// information asks for four of them.
void MakeCaptionString(const CString& source, CString& caption)
{
    if (source.IsEmpty())
        return;
    const int length = source.GetLength();
    CString text;
    char* out = text.GetBuffer(length + 1);
    for (int i = 0; i < length; ++i) {
        const char c = source[i];
        if (i == 0)
            out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        else
            out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[length] = ':';
    text.ReleaseBuffer(length + 1);
    caption = text;
}
