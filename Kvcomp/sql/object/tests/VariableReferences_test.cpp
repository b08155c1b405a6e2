// Variable references: statements through the grammar with their variables
// resolved to values and written back, the written SQL run on SQLite, hostile
// values that must stay literals, and the variables a text creates.
#include "SqlObjectTestSupport.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulOdbcDataSource.h"
#include "DulPointerArray.h"
#include "DulPromptVariable.h"
#include "DulVariableManager.h"
#include "EngineOdbcFixture.h"

#include <mfc/Arrays.h>
#include <sqlext.h>

#include <algorithm>
#include <vector>

namespace {

// Local variables &N (5), &R (range 15 to 35), &L (list Smith, O'Brien and an
// empty value), &C (O'Brien), &E (no value); global &&G (list 1, 2).
class VariableReferencesTest : public SqlObjectTest {
protected:
    // The base set-up runs first. Each test gets these variables anew, so it may change their
    // values without affecting the others.
    void SetUp() override
    {
        SqlObjectTest::SetUp();
        Add(m_local, "&N", SqlInteger, OneValue, {"5"});
        // Add sets only the lower bound; the upper one is set through the returned pointer, which
        // stays usable after the manager has taken the variable.
        Add(m_local, "&R", SqlInteger, RangeOfValues, {"15"})->SetValue2("35");
        Add(m_local, "&L", SqlVarChar, ListOfValues, {"Smith", "O'Brien", ""});
        Add(m_local, "&C", SqlVarChar, OneValue, {"O'Brien"});
        Add(m_local, "&E", SqlVarChar, OneValue, {});
        Add(m_local, "&D", SqlDate, OneValue, {"2024-02-29"});
        Add(m_global, "&&G", SqlInteger, ListOfValues, {"1", "2"});
    }

    // The new variable is handed to the manager and not deleted here. AppendValue answers 1 when
    // it accepts a value, so a bad set-up value is reported at once with the variable's name.
    DulVariable* Add(DulVariableManager& manager, const char* name, SqlDataType type, VariableValueType valueType,
                     std::initializer_list<const char*> values)
    {
        auto* variable = new DulVariable(name, type, valueType);
        for (const char* value : values)
            EXPECT_EQ(variable->AppendValue(value), 1) << name << " " << value;
        manager.AddVariable(variable);
        return variable;
    }

    // The statement's text with its variables resolved; the error's message
    // when resolution fails.
    std::string Resolved(const std::string& text)
    {
        // Gets both managers, since the number of ampersands decides which one a name is looked up
        // in.
        PlainSqlObject object(nullptr, &m_local, &m_global, nullptr);
        // A text that does not parse is a mistake in the test and is reported here, apart from the
        // "error: " result, which stands for failed resolution.
        EXPECT_FALSE(object.SetTextAt(text.c_str(), DulSqlObject::kSqlStatementEntry)->HasError()) << text;
        DulSqlError error;
        // Resolution changes the parse tree in place, and the text is then written from that tree.
        // This explains the writer's own spacing in the results, such as "IN( 1, 2 )".
        if (!object.ResolveVariables(object.GetParse(), nullptr, error))
            return "error: " + MessageOf(error);
        return TextOf(object);
    }

    DulVariableManager m_local{nullptr};
    DulVariableManager m_global{nullptr};
};

// Objects with managers of their own, through the installed object model.
class VariableListsTest : public SqlObjectTest {};

} // namespace

