// Whole SELECT statements from any bytes: 'a' an archive in the current or
// an older form by its word, 'A' one registered as the older product's; 't'
// a statement text. A load ends in the statement or an archive exception,
// and a refused archive leaves the statement's texts as they were; a text
// that parses writes a system text that parses again.
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulSqlParser.h"
#include "KvlOrvel30Mgr.h"
#include "KvlSelectItem.h"
#include "KvlSqlFormat.h"
#include "KvlSubQuery.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

CString SystemText(DulSelectStatement& statement)
{
    CString text;
    statement.GetSystemText(text);
    return text;
}

bool Load(std::vector<BYTE>& bytes, bool older, DulSelectStatement& statement)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    bool loaded = false;
    try {
        CArchive ar(&file, CArchive::load);
        if (older)
            KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
        try {
            statement.Serialize(ar);
            loaded = true;
        } catch (...) {
            KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
            throw;
        }
        KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    } catch (CException* e) {
        e->Delete();
    }
    return loaded;
}

void Use(DulSelectStatement& statement)
{
    CString text;
    DulSqlError error;
    statement.GetFormattedText(text);
    statement.GetSqlText(KvlSqlFormat(OrvelEditTextFormat), text, error);
    CUIntArray positions;
    statement.HasPlaceHolderColumns(positions);
    statement.GetSelectItemAt(statement.NumberOfSelectItems());
    statement.GetSubQueryAt(statement.NumberOfSubQueries());
    for (int i = 0; i + 1 < statement.NumberOfDuplicateColumns(); i += 2) {
        CString a, b;
        statement.DuplicateColumnAt(i, a, b);
    }
}

void Archive(std::vector<BYTE>& bytes, bool older)
{
    DulSelectStatement statement(CString("SELECT A FROM T UNION SELECT B FROM U"), nullptr, nullptr, nullptr);
    const CString before = SystemText(statement);
    if (!Load(bytes, older, statement) && SystemText(statement) != before)
        std::abort();
    Use(statement);
}

void Text(const CString& text)
{
    DulSelectStatement statement(nullptr, nullptr, nullptr);
    if (statement.SetText(text)->HasError())
        return;
    Use(statement);
    const CString system = SystemText(statement);
    DulSelectStatement again(nullptr, nullptr, nullptr);
    if (again.SetText(system)->HasError())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DulSqlParser parser;
    static const bool installed = (DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr), true);
    (void)installed;
    if (size < 1)
        return 0;
    std::vector<BYTE> bytes(data + 1, data + size);
    switch (data[0]) {
    case 'a':
    case 'A':
        Archive(bytes, data[0] == 'A');
        break;
    case 't':
        Text(CString(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
        break;
    default:
        break;
    }
    return 0;
}
