// Statements and data-source references loaded from any bytes (also as an
// archive of the older product), data-source information, table references,
// aliases and column references loaded from any bytes ('i', 'r', 'a', 'c';
// upper case as the older product's archive), and names quoted for SQL text.
// A load ends in the object or an archive exception, leaving one data
// source, and the graph it read is freed whole; a
// quoted name is either left as it came, when it was already safe, or
// becomes one quoted name that unquotes to what came in ('q' through the
// reference bodies, 't' through the token rules, whose unquoting must also
// end in one quoted name or a text without delimiters).
#include "DulColumnReference.h"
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

// Two handles of a class read one after the other (they may share a body),
// then their texts written; everything they read goes with them.
template <class Handle>
void LoadHandles(std::vector<BYTE>& bytes, bool older, void (*use)(Handle&))
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    Handle first, second;
    try {
        CArchive ar(&file, CArchive::load);
        if (older)
            KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
        try {
            first.Serialize(ar);
            second.Serialize(ar);
        } catch (...) {
            KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
            throw;
        }
        KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    } catch (CException* e) {
        e->Delete();
    }
    use(first);
    use(second);
}

void UseInfo(DulDataSourceInfo& info)
{
    info.DataSourceName().GetLength();
    DulDataSourceInfo copy = info;
    if (!(copy == info))
        std::abort();
}

void UseTable(DulTableReference& table)
{
    CString text;
    DulSqlError error;
    table->GetUserSuppliedName(text, error, DulTableReferenceCore::SqlNameFormat);
    table->GetRunTimeText(text, error);
    CString key;
    MakeLinkageMapKey(table, key);
}

void UseAlias(DulTableAlias& alias)
{
    CString text;
    alias->GetListBoxFormatText(text);
    alias->GetDescription(text);
    DulTableReference table = alias->TableReference();
    UseTable(table);
}

void UseColumn(DulColumnReference& column)
{
    CString text;
    DulSqlError error;
    column->GetQualifiedName(text, 1);
    column->GetRunTimeText(text, error, 0);
    column->GetDescriptedText(text, 1, 1);
    Descriptor descriptor;
    column->HasExtendedAttributes(descriptor, HostExtendedCatalog);
    DulTableAlias alias = column->TableAlias();
    UseAlias(alias);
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
    const bool older = data[0] >= 'A' && data[0] <= 'Z';
    switch (data[0] | 0x20) {
    case 'i': LoadHandles<DulDataSourceInfo>(bytes, older, UseInfo); break;
    case 'r': LoadHandles<DulTableReference>(bytes, older, UseTable); break;
    case 'a': LoadHandles<DulTableAlias>(bytes, older, UseAlias); break;
    case 'c': LoadHandles<DulColumnReference>(bytes, older, UseColumn); break;
    default: LoadStatement(bytes, data[0] == 'o'); break;
    }
    return 0;
}