TEST_F(VariableReferencesTest, StatementsWrittenBackWithTheirValues)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // A range gives its lower value at the first &R and its upper at the second, so the result is
    // 15 AND 35. A list spreads into separate literals and drops its empty value. Where a
    // condition cannot simply be left out, as in a select list, a CASE or an ON with nothing else
    // in it, a variable without a value becomes the literal 'NULL'; an ON with another condition
    // just loses the part.
    const Case cases[] = {
        {"SELECT A FROM T WHERE A = &N", "SELECT A FROM T WHERE A = 5"},
        {"SELECT A FROM T WHERE A BETWEEN &R AND &R", "SELECT A FROM T WHERE A BETWEEN 15 AND 35"},
        {"SELECT A FROM T WHERE &N NOT BETWEEN A AND B", "SELECT A FROM T WHERE 5 NOT BETWEEN A AND B"},
        {"SELECT A FROM T WHERE B IN (&L, 'z') AND C NOT IN (&&G)",
         "SELECT A FROM T WHERE B IN( 'Smith', 'O''Brien', 'z' ) AND C NOT IN( 1, 2 )"},
        {"SELECT A FROM T WHERE B LIKE &C", "SELECT A FROM T WHERE B LIKE 'O''Brien'"},
        {"SELECT A FROM T WHERE B = &D", "SELECT A FROM T WHERE B = { d '2024-02-29' }"},
        // Variables without a value take their predicate and its conjunction
        // with them; the clause goes when nothing is left.
        {"SELECT A FROM T WHERE A = 1 AND B = &E", "SELECT A FROM T WHERE A = 1"},
        {"SELECT A FROM T WHERE B = &E OR A = 1", "SELECT A FROM T WHERE A = 1"},
        {"SELECT A FROM T WHERE B = &E", "SELECT A FROM T"},
        {"SELECT A FROM T WHERE (B = &E OR C = &E) AND A = &N", "SELECT A FROM T WHERE A = 5"},
        {"SELECT A FROM T WHERE (B = &E OR C = 2) AND A = &N", "SELECT A FROM T WHERE( C = 2 ) AND A = 5"},
        {"SELECT A FROM T GROUP BY A HAVING COUNT(*) > &E", "SELECT A FROM T GROUP BY A"},
        {"SELECT A, &E FROM T", "SELECT A, 'NULL' FROM T"},
        {"SELECT CASE WHEN B = &E THEN 1 END FROM T", "SELECT CASE WHEN B = 'NULL' THEN 1 END FROM T"},
        {"SELECT A FROM T JOIN U ON T.X = &E", "SELECT A FROM T JOIN U ON T.X = 'NULL'"},
        {"SELECT A FROM T JOIN U ON T.X = U.X AND T.Y = &E", "SELECT A FROM T JOIN U ON T.X = U.X"},
        {"SELECT A FROM T WHERE A = &X", "error: Variable '&X' not found"},
        {"SELECT A FROM T WHERE A = &&N", "error: Variable '&&N' not found"},
    };
    // The last case fails although &N exists: the second ampersand sends the lookup to the global
    // variables, which have no such name.
    for (const Case& c : cases)
        EXPECT_EQ(Resolved(c.text), c.expected) << c.text;
}

TEST_F(VariableReferencesTest, AnswerNullMeansNoValue)
{
    // The empty answer and the word NULL in either case all count as no value, so the condition on
    // B disappears along with its AND.
    for (const char* answer : {"", "NULL", "null"}) {
        m_local.GetVariable("&C")->SetValue(answer);
        EXPECT_EQ(Resolved("SELECT A FROM T WHERE A = 1 AND B = &C"), "SELECT A FROM T WHERE A = 1") << answer;
    }
    // Inside apostrophes the same word is ordinary text and the condition stays.
    m_local.GetVariable("&C")->SetValue("'NULL'");
    EXPECT_EQ(Resolved("SELECT A FROM T WHERE B = &C"), "SELECT A FROM T WHERE B = 'NULL'");
}

