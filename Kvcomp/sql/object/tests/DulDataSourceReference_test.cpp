// Data-source references on the data-engine tests' private ODBC files:
// binding by name or as the default, failures kept in the body, shared
// bodies, and the archive form in which shared bodies come back shared.
#include "ArchiveTestSupport.h"
#include "EngineOdbcFixture.h"
#include "SqlObjectTestSupport.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulDataSourceReference.h>
#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class DataSourceReferenceTest : public SqlObjectTest {
protected:
    void SetUp() override
    {
        SqlObjectTest::SetUp();
        EngineTest::Folder();
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
    }

    CString DefaultName()
    {
        CString name;
        m_manager->DefaultDataSourceName(name);
        return name;
    }

    std::unique_ptr<DulDataSourceManager> m_manager;
};

bool ThrowsArchiveException(const std::function<void()>& load)
{
    try {
        load();
    } catch (CArchiveException* e) {
        e->Delete();
        return true;
    }
    return false;
}

} // namespace

TEST_F(DataSourceReferenceTest, DefaultReferenceBindsTheManagersDefaultDataSource)
{
    DulDataSourceReference reference(CString(), m_manager.get());
    ASSERT_NE(reference->DataSource(), nullptr);
    EXPECT_EQ(reference->DataSource()->DataSourceName(), DefaultName());
    EXPECT_TRUE(reference->IsDefaultReference());
    EXPECT_FALSE(reference->IsValidated());

    DulSqlError error;
    EXPECT_EQ(reference->Validate(error, 0), DulSqlReference::Valid);
    EXPECT_FALSE(error.HasError());
    EXPECT_TRUE(reference->IsValid());
}

TEST_F(DataSourceReferenceTest, NamedReferenceBindsIgnoringCase)
{
    DulDataSourceReference reference("engine other", m_manager.get());
    ASSERT_NE(reference->DataSource(), nullptr);
    EXPECT_EQ(reference->DataSource()->DataSourceName(), EngineTest::kOtherDsn);
    EXPECT_FALSE(reference->IsDefaultReference());
}

TEST_F(DataSourceReferenceTest, MissingDataSourceIsReportedAndKept)
{
    struct Case {
        const char* name;
        bool withManager;
        const char* sqlText;
    };
    const Case cases[] = {
        {"Nowhere", true, "Nowhere"},
        {"", false, "<default>"},
        {"Engine Demo", false, "Engine Demo"},
    };
    for (const Case& c : cases) {
        DulDataSourceReference reference(c.name, c.withManager ? m_manager.get() : nullptr);
        for (int attempt = 0; attempt < 2; ++attempt) {
            DulSqlError error;
            EXPECT_EQ(reference->Validate(error, 0), DulSqlReference::NotValid) << c.name;
            EXPECT_EQ(error.Message(), 22081u);
            EXPECT_EQ(MessageOf(error), "Data source not found");
            CString source;
            error.ErrorSource(source);
            EXPECT_STREQ(source, "SQL statement");
            EXPECT_STREQ(error.GetSqlText(), c.sqlText);
            EXPECT_EQ(error.DetailCode(), DulSqlError::DataEngineFailure);
            EXPECT_EQ(reference->DataSource(), nullptr);
        }
    }
}

TEST_F(DataSourceReferenceTest, ManagerGivenLaterBindsAndClearsTheEarlierFailure)
{
    DulDataSourceReference reference("Engine Demo", nullptr);
    DulSqlError error;
    EXPECT_EQ(reference->Validate(error, 0), DulSqlReference::NotValid);
    reference.Initialize(m_manager.get());
    EXPECT_EQ(reference->DataSourceManager(), m_manager.get());
    error.ClearError();
    EXPECT_EQ(reference->Validate(error, 0), DulSqlReference::Valid);
    EXPECT_FALSE(error.HasError());
    EXPECT_EQ(reference->DataSource()->DataSourceName(), EngineTest::kDemoDsn);
}

TEST_F(DataSourceReferenceTest, CopiesShareTheBodyAndCompareByName)
{
    auto first = std::make_unique<DulDataSourceReference>("Engine Demo", m_manager.get());
    DulDataSourceReference copy(*first);
    DulDataSourceReference assigned;
    assigned = copy;
    EXPECT_EQ(copy.operator->(), first->operator->());
    EXPECT_EQ(assigned.operator->(), first->operator->());
    first.reset();
    EXPECT_EQ(copy->GetName(), "Engine Demo");

    EXPECT_TRUE(copy == DulDataSourceReference("Engine Demo", nullptr));
    EXPECT_TRUE(copy != DulDataSourceReference("ENGINE DEMO", nullptr));
    EXPECT_TRUE(DulDataSourceReference() == DulDataSourceReference());
}

