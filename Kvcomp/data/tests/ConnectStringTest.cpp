/*
 * Checks how connect strings are built, quoted, searched and stripped of an attribute. The
 * functions work on text alone, so no environment or data source is needed.
 */
#include <KvlConnectString.h>

#include <gtest/gtest.h>

namespace {

CString Build(const char* dsn, const char* app, const char* version, const char* user, const char* password,
              const char* extra)
{
    // The old text shows that building replaces what the string held and does not append to it.
    CString out("stale");
    KvlBuildConnectString(out, dsn, app, version, user, password, extra);
    return out;
}

} // namespace

TEST(ConnectString, KeysInOrderAndOnlyThoseGiven)
{
    EXPECT_STREQ("DSN=Sales;", Build("Sales", nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ("DSN=Sales;UID=ann;PWD=pw;APP=Console;APPVERSION=4.5;LANG=en",
                 Build("Sales", "Console", "4.5", "ann", "pw", "LANG=en"));
    // An empty user still writes its key, while a null one leaves the key out.
    EXPECT_STREQ("UID=;", Build(nullptr, nullptr, nullptr, "", nullptr, nullptr));
}

TEST(ConnectString, ValuesThatCouldEndTheirAttributeAreBraced)
{
    // A closing brace inside a braced value is doubled: {x} becomes {x}} and, with the outer
    // braces, {{x}}}.
    struct Case {
        const char* value;
        const char* written;
    } cases[] = {
        {"plain", "K=plain;"},
        {"a;DSN=evil", "K={a;DSN=evil};"},
        {"{x}", "K={{x}}};"},
        {"b}c", "K={b}}c};"},
        {" padded", "K={ padded};"},
    };
    for (const Case& c : cases) {
        CString connect;
        KvlAddConnectAttribute(connect, "K", c.value);
        EXPECT_STREQ(c.written, connect) << c.value;
        // What was written reads back as the value, upper-cased, and nothing else.
        CString back;
        ASSERT_TRUE(KvlGetConnectAttribute(connect, "K", back));
        CString expected(c.value);
        expected.MakeUpper();
        EXPECT_STREQ(expected, back);
        // Without braces, a;DSN=evil would read back as a second attribute named DSN.
        EXPECT_FALSE(KvlGetConnectAttribute(connect, "DSN", back)) << c.value;
    }
}

TEST(ConnectString, AttributesAreFoundByWholeKeyAndPasswordsRemoved)
{
    const char* completed = "ODBC;XDSN=wrong;dsn=Sales;UID={ann;x};PWD={p;w};Database=/tmp/a.db";
    CString value;
    EXPECT_TRUE(KvlGetConnectAttribute(completed, "DSN", value));
    EXPECT_STREQ("SALES", value);
    EXPECT_TRUE(KvlGetConnectAttribute(completed, "uid", value));
    EXPECT_STREQ("ANN;X", value);
    EXPECT_FALSE(KvlGetConnectAttribute(completed, "APP", value));
    // A key that is not found also clears the value left by the lookup before.
    EXPECT_STREQ("", value);

    const CString scrubbed = KvlRemoveConnectAttribute(completed, "PWD");
    // The semicolon inside {p;w} does not end the removed value, and the result gains a closing
    // semicolon that the input lacked.
    EXPECT_STREQ("ODBC;XDSN=wrong;dsn=Sales;UID={ann;x};Database=/tmp/a.db;", scrubbed);
}