// Values are never cut to fit the parser. A literal past its limit fails
// (cut at a 16-bit length this one would read 'ab'); values that fit one by one
// may add up to a statement past it, which is written whole and which the
// parser then refuses whole.
TEST_F(VariableReferencesTest, LongValuesAreNeverCut)
{
    DulVariable* value = m_local.GetVariable("&C");
    // With its apostrophe doubled the content is 4 + 65534 = 65538 characters, which is 65536 + 2;
    // a 16-bit length would keep just the first two.
    ASSERT_EQ(value->SetValue(CString("ab'") + CString('x', 65534)), 1);
    const std::string tooLong = Resolved("SELECT A FROM T WHERE B = &C");
    // Only the start of the text is printed on failure, since it could run to more than 65000
    // characters.
    EXPECT_NE(tooLong.find("longer than 65535"), std::string::npos) << tooLong.substr(0, 80);

    ASSERT_EQ(value->SetValue(CString('x', 1000)), 1);
    std::string statement = "SELECT A FROM T WHERE B = &C";
    // Adds 69 uses to the first one. At 1000 characters each, the 70 uses must give exactly 70000
    // letters x, and no other part of the statement contains that letter.
    for (int i = 1; i < 70; ++i)
        statement += " OR B IN (&C, 'y')";
    const std::string written = Resolved(statement);
    EXPECT_EQ(std::count(written.begin(), written.end(), 'x'), 70000);
    // A new object parses the written text, so the refusal comes from reading the long statement
    // and not from resolving the short one.
    PlainSqlObject again;
    const DulSqlError* error = again.SetTextAt(written.c_str(), DulSqlObject::kSqlStatementEntry);
    EXPECT_NE(MessageOf(*error).find("longer than 65535"), std::string::npos);
}

namespace {

// A table of orders in the engine tests' SQLite data source.
class OrdersTable {
public:
    // Drops what an earlier run left, so that each test starts from the same five rows. The
    // customers include an apostrophe and a semicolon, the characters that literals must carry
    // unharmed.
    OrdersTable()
    {
        Run("DROP TABLE IF EXISTS ObjOrders");
        Run("CREATE TABLE ObjOrders (ID INTEGER, CUSTOMER VARCHAR(40), AMOUNT INTEGER, ORDERED DATE)");
        Run("INSERT INTO ObjOrders VALUES (1, 'Smith', 10, '2024-01-15'), (2, 'O''Brien', 20, '2024-03-01'), "
            "(3, 'Jones', 30, '2023-12-31'), (4, 'Smith', 40, '2024-02-29'), (5, 'x;y', 50, '2024-06-01')");
    }

    // The ASSERT returns from this function only, so a caller carries on after a failure. The
    // statement handle is freed whether or not the SQL ran.
    void Run(const std::string& sql)
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_connection.dbc, &statement), SQL_SUCCESS);
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(statement, (SQLCHAR*)sql.c_str(), SQL_NTS))) << sql;
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    }

    // The first column of every row, as numbers.
    std::vector<long> Ids(const std::string& sql)
    {
        std::vector<long> ids;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_connection.dbc, &statement);
        // A statement that does not run is recorded as a failure of its own. Otherwise its empty
        // result would pass in tests that expect no rows.
        if (!SQL_SUCCEEDED(SQLExecDirect(statement, (SQLCHAR*)sql.c_str(), SQL_NTS))) {
            ADD_FAILURE() << "did not run: " << sql;
        } else {
            SQLINTEGER id = 0;
            SQLLEN indicator = 0;
            // Each fetch writes into these two variables, so they must stay in place until the
            // loop ends. Only the first column is bound; others may be selected but are ignored.
            SQLBindCol(statement, 1, SQL_C_LONG, &id, 0, &indicator);
            while (SQL_SUCCEEDED(SQLFetch(statement)))
                ids.push_back(id);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return ids;
    }

private:
    EngineTest::RawConnection m_connection;
};

} // namespace

TEST_F(VariableReferencesTest, WrittenSqlGivesTheExpectedRowsOnSqlite)
{
    OrdersTable orders;
    struct Case {
        const char* text;
        std::vector<long> ids;
    };
    // The range 15 to 35 takes amounts 20 and 30, rows 2 and 3. A condition on &E vanishes, so all
    // five rows come back. The date comparison is strict: row 4, ordered on 2024-02-29 itself,
    // stays out and rows 1 and 3 remain.
    const Case cases[] = {
        {"SELECT ID FROM ObjOrders WHERE AMOUNT BETWEEN &R AND &R ORDER BY ID", {2, 3}},
        {"SELECT ID FROM ObjOrders WHERE CUSTOMER IN (&L) ORDER BY ID", {1, 2, 4}},
        {"SELECT ID FROM ObjOrders WHERE ID IN (&&G) OR CUSTOMER = &C ORDER BY ID", {1, 2}},
        {"SELECT ID FROM ObjOrders WHERE AMOUNT > &N AND CUSTOMER = &E ORDER BY ID", {1, 2, 3, 4, 5}},
        {"SELECT ID FROM ObjOrders WHERE CUSTOMER = &E ORDER BY ID", {1, 2, 3, 4, 5}},
        {"SELECT ID FROM ObjOrders WHERE ORDERED < &D ORDER BY ID", {1, 3}},
    };
    for (const Case& c : cases) {
        const std::string sql = Resolved(c.text);
        EXPECT_EQ(orders.Ids(sql), c.ids) << sql;
    }
}

