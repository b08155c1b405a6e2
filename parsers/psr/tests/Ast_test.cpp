// Node operations of Ast that the facade's callers use directly: children by
// position, searches, text into small buffers and the table-reference summary.
#include "SqlPsr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tree outlives the local parser that built it and belongs to the caller, who must delete it.
Ast* Statement(const char* sql)
{
    SqlPsr psr;
    Ast* statement = nullptr;
    EXPECT_EQ(psr.parseSqlTxt(sql, static_cast<unsigned>(strlen(sql)), statement), 0) << sql;
    return statement;
}

std::string Text(Ast* node)
{
    CString text;
    node->getStr(text);
    return static_cast<const char*>(text);
}

TEST(Ast, ChildrenAreInsertedRemovedAndAdoptedByPosition)
{
    Ast list(1, static_cast<Ast*>(nullptr), 0);
    // Inserting at an occupied position shifts the rest: B, then A B, then A B D, and C at 2 gives
    // A B C D. The null node further down is ignored, so the count stays 4.
    list.insertNode(new Ast(29, "B", 1, 1), 0);
    list.insertNode(new Ast(29, "A", 1, 1), 0);
    list.insertNode(new Ast(29, "D", 1, 1), 9); // past the end: appended
    list.insertNode(new Ast(29, "C", 1, 1), 2);
    list.insertNode(nullptr, 0);
    EXPECT_EQ(Text(&list), "A B C D");
    EXPECT_EQ(list.numNodes(), 4);
    EXPECT_EQ(list.getChildType(7), 0);
    EXPECT_EQ(list.removeNode(-1), nullptr);
    // removeNode only detaches: the links are cleared and the node passes to the caller, hence the
    // delete below. deleteNode also frees it.
    Ast* c = list.removeNode(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getPeer(), nullptr);
    EXPECT_EQ(c->getPrev(), nullptr);
    delete c;
    list.deleteNode(0);
    EXPECT_EQ(Text(&list), "B D");
    // Clears the blank written before the second child, D.
    list.setChildSpace(1, 0);
    EXPECT_EQ(Text(&list), "BD");

    Ast* other = new Ast(7, "X", 1, 1);
    other->insertNode(new Ast(29, "Y", 1, 1), 0);
    // The list gives up B and D for the type, symbol and children of the other node, and the
    // caller's pointer is set to null, so the test has nothing more to delete.
    list.assimilateNode(other);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(list.getType(), 7);
    EXPECT_EQ(Text(&list), "X Y");
    list.promoteChildSym();
    EXPECT_EQ(list.numNodes(), 0);
    EXPECT_STREQ(list.getSym(), "Y");
}

TEST(Ast, SearchesCountAndFindWithinOneSubtree)
{
    // The four references are L/T, M.U, V and, inside the subquery, W; the single marker is the
    // question mark in the join condition.
    Ast* statement = Statement("select a from l/t x, (m.u join v on ? = 1) where b in (select c from w)");
    EXPECT_EQ(statement->numTableReferences(), 4);
    EXPECT_EQ(statement->numParamMarkers(), 1);
    EXPECT_EQ(statement->numRefs(-210), 4);
    // The subquery's subselect lies inside the outer one: the inner searches
    // do not descend into a node that matched.
    EXPECT_EQ(statement->numRefs(-40), 2);
    EXPECT_EQ(statement->numInnerRefs(-40), 1);
    EXPECT_EQ(statement->findInnerRef(-40, 1), nullptr);
    Ast* outer = statement->findInnerRef(-40, 0);
    EXPECT_EQ(outer->numInnerRefs(-40), 1);
    EXPECT_EQ(Text(outer->findInnerRef(-40, 0)), "SELECT C FROM W");
    EXPECT_EQ(statement->findRef(-215, 4), nullptr);
    // Code 0 gives back the node the search started from, here even with index 3.
    EXPECT_EQ(statement->findRef(0, 3), statement);
    EXPECT_EQ(statement->getStrLen(-215, 1), 3);
    // Room for three characters and the NUL: M.U fits exactly, while "L/T X" would need six bytes
    // and gives 0.
    char small[4] = "???";
    EXPECT_EQ(statement->getStr(small, sizeof small, -215, 0), 0); // "L/T X" does not fit
    EXPECT_EQ(statement->getStr(small, sizeof small, -215, 1), 3);
    EXPECT_STREQ(small, "M.U");
    // The copy must own nodes of its own, since it is destroyed after the statement has been
    // deleted.
    Ast copy(*statement);
    EXPECT_EQ(Text(&copy), Text(statement));
    EXPECT_EQ(copy.countTreeNodes(), statement->countTreeNodes());
    delete statement;
}

TEST(Ast, TableReferenceSummaryGivesTheNamesOfOneReference)
{
    Ast* statement = Statement("SELECT A FROM LIB/T : M X, D.L.U AS Y, V");
    // For D.L.U the library is L, the part next to the table; D is not reported. Index 3 is past
    // the last reference: it returns 0 and still empties the strings, which start as "?".
    struct Row {
        short i;
        int found;
        const char* library;
        const char* table;
        const char* colon;
        const char* correlation;
    } rows[] = {{0, 1, "LIB", "T", "M", "X"}, {1, 1, "L", "U", "", "Y"}, {2, 1, "", "V", "", ""}, {3, 0, "", "", "", ""}};
    for (const Row& row : rows) {
        CString library = "?", table = "?", colon = "?", correlation = "?";
        EXPECT_EQ(statement->getTableReferenceSummary(row.i, library, table, colon, correlation), row.found);
        EXPECT_STREQ(library, row.library);
        EXPECT_STREQ(table, row.table);
        EXPECT_STREQ(colon, row.colon);
        EXPECT_STREQ(correlation, row.correlation);
    }
    delete statement;
}

} // namespace
