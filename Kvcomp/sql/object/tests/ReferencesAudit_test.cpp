// Table references, table aliases and column references loaded from archives
// damaged at every byte: each is taken or refused, and a refused one leaves
// the handle as it was, under ASan and LSan.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulColumnReference.h>
#include <DulDataSourceReference.h>
#include <DulTableAlias.h>
#include <DulTableReference.h>

#include <vector>

namespace {

class ReferencesAudit : public RefsSqliteTest {
protected:
    DulDataSourceReference& Source() { return *m_statement->GetDataSourceAt(0); }
    DulTableReference Valid(const char* name)
    {
        DulTableReference table(Source(), Null(), Null(), DulString(name), Null(), Null());
        DulSqlError error;
        EXPECT_EQ(table->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        return table;
    }
    // Loads each archive made by writing one byte of `bytes` as 0, 0x7F, 0xFF
    // or its successor into a handle holding the whole archive's object.
    template <class T>
    void EveryDamagedByte(const std::vector<BYTE>& bytes)
    {
        T handle;
        ASSERT_TRUE(LoadObject(handle, bytes));
        const std::vector<BYTE> whole = StoreObject(handle);
        for (size_t at = 0; at < bytes.size(); ++at) {
            for (BYTE value : {BYTE(0x00), BYTE(0x7F), BYTE(0xFF), BYTE(bytes[at] + 1)}) {
                std::vector<BYTE> damaged = bytes;
                damaged[at] = value;
                if (LoadObject(handle, damaged)) {
                    ASSERT_TRUE(LoadObject(handle, bytes));
                    continue;
                }
                ASSERT_EQ(StoreObject(handle), whole) << "byte " << at << " as " << int(value);
            }
        }
    }
};

TEST_F(ReferencesAudit, EveryDamagedByteOfATableReferenceIsTakenOrChangesNothing)
{
    DulTableReference table = Valid("Mixed Case");
    EveryDamagedByte<DulTableReference>(StoreObject(table));
}

TEST_F(ReferencesAudit, EveryDamagedByteOfAColumnAndItsAliasIsTakenOrChangesNothing)
{
    m_select->FromClause().InsertAlias(DulTableAlias("O", Valid("ORDERS"), nullptr), -1);
    DulColumnReference column(CString("AMT"), &m_select->FromClause());
    DulSqlError error;
    ASSERT_EQ(column->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    EveryDamagedByte<DulColumnReference>(StoreObject(column));
    DulTableAlias alias = column->TableAlias();
    EveryDamagedByte<DulTableAlias>(StoreObject(alias));
}

} // namespace
