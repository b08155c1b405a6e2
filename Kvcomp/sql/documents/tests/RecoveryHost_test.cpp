// Data-source recovery while reading a query document whose source is the
// suite's own driver on the host stand-in: a user allowed only run-time
// access whose query lacks a table.
#include "BuilderWindows.h"
#include "CatalogHostFixture.h"
#include "SqlObjectTestSupport.h"

#include "DulSelectStatement.h"
#include "DulVariableManager.h"
#include "KvlDialogAttributes.h"
#include "KvlPropertySheet.h"
#include "KvlSerializeSelect.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CException.h>
#include <mfc/CFile.h>

#include <fstream>
#include <optional>

namespace {

// A query of one column of the table on the stand-in's data source.
std::string Document(const char* table)
{
    return std::string("<?xml version='1.0' encoding='UTF-8'?><Report id=\"_1\"><Queries><Query id=\"_2\">"
                       "<DisplaySQL>SELECT CUSTNO FROM KVDEMO.") + table +
           "</DisplaySQL><Members><Column id=\"_10\"><Name>CUSTNO</Name><Ordinal>1</Ordinal></Column></Members>"
           "<TargetDependencies><UsesConnection id=\"_3\" href=\"#_31\"/></TargetDependencies></Query></Queries>"
           "<Elements><Connection id=\"_30\"><SpecialEnvironment>Query</SpecialEnvironment><DataSource>"
           "<DataSource id=\"_32\"><Name>" + kCatalogDsn + "</Name><UseDefault>0</UseDefault></DataSource>"
           "</DataSource><Provider><Provider id=\"_33\"><Name>KVODBC</Name></Provider></Provider>"
           "<SourceDependencies><UsesConnection id=\"_31\" href=\"#_3\"/></SourceDependencies></Connection>"
           "</Elements></Report>";
}

class RecoveryHost : public CatalogHostTest<RecoveryHost> {
public:
    static std::vector<std::string> HostArgs()
    {
        return {"--user", "RUNNER:SECRET3", "--query-resource", "RUNNER:RUNTIME_ACCESS_ONLY=1"};
    }

protected:
    void SetUp() override
    {
        CatalogHostTest::SetUp();
        if (IsSkipped())
            return;
        m_previous = InstallObjectModel();
        m_windows.emplace();
    }
    void TearDown() override
    {
        m_windows.reset();
        KvSetStringLoader(m_previous);
    }
    // Reads the document; true when a user exception refused it.
    bool Refused(const std::string& text)
    {
        const std::string path = HostFolder() + "/query.xml";
        std::ofstream(path, std::ios::binary) << text;
        CFile file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        DulVariableManager globals(nullptr);
        DulVariableManager locals(nullptr);
        DulSelectStatement statement(nullptr, nullptr, m_manager.get());
        KvlDialogAttributes attributes;
        KvlSerializeSelect reader;
        bool changed = false;
        bool batch = false;
        try {
            CArchive ar(&file, CArchive::load);
            reader.RestoreXml(ar, statement, changed, batch, attributes, m_manager.get(), &globals, &locals,
                              nullptr);
        } catch (CUserException* e) {
            e->Delete();
            return true;
        } catch (CArchiveException* e) {
            ADD_FAILURE() << "archive exception " << e->m_cause;
            e->Delete();
        }
        return false;
    }
    static std::vector<std::string>& Boxes() { return BuilderWindows::Boxes(); }

    KvStringLoader m_previous = nullptr;
    std::optional<BuilderWindows> m_windows;
};

// Run-time access only: the missing table is reported, and the Data Source
// sheet refuses the same source with 18032.
TEST_F(RecoveryHost, ARunTimeOnlyUserCannotKeepAQueryWithAMissingTable)
{
    Open("RUNNER", "SECRET3");
    OnModal<KvlPropertySheet>([](KvlPropertySheet* sheet) {
        sheet->PressOK();
        if (sheet->isVisible())
            sheet->PressCancel();
    });
    EXPECT_TRUE(Refused(Document("NOSUCH")));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes().back().find("only allows runtime access"), std::string::npos) << Boxes().back();
}

} // namespace
