// The variable manager: the host-library variable at index 0, lookups by
// name whatever the prefix and case, unique names, adding and replacing,
// and the host-library variable's answers from a data source.
#include "VariableTestSupport.h"

#include "DulHostLibraryVariable.h"
#include "DulPromptVariable.h"
#include "DulVariableManager.h"

#include <mfc/Arrays.h>

#include <string>

namespace {

// Runs the manager through adding, finding, replacing, deleting, naming and copying variables,
// with the predefined host-library variable always taking index 0, so that the first added
// variable gets index 1. The last tests ask the host-library variable itself, which keeps no value
// of its own and takes its answer from the data source passed to each call.
class DulVariableManagerTest : public VariableTest {};

std::string NameAt(const DulVariableManager& manager, int index)
{
    // Name is asked for the local prefix, yet the host-library variable still answers with its
    // full "&&&" name, as the first test expects.
    CString name;
    manager.GetVariable(index)->Name(name, DulVariable::LocalPrefix);
    return static_cast<const char*>(name);
}

} // namespace

TEST_F(DulVariableManagerTest, ANewManagerHoldsTheHostLibraryVariable)
{
    DulVariableManager manager;
    ASSERT_EQ(manager.GetNumberOfVariables(), 1);
    EXPECT_EQ(NameAt(manager, 0), "&&&KvServerLibrary");
    EXPECT_EQ(manager.GetVariable(0)->GetVariableClass(), DulVariable::HostLibraryVariable);
    EXPECT_EQ(DulVariableManager::GetVariableScope("&&&KvServerLibrary"), DulVariableManager::GlobalScope);
    EXPECT_EQ(DulVariableManager::GetVariableScope("&Local"), DulVariableManager::LocalScope);
    EXPECT_EQ(manager.IsPredefined("&&&KvServerLibrary"), 1);
    EXPECT_EQ(manager.VariableExists("KvServerLibrary"), 0) << "found only by its full name";
    manager.DeleteVariable(CString("&&&KvServerLibrary"));
    EXPECT_EQ(manager.GetNumberOfVariables(), 1) << "deleting by name refuses predefined variables";
    CStringArray names;
    EXPECT_EQ(manager.PredefinedVariables(names), 1);
}

TEST_F(DulVariableManagerTest, NamesAreFoundWhateverTheirPrefixAndCase)
{
    DulVariableManager manager;
    auto* customer = new DulVariable("&customer", SqlVarChar, OneValue);
    EXPECT_EQ(manager.AddVariable(customer), 1);
    EXPECT_EQ(manager.GetVariable("&&CUSTOMER"), customer);
    // This object is on the stack and goes before the manager does, so a manager that kept its
    // address would be left with a dangling pointer.
    DulVariable duplicate("CUSTOMER", SqlInteger, OneValue);
    EXPECT_EQ(manager.AddVariable(&duplicate), 1) << "the existing one stays; the caller keeps its object";
    EXPECT_EQ(manager.GetVariable(1), customer);
    auto* replacement = new DulVariable("Customer", SqlInteger, OneValue);
    // The replacement takes over index 1, and customer is not used after this call.
    EXPECT_EQ(manager.ReplaceVariable(replacement), 1);
    EXPECT_EQ(manager.GetVariable("&customer"), replacement);
    manager.DeleteVariable(*replacement);
    EXPECT_EQ(manager.GetNumberOfVariables(), 1);
}

// Names are stored without blanks: a name that differs only in blanks is the
// same variable, found before anything is stored over it.
TEST_F(DulVariableManagerTest, ANameDifferingOnlyInBlanksFindsTheStoredVariable)
{
    DulVariableManager manager;
    auto* year = new DulVariable("&&Year", SqlInteger, OneValue);
    year->SetValue("2020");
    EXPECT_EQ(manager.AddVariable(year), 1);
    EXPECT_EQ(manager.VariableExists("Y ear"), 1);
    EXPECT_EQ(manager.GetVariable("&& Y e a r "), year);
    DulVariable blanked("Y ear", SqlInteger, OneValue);
    EXPECT_EQ(manager.AddVariable(&blanked), 1) << "the existing one stays";
    CString value;
    // The value 2020 shows that the stored variable was not overwritten by the empty one whose
    // name differs in a blank.
    manager.GetVariable("Year")->Value(value, 0, XmlValue, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(value)), "2020");
}

