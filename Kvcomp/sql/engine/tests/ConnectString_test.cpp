// Connect-string values: anything that could end an attribute is braced on
// the way in and read back whole.
#include <DulConnectString.h>

#include <gtest/gtest.h>

TEST(ConnectString, ValuesAreBracedWhenTheyHoldASeparator)
{
    struct Case {
        const char* value;
        const char* written;
    };
    const Case cases[] = {
        {"SMITH", ";UID=SMITH"},
        {"", ";UID="},
        {"a;PWD=evil", ";UID={a;PWD=evil}"},
        {"x}y", ";UID={x}}y}"},
        {"{braced}", ";UID={{braced}}}"},
        {" padded ", ";UID={ padded }"},
        {"MYLIB,QGPL", ";UID=MYLIB,QGPL"},
    };
    for (const Case& c : cases) {
        CString connect("DSN=A");
        DulAppendConnectValue(connect, ";UID=", c.value);
        EXPECT_EQ(connect, CString("DSN=A") + c.written) << c.value;
        CString read;
        ASSERT_TRUE(DulExtractConnectValue(connect, "UID=", read)) << c.value;
        EXPECT_EQ(read, c.value);
        // A smuggled key is not found as an attribute of its own.
        CString password;
        EXPECT_FALSE(DulExtractConnectValue(connect, "PWD=", password)) << c.value;
    }
}

TEST(ConnectString, KeysAreFoundOnlyAtTheStartOfAnAttribute)
{
    CString value;
    const CString connect("DSN=A;XUID=Q;UID=B;uid=C;PWD={p;w}");
    ASSERT_TRUE(DulExtractConnectValue(connect, "UID=", value));
    EXPECT_EQ(value, "B");
    ASSERT_TRUE(DulExtractConnectValue(connect, "PWD=", value));
    EXPECT_EQ(value, "p;w");
    ASSERT_TRUE(DulExtractConnectValue(connect, "DSN=", value));
    EXPECT_EQ(value, "A");
    EXPECT_FALSE(DulExtractConnectValue(connect, "LibraryList=", value));
    EXPECT_FALSE(DulExtractConnectValue("DSN=A;PWD={unterminated", "UID=", value));
}
