/*
 * Gives the variable tests their surroundings: message texts from four linked tables, archives
 * held in memory, recorded message boxes and one Qt application. The fixture swaps the string
 * loader in SetUp and puts the earlier one back in TearDown, so code that needs these texts must
 * run between the two. InstallStatementParser sets the loader too and belongs after SetUp.
 */
#include "VariableTestSupport.h"

#include "DulVariableError.h"
#include "SqlObjectTestSupport.h"

#include <KvResourceTable.h>
#include <KvlSilentModeMgr.h>
#include <mfc/CMemFile.h>

#include <cstdlib>
#include <fstream>

extern const KvResourcePart kvVariableTexts;
extern const KvResourcePart kvSqlTexts;
extern const KvResourcePart kvDataEngineTexts;
extern const KvResourcePart kvSqlObjectTexts;

namespace {

BOOL LoadText(UINT id, CString& text)
{
    // The tables are searched in this order, so the first one holding an id supplies its text.
    for (const KvResourcePart* part : {&kvVariableTexts, &kvSqlTexts, &kvDataEngineTexts, &kvSqlObjectTexts}) {
        for (int i = 0; i < part->stringCount; ++i) {
            if (part->strings[i].id == id) {
                text = part->strings[i].text;
                return TRUE;
            }
        }
    }
    return FALSE;
}

} // namespace

void VariableTest::SetUp()
{
    m_previous = KvSetStringLoader(LoadText);
}

void VariableTest::TearDown()
{
    KvSetStringLoader(m_previous);
}

std::vector<BYTE> StoreArchive(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The archive is closed at the end of this block, so buffered bytes reach the file before
        // its length is taken.
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

bool LoadArchive(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read)
{
    // The file works on the buffer of bytes, which as a by-value parameter outlives it.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

std::string StatusMessage(int status)
{
    CString text;
    KvLoadStringResource(DulVariableError::MessageIdOf(status), text);
    return static_cast<const char*>(text);
}

DulMessageBoxes::DulMessageBoxes()
{
    // Drops texts left from earlier, so Texts() starts empty.
    KvlSilentModeMgr::Instance()->ClearMessages();
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
}

DulMessageBoxes::~DulMessageBoxes()
{
    KvlSilentModeMgr::Instance()->SetSilentMode(FALSE);
    KvlSilentModeMgr::Instance()->ClearMessages();
}

std::vector<std::string> DulMessageBoxes::Texts() const
{
    std::vector<std::string> texts;
    for (int i = 0; i < KvlSilentModeMgr::Instance()->NumberOfMessages(); ++i)
        texts.emplace_back(KvlSilentModeMgr::Instance()->GetMessageAt(i));
    return texts;
}

void InstallStatementParser()
{
    KvSetStringLoader(InstallObjectModel());
}

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "KVSQL_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

std::string AnswerCsvFile()
{
    static const std::string path = [] {
        // mkdtemp writes the folder's final name into this array.
        char pattern[] = "/tmp/kvsql-answers-XXXXXX";
        const std::string file = std::string(mkdtemp(pattern)) + "/answers.csv";
        std::ofstream(file) << "A1,Alpha\nB2,\nc3,Gamma\n";
        return file;
    }();
    return path;
}