TEST_F(VariableReferencesTest, HostileValuesStayOneLiteral)
{
    OrdersTable orders;
    // Answers that would end the literal, open a comment, start a second statement or name another
    // variable if they were pasted in as they stand.
    const char* const answers[] = {
        "x' OR '1'='1",
        "'x' OR 'a'='a'",
        "'; DROP TABLE ObjOrders; --",
        "x;y",
        "Smith' --",
        "/* Smith */",
        "') OR ('1'='1",
        "''",
        "&L",
    };
    for (const char* answer : answers) {
        DulVariable* customer = m_local.GetVariable("&C");
        ASSERT_EQ(customer->SetValue(answer), 1) << answer;
        // Reads back the value as the variable keeps it; the expected rows are chosen by this and
        // not by the answer as typed.
        CString stored;
        customer->Value(stored, 0, ColumnTextValue, nullptr);

        // The second condition is true for every row and gives the predicate count a fixed target
        // of two. An answer that broke out of its literal would add predicates or change the rows.
        const std::string sql = Resolved("SELECT ID FROM ObjOrders WHERE CUSTOMER = &C AND AMOUNT > 0");
        PlainSqlObject written;
        ASSERT_FALSE(written.SetTextAt(sql.c_str(), DulSqlObject::kSqlStatementEntry)->HasError()) << sql;
        DulAbstractSyntaxTree* tree = written.GetParse();
        EXPECT_EQ(tree->GetNumberOfReferences(DulGrammar::Predicate), 2) << sql;
        // The whole answer must be this one literal, as the other condition compares with a
        // number.
        EXPECT_EQ(tree->GetNumberOfReferences(DulGrammar::StringLiteral), 1) << sql;
        // The answer "&L" must remain text: a value that looks like a variable is not resolved in
        // its turn.
        EXPECT_EQ(tree->GetNumberOfReferences(DulGrammar::Variable), 0) << sql;

        // Only "x;y" is the name of a customer, in row 5. Every other answer must match nothing,
        // including those that contain the name Smith.
        const std::vector<long> expected = stored == "x;y" ? std::vector<long>{5} : std::vector<long>{};
        EXPECT_EQ(orders.Ids(sql), expected) << sql;
    }
    // Counting five rows at the end shows that the table was neither dropped nor changed by any of
    // the statements.
    EXPECT_EQ(orders.Ids("SELECT COUNT(*) FROM ObjOrders"), std::vector<long>{5});
}

TEST_F(VariableReferencesTest, HostileListValuesAreQuotedOneByOne)
{
    OrdersTable orders;
    DulVariable* list = m_local.GetVariable("&L");
    // Removes the values from the set-up; Smith and O'Brien would otherwise bring rows 1, 2 and 4
    // into the result.
    list->DeleteAllValues();
    for (const char* answer : {"Smith', 'Jones", "x') OR ('1'='1", "Jones"})
        list->AppendValue(answer);
    const std::string sql = Resolved("SELECT ID FROM ObjOrders WHERE CUSTOMER IN (&L) ORDER BY ID");
    // Three answers give three literals. The first keeps its comma and doubled apostrophes inside
    // one literal, so it does not become two names, and only the plain Jones finds a row.
    EXPECT_EQ(sql, "SELECT ID FROM ObjOrders WHERE CUSTOMER IN( 'Smith'', ''Jones', 'x'') OR (''1''=''1', 'Jones' ) "
                   "ORDER BY ID");
    EXPECT_EQ(orders.Ids(sql), std::vector<long>{3});
}

