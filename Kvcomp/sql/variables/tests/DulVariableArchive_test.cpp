// Archive forms of the variables and the manager: a manager holding every
// class read back equal, the bytes of each form as written by hand, and
// damaged archives that leave the manager as it was.
#include "VariableTestSupport.h"

#include "DulHostLibraryVariable.h"
#include "DulPromptVariable.h"
#include "DulVariableManager.h"

#include <string>
#include <vector>

namespace {

// Stores managers into a byte vector and loads them into a separate manager, so that the archived
// form can be compared byte for byte and damaged on purpose. Fill makes the source manager and
// Bytes its archive. The free helpers after the class spell out expected archives by hand, which
// pins the layout independently of the storing code.
class DulVariableArchiveTest : public VariableTest {
protected:
    // A manager with a plain range, a prompted list with defaults and bounds.
    static void Fill(DulVariableManager& manager)
    {
        auto* range = new DulVariable("&Range", SqlInteger, RangeOfValues, 0, 0, 0, 0, 1);
        range->SetValue("15");
        range->SetValue2("35");
        range->SetMaximumValue("100");
        manager.AddVariable(range);
        auto* prompt = new DulPromptVariable("&&Names", SqlVarChar, ListOfValues, "Which names?", 20, 0, 0, 1, 0,
                                             DulPromptVariable::UserList, DulPromptVariable::UserDefault, 1, 1, 0);
        prompt->AppendValue("O'Brien");
        prompt->AppendDefaultValue("Smith");
        prompt->SetMinimumValue("A");
        manager.AddVariable(prompt);
    }

