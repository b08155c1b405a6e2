// The object model puts the host library into a statement in single quotes,
// and refuses a name that could change the statement.
#include "SqlObjectTestSupport.h"
#include "VariableTestSupport.h"

#include "DulVariableManager.h"

namespace {

class HostLibraryReferenceTest : public SqlObjectTest {
protected:
    std::string Resolved(DulDataSource* source)
    {
        PlainSqlObject object(nullptr, &m_local, &m_global, nullptr);
        object.SetTextAt("SELECT A FROM T WHERE L = &&&KvServerLibrary", DulSqlObject::kSqlStatementEntry);
        DulSqlError error;
        if (!object.ResolveVariables(object.GetParse(), source, error))
            return "error: " + MessageOf(error);
        return TextOf(object);
    }

    DulVariableManager m_local;
    DulVariableManager m_global;
};

} // namespace

TEST_F(HostLibraryReferenceTest, TheLibraryGoesInQuotes)
{
    LibrarySource source("QGPL");
    EXPECT_EQ(Resolved(&source), "SELECT A FROM T WHERE L = 'QGPL'");
}

TEST_F(HostLibraryReferenceTest, ANameThatCouldChangeTheStatementStopsIt)
{
    LibrarySource quote("X' OR '1'='1");
    EXPECT_EQ(Resolved(&quote), "error: HOST: ");
    LibrarySource failing("QGPL", Error);
    EXPECT_EQ(Resolved(&failing).substr(0, 6), "error:");
}
