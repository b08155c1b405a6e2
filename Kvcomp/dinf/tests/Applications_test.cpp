// The application tree of the demo source: the assembled top, a group's
// members as its children, the older administration applications under the
// relational server or the administration application, and group lookups.
#include "DemoSource.h"

#include <KvlApplicationList.h>
#include <KvlApplicationManager.h>

#include <sstream>

using namespace KvDinfTest;

namespace {

// Loads the demo script's application rows before each test and prepares the one list name that
// the tests share. The name covers every application, so the parent passed to each call picks the
// part of the tree.
class Applications : public DemoConnected {
protected:
    void SetUp() override
    {
        DemoConnected::SetUp();
        ASSERT_TRUE(m_source.Attach());
        ExecScript(m_source, KVDINF_DEMO_KINDS_SQL);
        m_source.Release();
        KvlApplicationManager::GenerateListName(m_source.GetConnectionName(), "*ALL", "*USER", m_name);
    }
    // Joins the items' texts in order and marks those with children, so one string checks order,
    // content and tree shape together.
    static std::string Names(const KvlListItemArray& items)
    {
        std::ostringstream out;
        for (int i = 0; i < items.GetSize(); ++i)
            out << (i ? "; " : "") << items[i]->GetString() << (items[i]->HasChildren() ? " +" : "");
        return out.str();
    }
    // A null parent asks for the top. An unknown one succeeds with no items, which is why the
    // success check can stand here for every caller.
    std::string Members(const char* parent)
    {
        KvlListItemArray items;
        EXPECT_TRUE(KvlApplicationManager::GetObjectA()->GetListItems(m_source, m_name, parent, 0, items, 2, nullptr,
                                                                      nullptr));
        return Names(items);
    }
    CString m_name;
};

TEST_F(Applications, TheTopHoldsGroupsMembersAndTheOlderAdministration)
{
    EXPECT_EQ(Members(nullptr),
              "Administration; Query; Reporting +; OLAP on the web; Report designer; Security");
    // Security is filed under the administration application and also stands in the top, yet
    // Administration carries no + there: its HasChildren does not report this member.
    EXPECT_EQ(Members("ORVEL_ADMIN"), "Security");
    EXPECT_EQ(Members("NOBODY"), "");

    // This form hands back a pointer to an array of the list instead of filling one of the
    // caller's. Reporting is at index 2, the third name in the order checked above.
    KvlListItemArray* top = nullptr;
    ASSERT_TRUE(KvlApplicationManager::GetObjectA()->GetListItems(m_source, m_name, nullptr, 0, top, 2, nullptr,
                                                                  nullptr));
    ASSERT_NE(top, nullptr);
    // The group's id carries a trailing blank; its members are still its children.
    auto* reporting = static_cast<KvlApplicationListItem*>((*top)[2]);
    KvlListItemArray children;
    ASSERT_TRUE(reporting->GetChildren(children, nullptr, 0, nullptr));
    EXPECT_EQ(Names(children), "OLAP on the web; Report designer");
    auto* designer = static_cast<KvlApplicationListItem*>(children[1]);
    // The way back up gives the very same item, compared by pointer, not just one with an equal
    // id.
    EXPECT_EQ(designer->GetGroupListItem(), reporting);
    EXPECT_FALSE(designer->IsRelationalServerActive());
    EXPECT_EQ(static_cast<KvlApplicationList*>(reporting->GetResultData())->GetGroupListItem("NOBODY"), nullptr);
    // A second read does not assemble the top again.
    EXPECT_EQ(Members(nullptr),
              "Administration; Query; Reporting +; OLAP on the web; Report designer; Security");
}

TEST_F(Applications, WithTheRelationalServerTheOlderAdministrationIsItsMember)
{
    ASSERT_TRUE(m_source.Attach());
    // The row is added before the list is first read, so it takes part when the tree is assembled.
    // Its presence alone moves Security from ORVEL_ADMIN to TARRIK_SVR.
    Exec(m_source, "INSERT INTO SP_DSP_KV_AUT VALUES ('TARRIK_SVR', 'Relational server', '1', '', 'QSECOFR', '', '',"
                   " '', '', '', '', '', 'YYNYY')");
    m_source.Release();
    EXPECT_EQ(Members("TARRIK_SVR"), "Security");
    EXPECT_EQ(Members("ORVEL_ADMIN"), "");
    KvlListItemArray top;
    // The 1 asks for a refresh, so the list is read and the top assembled anew. It now has seven
    // entries instead of six.
    ASSERT_TRUE(KvlApplicationManager::GetObjectA()->GetListItems(m_source, m_name, nullptr, 1, top, 2, nullptr,
                                                                  nullptr));
    EXPECT_EQ(Names(top),
              "Administration; Query; Relational server; Reporting +; OLAP on the web; Report designer; Security");
    // Asked of the Administration item, not the server's own: the answer concerns the whole list.
    EXPECT_TRUE(static_cast<KvlApplicationListItem*>(top[0])->IsRelationalServerActive());
}

} // namespace
