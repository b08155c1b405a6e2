// Statements and data-source references loaded from any bytes (also as an
// archive of the older product), and names quoted for SQL text. A load ends
// in the statement or an archive exception, leaving one data source; a
// quoted name is either left as it came, when it was already safe, or
// becomes one quoted name that unquotes to what came in ('q' through the
// reference bodies, 't' through the token rules, whose unquoting must also
// end in one quoted name or a text without delimiters).
#include "DulDataSourceReference.h"
#include "DulSqlReference.h"
#include "DulSqlStatement.h"
#include "KvlOrvel30Mgr.h"
#include "SqlNames.h"

#include <DulString.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class FuzzStatement : public DulSqlStatement {
public:
    int GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const override
    {
        text.Empty();
        return 1;
    }
};

void LoadStatement(std::vector<BYTE>& bytes, bool older)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    FuzzStatement statement;
    try {
        CArchive ar(&file, CArchive::load);
        if (older)
            KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
        try {
            statement.Serialize(ar);
        } catch (...) {
            KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
            throw;
        }
        KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    } catch (CException* e) {
        e->Delete();
    }
    if (statement.GetNumberOfDataSources() < 1)
        std::abort();
    for (int i = 0; i < statement.GetNumberOfDataSources(); ++i)
        (*statement.GetDataSourceAt(i))->GetName().GetLength();
}

bool IsOneQuotedName(const CString& name)
{
    DulString text(name);
    if (!text.IsQuoted('"'))
        return false;
    for (int i = 1; i < name.GetLength() - 1; ++i) {
        if (name[i] == '"' && name[++i] != '"')
            return false;
    }
    return true;
}

void QuoteName(const uint8_t* data, size_t size)
{
    const char quote = size > 0 && data[0] & 1 ? '\'' : '"';
    // Names hold no NUL: the text ends at the first one.
    const char* text = reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0);
    const CString original(text, int(strnlen(text, size > 0 ? size - 1 : 0)));
    DulString name(original);
    DulSqlReference().QuoteIdentifier(name, quote, nullptr);
    if (name == original) {
        if (original.FindOneOf(";()'\" -/,") != -1 && !IsOneQuotedName(original) && !DulString(original).IsQuoted(quote))
            std::abort();
        return;
    }
    if (!IsOneQuotedName(name))
        std::abort();
    DulString inner(name);
    inner.RemoveQuotes('"');
    if (inner.CompareNoCase(original) != 0)
        std::abort();
}

bool HoldsDelimiters(const CString& text)
{
    return text.FindOneOf(";()'\" -/,") != -1;
}

void QuoteToken(const uint8_t* data, size_t size)
{
    const int hostRules = size > 0 && data[0] & 1;
    const int lowerCase = size > 0 && data[0] & 2;
    const char* text = reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0);
    const CString original(text, int(strnlen(text, size > 0 ? size - 1 : 0)));
    CString token(original);
    QuoteSqlToken(token, hostRules, lowerCase);
    if (token == original) {
        if (HoldsDelimiters(original) && !IsOneQuotedName(original))
            std::abort();
    } else {
        DulString inner(token);
        inner.RemoveQuotes('"');
        if (!IsOneQuotedName(token) || inner != original)
            std::abort();
    }
    CString name(original);
    UnquoteName(name, size > 0 && data[0] & 4 ? '\'' : '"', hostRules, lowerCase);
    if (HoldsDelimiters(name) && !IsOneQuotedName(name))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] == 'q') {
        QuoteName(data + 1, size - 1);
        return 0;
    }
    if (data[0] == 't') {
        QuoteToken(data + 1, size - 1);
        return 0;
    }
    std::vector<BYTE> bytes(data + 1, data + size);
    LoadStatement(bytes, data[0] == 'o');
    return 0;
}