TEST_F(DataSourceReferenceTest, AutolockCountsLocksOfAllReferences)
{
    DulDataSourceReference a("Engine Demo", nullptr);
    DulDataSourceReference b("Engine Other", nullptr);
    EXPECT_FALSE(a->Autolock());
    a->Autolock(1);
    EXPECT_TRUE(a->Autolock());
    b->Autolock(1);
    b->Autolock(0);
    EXPECT_TRUE(b->Autolock()); // a still holds its lock
    a->Autolock(0);
    EXPECT_FALSE(a->Autolock());
}

TEST_F(DataSourceReferenceTest, SharedBodyComesBackSharedWithNameAndState)
{
    DulDataSourceReference first("Engine Other", m_manager.get());
    DulSqlError error;
    first->Validate(error, 0);
    DulDataSourceReference second(first);
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar << &first << &second; });

    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> a(ar.ReadObject(RUNTIME_CLASS(DulDataSourceReference)));
    std::unique_ptr<CObject> b(ar.ReadObject(RUNTIME_CLASS(DulDataSourceReference)));
    auto& loadedA = static_cast<DulDataSourceReference&>(*a);
    auto& loadedB = static_cast<DulDataSourceReference&>(*b);
    EXPECT_EQ(loadedA.operator->(), loadedB.operator->());
    EXPECT_EQ(loadedA->GetName(), "Engine Other");
    EXPECT_EQ(loadedA->State(), DulSqlReference::Valid);
    EXPECT_EQ(loadedA->DataSource(), nullptr); // bound again by Initialize
    loadedA.Initialize(m_manager.get());
    EXPECT_EQ(loadedB->DataSource(), first->DataSource());
}

TEST_F(DataSourceReferenceTest, HandleWithoutBodyIsRefused)
{
    DulDataSourceReference reference("X", nullptr);
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar << &reference; });
    // The body's object tag follows the handle's class record and marker
    // word; a null object there leaves the handle without a body.
    std::vector<BYTE> damaged(bytes.begin(), bytes.begin() + 2 + 2 + 2 + 22 + 2);
    damaged.push_back(0x00);
    damaged.push_back(0x00);
    CMemFile file(damaged.data(), static_cast<UINT>(damaged.size()));
    CArchive ar(&file, CArchive::load);
    EXPECT_TRUE(ThrowsArchiveException([&] { delete ar.ReadObject(RUNTIME_CLASS(DulDataSourceReference)); }));
}

// A handle stored as a link of a body reads that body back: the link would
// hold the body that holds it, and neither would ever be freed. The cycle is
// refused whether it closes at once or through a second body.
TEST_F(DataSourceReferenceTest, BodyReachedThroughItsOwnLinksIsRefused)
{
    DulDataSourceReference reference("X", nullptr);
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar << &reference; });
    // Handle class record (28) and marker (2), body class record (32), the
    // body's own fields, then its link count.
    const std::vector<BYTE> bodyFields(bytes.begin() + 62, bytes.end() - 2);
    bytes.resize(bytes.size() - 2);
    // Loaded so far: 1 the handle's class, 2 the handle, 3 the body's class,
    // 4 the body. A link is a handle of class 1 whose body is object 4, or a
    // new body of class 3 whose one link is such a handle.
    const std::vector<BYTE> handleOfFirstBody = {0x01, 0x80, 0xFF, 0xFF, 0x04, 0x00};
    std::vector<BYTE> throughSecondBody = {0x01, 0x80, 0xFF, 0xFF, 0x03, 0x80};
    throughSecondBody.insert(throughSecondBody.end(), bodyFields.begin(), bodyFields.end());
    throughSecondBody.insert(throughSecondBody.end(), {0x01, 0x00});
    throughSecondBody.insert(throughSecondBody.end(), handleOfFirstBody.begin(), handleOfFirstBody.end());
    for (const std::vector<BYTE>& link : {handleOfFirstBody, throughSecondBody}) {
        std::vector<BYTE> damaged = bytes;
        damaged.insert(damaged.end(), {0x01, 0x00});
        damaged.insert(damaged.end(), link.begin(), link.end());
        CMemFile file(damaged.data(), static_cast<UINT>(damaged.size()));
        CArchive ar(&file, CArchive::load);
        EXPECT_TRUE(ThrowsArchiveException([&] { delete ar.ReadObject(RUNTIME_CLASS(DulDataSourceReference)); }));
    }
}

TEST_F(DataSourceReferenceTest, OlderProductsFormGivesTheName)
{
    std::vector<BYTE> bytes = Store([](CArchive& ar) {
        ar << CString("Engine Demo") << CString("driver") << CString("server");
        ar << BYTE(1) << CString("description") << BYTE(0);
    });
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
    DulDataSourceReference reference;
    reference.Serialize(ar);
    KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    EXPECT_EQ(reference->GetName(), "Engine Demo");
    EXPECT_EQ(file.GetPosition(), bytes.size());
}