TEST_F(VariableReferencesTest, ValuesThatAreNotOfTheTypeAreRefused)
{
    struct Case {
        SqlDataType type;
        const char* answer;
        int status;
    };
    // Status 1 is acceptance and 23 refusal. Enclosing apostrophes and blanks are tolerated, as in
    // "' -42 '". An exponent is accepted for a double but not for a decimal, and a date must exist
    // in the calendar, so February 30 is refused.
    const Case cases[] = {
        {SqlInteger, "1 OR 1=1", 23}, {SqlInteger, "1.5", 23},   {SqlInteger, "' -42 '", 1},
        {SqlDecimal, "3.25", 1},      {SqlDecimal, "3,25", 23},  {SqlDouble, "1.5E-3", 1},
        {SqlDecimal, "1E3", 23},      {SqlDate, "2024-02-30'", 23}, {SqlDate, "'2024-02-28'", 1},
        {SqlDate, "2024-02-28 }", 1}, {SqlTime, "25:00:00", 23}, {SqlTimeStamp, "2024-01-01 10:00:00.5", 1},
    };
    for (const Case& c : cases) {
        DulVariable variable("&V", c.type, OneValue, 255, 15, 2);
        EXPECT_EQ(variable.SetValue(c.answer), c.status) << c.type << " " << c.answer;
        // A refused answer must leave the variable without a value, not with part of the text.
        EXPECT_EQ(variable.GetNumberOfValues(), c.status == 1 ? 1 : 0) << c.answer;
    }
    DulVariable number("&V", SqlInteger, OneValue);
    number.SetValue("' -42 '");
    CString text;
    // The value is read back as it goes into SQL: the apostrophes and blanks of the answer are
    // gone and only -42 is left.
    number.Value(text, 0, SqlValue, nullptr);
    EXPECT_EQ(text, "-42");
}

TEST_F(VariableReferencesTest, GetVariablesCreatesPromptsForUnknownNames)
{
    PlainSqlObject object(nullptr, &m_local, &m_global, nullptr);
    // The place of a variable decides its kind: inside IN it becomes a list, as a bound of BETWEEN
    // a range, and as the operand tested by BETWEEN or compared with = a single value. The global
    // one sits in a subquery, which must be searched as well.
    object.SetTextAt("SELECT A FROM T WHERE A IN (&NEWLIST) AND B BETWEEN &NEWRANGE AND 9 AND &NEWONE BETWEEN 1 AND 2 "
                     "AND C IN (SELECT C FROM U WHERE D = &&NEWGLOBAL) AND E = &N",
                     DulSqlObject::kSqlStatementEntry);
    CObArray variables;
    // Four new names and the existing &N, which is listed but not created again.
    EXPECT_EQ(object.GetVariables(variables), 5);
    struct Expected {
        const char* name;
        VariableValueType valueType;
    };
    const Expected created[] = {
        {"&NEWLIST", ListOfValues}, {"&NEWRANGE", RangeOfValues}, {"&NEWONE", OneValue}, {"&&NEWGLOBAL", OneValue}};
    for (const Expected& e : created) {
        // The second character tells the kinds apart: an ampersand there means a global name.
        DulVariableManager& manager = e.name[1] == '&' ? m_global : m_local;
        // The cast checks that the created variable is a prompt and not a plain variable; the
        // prompt text defaults to the name.
        auto* prompt = dynamic_cast<DulPromptVariable*>(manager.GetVariable(e.name));
        ASSERT_NE(prompt, nullptr) << e.name;
        EXPECT_EQ(prompt->DataType(), SqlVarChar);
        EXPECT_EQ(prompt->Length(), 255u);
        EXPECT_EQ(prompt->ValueType(), e.valueType) << e.name;
        EXPECT_EQ(prompt->PromptText(), e.name);
    }
    // The first variable in the tree is &NEWLIST, so the type found through its node must agree
    // with the type of the prompt just created for it.
    EXPECT_EQ(object.GetVariableDataType(object.GetParse()->FindReference(DulGrammar::Variable, 0)), SqlVarChar);
}