TEST_F(DulVariableManagerTest, UniqueNamesKeepPermittedCharacters)
{
    DulVariableManager manager;
    CString name;
    // The typed prefix, the blank and the "!" are dropped, and the prefix asked for is put in
    // front.
    manager.GetUniqueVariableName("&My Name!", name, DulVariable::LocalPrefix);
    EXPECT_EQ(std::string(name), "&MyName");
    manager.AddVariable(new DulVariable("MyName", SqlInteger, OneValue));
    manager.AddVariable(new DulVariable("MyName1", SqlInteger, OneValue));
    // MyName and MyName1 are both taken, whatever prefix is asked for, so the first free number is
    // 2.
    manager.GetUniqueVariableName("&My Name!", name, DulVariable::GlobalPrefix);
    EXPECT_EQ(std::string(name), "&&MyName2");

    const CString longName('L', 70);
    manager.AddVariable(new DulVariable(longName, SqlInteger, OneValue));
    // The 70 letters are stored as 63. Adding "1" behind those 63 would be cut off again and give
    // the same taken name, so the base shrinks to 62 letters to make room for the digit.
    manager.GetUniqueVariableName(longName, name, DulVariable::NoPrefix);
    EXPECT_EQ(std::string(name), std::string(62, 'L') + "1") << "the number stays inside the stored length";
    const int count = manager.GetNumberOfVariables();
    // A new variable is appended, so its index equals the count before the call, here 4. A taken
    // name would return the lower index of the existing variable.
    EXPECT_EQ(manager.AddVariable(new DulVariable(name, SqlInteger, OneValue)), count) << "the name is free";
}

TEST_F(DulVariableManagerTest, CopiesHoldCopiesOfEveryVariable)
{
    DulVariableManager manager;
    manager.AddVariable(new DulPromptVariable("&P", SqlInteger, OneValue, "Which?", 0, 0, 0, 0, 1,
                                              DulPromptVariable::NoAnswerList, DulPromptVariable::NoDefaultAnswer,
                                              1, 0, 0));
    DulVariableManager copy(manager);
    ASSERT_EQ(copy.GetNumberOfVariables(), 2);
    EXPECT_NE(copy.GetVariable(1), manager.GetVariable(1));
    EXPECT_EQ(copy.GetVariable(1)->IsEqual(*manager.GetVariable(1)), 1);
    EXPECT_EQ(copy.GetVariable(0)->GetVariableClass(), DulVariable::HostLibraryVariable);
}

TEST_F(DulVariableManagerTest, TheHostLibraryIsAskedOfTheDataSource)
{
    DulHostLibraryVariable library;
    // Starting from "old" shows that a call without a data source empties the text and still
    // returns 1.
    CString value = "old";
    EXPECT_EQ(library.Value(value, 0, SqlValue, nullptr), 1);
    EXPECT_EQ(std::string(value), "");
    LibrarySource source("QGPL");
    EXPECT_EQ(library.Value(value, 0, SqlValue, &source), 1);
    EXPECT_EQ(std::string(value), "QGPL") << "unquoted in every format";
    // AllValues adds the quotes that Value leaves out, but for SqlValue and not for DisplayValue.
    EXPECT_EQ(std::string(library.AllValues(SqlValue, ',', '\'', &source)), "'QGPL'");
    EXPECT_EQ(std::string(library.AllValues(DisplayValue, ',', '\'', &source)), "QGPL");

    EXPECT_EQ(library.GetNumberOfValues(), 1);
    // One value is reported by number, but none is held, because the library is asked for at each
    // reading.
    EXPECT_EQ(library.VariableHasValue(), 0);
    EXPECT_EQ(library.SetValue("X"), 3);
    EXPECT_EQ(library.ValidateValue("X"), 3);
    EXPECT_EQ(library.DeleteAllValues(), 1);
    EXPECT_EQ(library.Length(), 130u);
    // The call through the base class must reach the same answer as the direct one.
    EXPECT_EQ(static_cast<DulVariable&>(library).Length(), 130u);
}

TEST_F(DulVariableManagerTest, ALibraryNameThatCouldChangeAStatementIsRefused)
{
    // Value gives the name unquoted even for SqlValue, so a quote or a line break would go into
    // the statement as it is. Such names give status 3 and an empty text.
    for (const char* name : {"Q'GPL", "QGPL\n", "Q\rX"}) {
        DulHostLibraryVariable library;
        LibrarySource source(name);
        CString value;
        EXPECT_EQ(library.Value(value, 0, SqlValue, &source), 3) << name;
        EXPECT_EQ(std::string(value), "");
        CString message;
        library.VariableError().Message(message);
        EXPECT_EQ(std::string(message), "HOST: An incorrect variable value has been entered.");
    }
    DulHostLibraryVariable library;
    // The name itself is acceptable here, so status 3 comes from the failing source alone.
    LibrarySource failing("QGPL", Error);
    CString value;
    EXPECT_EQ(library.Value(value, 0, SqlValue, &failing), 3);
}