    static std::vector<BYTE> Bytes(DulVariableManager& manager)
    {
        return StoreArchive([&](CArchive& ar) { manager.Serialize(ar); });
    }
};

std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<BYTE> Text(const std::string& text)
{
    // One length byte covers texts below 255 bytes, since MFC uses a longer form from there on.
    // Text("Ab") gives 02 41 62.
    std::vector<BYTE> bytes{static_cast<BYTE>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// A new class record: 0xFFFF, schema, name length and name.
std::vector<BYTE> ClassRecord(const std::string& name)
{
    // ClassRecord("DulVariable") gives FF FF 01 00 0B 00 and the eleven letters, 17 bytes. The
    // high byte of the length is fixed at 0, so a name can have at most 255 letters.
    std::vector<BYTE> bytes{0xFF, 0xFF, 0x01, 0x00, static_cast<BYTE>(name.size()), 0x00};
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

} // namespace

TEST_F(DulVariableArchiveTest, AManagerOfEveryClassReadsBackEqual)
{
    DulVariableManager stored;
    Fill(stored);
    const std::vector<BYTE> bytes = Bytes(stored);
    ASSERT_EQ(stored.GetNumberOfVariables(), 3) << "the predefined variable is put back after storing";
    EXPECT_EQ(stored.GetVariable(2)->GetVariableClass(), DulVariable::HostLibraryVariable);

    // This manager starts with its own predefined variable at index 0, which has to move behind
    // the two loaded ones, to index 2.
    DulVariableManager loaded;
    ASSERT_TRUE(LoadArchive(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    ASSERT_EQ(loaded.GetNumberOfVariables(), 3);
    EXPECT_EQ(loaded.GetVariable(0)->IsEqual(*stored.GetVariable(0)), 1);
    EXPECT_EQ(loaded.GetVariable(1)->IsEqual(*stored.GetVariable(1)), 1);
    EXPECT_EQ(loaded.GetVariable(1)->GetVariableClass(), DulVariable::PromptVariable);
    EXPECT_EQ(loaded.GetVariable(2)->GetVariableClass(), DulVariable::HostLibraryVariable)
        << "the predefined variable ends after the loaded ones";
    EXPECT_EQ(Bytes(loaded), bytes);
}

TEST_F(DulVariableArchiveTest, APlainVariableWithoutColumnsHasItsFormByteForByte)
{
    DulVariableManager manager;
    manager.AddVariable(new DulVariable);
    // Index 0 is the predefined variable, so the added one is at 1. It has no columns, which is
    // why the expected form ends in null objects of two zero bytes each.
    manager.GetVariable(1)->SetName("Ab");
    // count, class record, name, value type, upper-case, predefined, four null objects
    const std::vector<BYTE> expected = std::vector<BYTE>{0x01, 0x00} + ClassRecord("DulVariable") + Text("Ab") +
                                       std::vector<BYTE>{0x01, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    // The count is 1 though the manager holds two, because the predefined variable is not
    // archived. The form has 34 bytes: 2 for the count, 17 for the class record, 3 for the name
    // and 12 for the rest.
    EXPECT_EQ(Bytes(manager), expected);

    DulHostLibraryVariable library;
    const std::vector<BYTE> alone = StoreArchive([&](CArchive& ar) { ar << &library; });
    const std::vector<BYTE> head = ClassRecord("DulHostLibraryVariable") + std::vector<BYTE>{0xFF, 0xFF} +
                                   Text("&&&KvServerLibrary") + std::vector<BYTE>{0x01, 0x00, 0x00, 0x01};
    // Without this check, begin() + head.size() could point past the end of a short archive.
    ASSERT_GE(alone.size(), head.size());
    EXPECT_EQ(std::vector<BYTE>(alone.begin(), alone.begin() + head.size()), head);
}

TEST_F(DulVariableArchiveTest, APromptedVariableOfAnOlderProgramReadsIn)
{
    const std::vector<BYTE> bytes = std::vector<BYTE>{0x01, 0x00} + ClassRecord("DulPromptVariable") + Text("Old") +
                                    std::vector<BYTE>{0x03, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0} +
                                    Text("Pick one") +
                                    std::vector<BYTE>{0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0x00};
    DulVariableManager manager;
    ASSERT_TRUE(LoadArchive(bytes, [&](CArchive& ar) { manager.Serialize(ar); }));
    // The name is archived without a prefix and found with one. The cast shows that the class
    // record decided which class was created, and the checks below need the pointer.
    auto* prompt = dynamic_cast<DulPromptVariable*>(manager.GetVariable("&Old"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->ValueType(), ListOfValues);
    EXPECT_EQ(prompt->IsUppercase(), 1);
    EXPECT_EQ(std::string(prompt->PromptText()), "Pick one");
    EXPECT_EQ(prompt->GetResponseToPromptRequired(), 0);
    EXPECT_EQ(prompt->GetSkipPromptIfVariableHasValue(), 1);
    EXPECT_EQ(prompt->GetAnswerListSource(), DulPromptVariable::PcFileList);
    EXPECT_EQ(prompt->GetDefaultPromptAnswerType(), DulPromptVariable::CurrentValueDefault);
    EXPECT_EQ(prompt->AcceptOnlyFromList(), 0);
    EXPECT_EQ(prompt->SetValue("1"), 2) << "an archive without columns gives 2, never a crash";
    EXPECT_EQ(prompt->SetDefaultValue("1"), 2);
    // The two refused calls above must leave no trace, or these bytes would differ from those
    // read.
    EXPECT_EQ(Bytes(manager), bytes);
}

TEST_F(DulVariableArchiveTest, ADamagedArchiveLeavesTheManagerUnchanged)
{
    DulVariableManager source;
    Fill(source);
    const std::vector<BYTE> sound = Bytes(source);
    std::vector<BYTE> lyingCount = sound;
    // The low byte comes first, so the archive now announces nine variables but holds two.
    lyingCount[0] = 0x09;
    std::vector<BYTE> wrongClass = sound;
    const std::string name = "DulVariable";
    // The first match is the class record of "&Range", the first variable stored. Offset 3 is the
    // V, so the name length stays right and only the name itself is unknown.
    for (size_t i = 0; i + name.size() < wrongClass.size(); ++i) {
        if (std::string(wrongClass.begin() + i, wrongClass.begin() + i + name.size()) == name) {
            wrongClass[i + 3] = 'X'; // DulXariable
            break;
        }
    }
    const std::vector<BYTE> notAVariable = std::vector<BYTE>{0x01, 0x00} + ClassRecord("CObArray") +
                                           std::vector<BYTE>{0x00, 0x00};
    const std::vector<BYTE> nullEntry{0x01, 0x00, 0x00, 0x00};
    std::vector<std::vector<BYTE>> damaged = {lyingCount, wrongClass, notAVariable, nullEntry};
    // Cut 1 splits the two-byte count, cut 5 ends inside the first class record after FF FF 01,
    // and the last cut lacks just the final byte.
    for (size_t cut : {size_t(1), size_t(5), sound.size() / 2, sound.size() - 1})
        damaged.emplace_back(sound.begin(), sound.begin() + cut);
    for (const auto& bytes : damaged) {
        DulVariableManager manager;
        manager.AddVariable(new DulVariable("&Kept", SqlInteger, OneValue));
        EXPECT_FALSE(LoadArchive(bytes, [&](CArchive& ar) { manager.Serialize(ar); })) << bytes.size();
        ASSERT_EQ(manager.GetNumberOfVariables(), 2);
        EXPECT_TRUE(manager.VariableExists("&Kept"));
        // After a failed load the predefined variable is at index 0 again, whereas a good load
        // leaves it last.
        EXPECT_EQ(manager.GetVariable(0)->GetVariableClass(), DulVariable::HostLibraryVariable);
    }
}