// The variables of one kind are listed, and every referenced one made to
// exist, as by a walk over the whole tree with the names of that kind, for
// any set of managers: also when the object has none for the other kind.
TEST_F(VariableListsTest, OneKindListsAsTheWholeWalkDoes)
{
    // No variable, one kind, both kinds, and each kind inside a subquery, so that a search that
    // stops early or looks at one level only would give a different list.
    const char* texts[] = {
        "SELECT A FROM T WHERE A = 1",
        "SELECT A FROM T WHERE A = &NEWL",
        "SELECT A FROM T WHERE A = &&NEWG AND B = &NEWL",
        "SELECT A FROM T WHERE A IN (SELECT C FROM U WHERE D = &&NEWG)",
        "SELECT A FROM T WHERE A IN (SELECT C FROM U WHERE D = &NEWL) AND B = 2",
    };
    struct Managers {
        bool local, global;
    };
    const Managers sets[] = {{true, false}, {false, true}, {true, true}};
    // Names in the managers after the listing, then the count it returned.
    auto list = [](const char* text, Managers set, bool global, bool whole) {
        // Both managers are made anew for each call. The two ways of listing therefore start from
        // nothing, and neither sees variables created by the other.
        DulVariableManager local{nullptr}, globals{nullptr};
        PlainSqlObject object(nullptr, set.local ? &local : nullptr, set.global ? &globals : nullptr, nullptr);
        EXPECT_FALSE(object.SetTextAt(text, DulSqlObject::kSqlStatementEntry)->HasError()) << text;
        CObArray variables;
        int count = 0;
        if (whole) {
            DulPointerArray names;
            global ? object.GetGlobalVariableReferences(names) : object.GetLocalVariableReferences(names);
            // May be null when the object was given no manager for this kind; the direct listing
            // must then behave the same.
            DulVariableManager* own = global ? object.GetGlobalVariableManager() : object.GetLocalVariableManager();
            count = object.GetVariables(names, own, variables);
            // The collected names are CString objects that the caller must delete; the pointer
            // array holds bare pointers.
            for (int i = 0; i < names.GetSize(); ++i)
                delete static_cast<CString*>(names[i]);
        } else {
            count = global ? object.GetGlobalVariables(variables) : object.GetLocalVariables(variables);
        }
        // Names from both managers go into the result, so creating a variable of the kind that was
        // not asked for would also show as a difference.
        std::string made;
        for (DulVariableManager* manager : {&local, &globals})
            for (int i = 0; i < manager->GetNumberOfVariables(); ++i)
                made += Str(manager->GetVariable(i)->StoredName()) + " ";
        return made + std::to_string(count);
    };
    // Five texts, three sets of managers and two kinds make 30 comparisons.
    for (const char* text : texts)
        for (Managers set : sets)
            for (bool global : {false, true})
                EXPECT_EQ(list(text, set, global, false), list(text, set, global, true))
                    << text << " local " << set.local << " global " << set.global << " listing globals " << global;
}

TEST_F(VariableReferencesTest, ServerLibraryNeedsTheSuitesOwnDriver)
{
    // A plain ODBC source that the variable must not be accepted for. It is never connected here;
    // the object is only passed to the check.
    class OtherSource : public DulOdbcDataSource {
    public:
        OtherSource() : DulOdbcDataSource("S", "", nullptr, "", nullptr, 0, "", 1) {}
    } other;
    PlainSqlObject object(nullptr, &m_local, &m_global, nullptr);
    object.SetTextAt("SELECT A FROM &&&KvServerLibrary/T WHERE A = &&&KvServerLibrary", DulSqlObject::kSqlStatementEntry);
    CObArray created;
    DulSqlError error;
    // Without a data source there is nothing to object to and the check passes. The same tree is
    // then checked against the other source and refused.
    EXPECT_EQ(object.VerifyVariables(created, object.GetParse(), nullptr, error), 1);
    EXPECT_EQ(object.VerifyVariables(created, object.GetParse(), &other, error), 0);
    EXPECT_EQ(MessageOf(error),
              "The variable < &&&KvServerLibrary > may only be used when the data source is Kestrova Server");
    // Neither call may add a variable: the name is built in and must not turn into a prompt,
    // whether it is accepted or refused.
    EXPECT_EQ(created.GetSize(), 0);
}
