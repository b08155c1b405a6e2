// The DDE command parser: a table of commands with the tree each gives, the
// transformed texts, RemoveQuotes and hostile input.
#include "DulParser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Codes missing from the map print as numbers, which is how argument positions such as -20 show up
// in the expected trees.
std::string Name(int code)
{
    static const std::map<int, std::string> names = {
        {-11, "FileOpen"}, {-70, "OpenInstance"}, {-15, "FilePrint"}, {-12, "FileClose"}, {-16, "FileExit"},
        {-13, "RunQuery"}, {-71, "RunInstance"}, {-17, "RunScript"}, {-72, "SaveResults"}, {-14, "SetVariable"},
        {-102, "VerbItem"}, {-50, "Exponent"}, {-51, "Integer"}, {-52, "Decimal"}, {-53, "String"},
        {-29, "StringList"}, {-28, "NumberList"}};
    auto found = names.find(code);
    return found != names.end() ? found->second : std::to_string(code);
}

// "Statement(code:text code:text ...)" per statement, a list as "List[...]".
std::string Dump(const DulAbstractSyntaxTree* node)
{
    std::string out = Name(node->GetType());
    // A node without children prints its text after a colon; one without text, such as a command
    // given no arguments, prints its name alone.
    if (!node->GetChild())
        return node->GetText().IsEmpty() ? out : out + ":" + static_cast<const char*>(node->GetText());
    out += node->GetType() == -28 || node->GetType() == -29 ? "[" : "(";
    for (const DulAbstractSyntaxTree* child = node->GetChild(); child; child = child->GetPeer())
        out += (child == node->GetChild() ? "" : " ") + Dump(child);
    return out + (node->GetType() == -28 || node->GetType() == -29 ? "]" : ")");
}

// A failed parse gives the word error and its code, so one string comparison checks either
// outcome.
std::string Parsed(const char* text)
{
    DulParser parser(text);
    if (parser.InError())
        return "error " + std::to_string(parser.GetError());
    std::string out;
    for (int i = 0; i < parser.GetNumberOfStatements(); ++i)
        out += (i ? " " : "") + Dump(parser.GetStatement(i));
    return out;
}

// An omitted argument leaves no node, so the position codes tell which ones were given:
// FILE.OPEN('x',,1) has -20 and -22 but no -21. The rows also fix that command names match in
// either case, that strings take both kinds of quote, and that the FALSE,TRUE of STDDOVERBITEM
// adds no nodes.
TEST(DulParser, EveryCommandWithArgumentsLeftOutAndGiven)
{
    struct Row {
        const char* text;
        const char* tree;
    } rows[] = {
        {"[file.open('a''b.dbq',1,1)]", "FileOpen(-20:a'b.dbq -21:1 -22:1)"},
        {"[FILE.OPEN('x',,1)]", "FileOpen(-20:x -22:1)"},
        {"[FILE.OPEN('x',1,1,'y')]", "FileOpen(-20:x -21:1 -22:1 -31:y)"},
        {"[FILE.OPEN(\"x\")]", "FileOpen(-20:x)"},
        {"[OPENINSTANCE('a','b')]", "OpenInstance(-20:a -32:b)"},
        {"[OpenInstance('a',)]", "OpenInstance(-20:a)"},
        {"[FILE.PRINT()]", "FilePrint"},
        {"[FILE.PRINT('p')]", "FilePrint(-20:p)"},
        {"[FILE.CLOSE(,2)]", "FileClose(-23:2)"},
        {"[FILE.CLOSE('c')]", "FileClose(-20:c)"},
        {"[FILE.EXIT()]", "FileExit"},
        {"[RUN.QUERY(,,5)]", "RunQuery(-25:5)"},
        {"[RUN.QUERY('q',1,2,'r',3)]", "RunQuery(-20:q -24:1 -25:2 -26:r -30:3)"},
        {"[RUN.QUERY()]", "RunQuery"},
        {"[RUNINSTANCE(,'b')]", "RunInstance(-34:b)"},
        {"[RUN.SCRIPT('s')]", "RunScript(-20:s)"},
        {"[SAVERESULTS('a','b')]", "SaveResults(-20:a -33:b)"},
        {"[SET.VARIABLE(,'V',{'A','B'})]", "SetVariable(-27:V StringList[String:A String:B])"},
        {"[SET.VARIABLE('d','V',{1,-2,3.5,.5E3})]",
         "SetVariable(-20:d -27:V NumberList[Integer:1 Integer:-2 Decimal:3.5 Exponent:.5E3])"},
        {"[SET.VARIABLE(,'V',1.E3)]", "SetVariable(-27:V Exponent:1.E3)"},
        {"[SET.VARIABLE(,'V','x')]", "SetVariable(-27:V String:x)"},
        {"[SET.VARIABLE(,'V')]", "SetVariable(-27:V)"},
        {"[STDDOVERBITEM('v',3,FALSE,TRUE)]", "VerbItem(String:v Integer:3)"},
        {"[StdDoVerbItem('v',3,false,true)]", "VerbItem(String:v Integer:3)"},
        {" [FILE.EXIT()]\r\n\t[FILE.PRINT(\"a\"\"b'c\")] ", "FileExit FilePrint(-20:a\"b'c)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Parsed(row.text), row.tree) << row.text;
}

// The empty text is turned away by ParseText before the grammar runs, the others by the parse
// itself. Several rows are near misses of accepted commands, such as FILE.OPEN() beside
// FILE.PRINT(), or - 1 beside -2.
TEST(DulParser, MalformedCommandsAreSyntaxErrors)
{
    for (const char* text : {
             "", "[]", "FILE.EXIT()", "[FILE.EXIT()] x", "[RUN.QUERY('q',-1)]", "[RUN.QUERY('q',1.5)]",
             "[FILE.OPENX('a')]", "[SET.VARIABLE(,'V',{1,'A'})]", "[SET.VARIABLE(,'V',{})]",
             "[FILE.OPEN('a',1E5)]", "[FILE.OPEN('a',1x)]", "[FILE.OPEN('a)]", "[FILE.OPEN()]",
             "[SET.VARIABLE(,'V',- 1)]", "[STDDOVERBITEM('v',3,TRUE,FALSE)]", "[FILE.OPEN('a',1,1,'b',2)]",
             "[FILE.OPEN('\xc3')]x\xc3", "[FILE.EXIT(\v)]"}) {
        EXPECT_EQ(Parsed(text), "error 2") << text;
    }
}

TEST(DulParser, NumbersEndBeforeKeywordLetters)
{
    // The digits end before FALSE: a number may run into the next token only
    // where a keyword can begin.
    EXPECT_EQ(Parsed("[STDDOVERBITEM('v',3FALSE,TRUE)]"), "error 2");
    // With the comma in place the command parses, and a second one may follow with no blank
    // between.
    EXPECT_EQ(Parsed("[STDDOVERBITEM('v',3,FALSE,TRUE)][FILE.EXIT()]"), "VerbItem(String:v Integer:3) FileExit");
}

// The expected 28 bytes are 14 for the first statement, 12 for the second, none for FILE.EXIT, and
// two separators.
TEST(DulParser, TransformedTextJoinsTheArgumentsOfEachStatement)
{
    DulParser parser("[FILE.OPEN('C:\\Q\\A.DBQ',1,1)] [FILE.CLOSE('C:\\Q\\A.DBQ',2)] [FILE.EXIT()]");
    ASSERT_EQ(parser.GetNumberOfStatements(), 3);
    EXPECT_EQ(parser.GetStatementType(1), -12);
    // Index 3 is one past the last statement, for which the type is 0.
    EXPECT_EQ(parser.GetStatementType(3), 0);
    EXPECT_EQ(parser.GetTransformedTextLength(), 28);
    char buf[64];
    EXPECT_EQ(parser.GetTransformedText(buf, sizeof buf), 28);
    EXPECT_STREQ(buf, "C:\\Q\\A.DBQ 1 1;C:\\Q\\A.DBQ 2;");
    // A null buffer asks for the length only; the size is then ignored.
    EXPECT_EQ(parser.GetTransformedText(nullptr, 0), 28);
    // Size 28 loses the last separator, since 28 bytes and the final zero need 29.
    struct Row {
        int size;
        int written;
        const char* text;
    } rows[] = {{0, 0, "?"}, {1, 0, ""}, {14, 0, ""}, {15, 14, "C:\\Q\\A.DBQ 1 1"}, {28, 27, "C:\\Q\\A.DBQ 1 1;C:\\Q\\A.DBQ 2"},
                {29, 28, "C:\\Q\\A.DBQ 1 1;C:\\Q\\A.DBQ 2;"}};
    for (const Row& row : rows) {
        // The ? and the # filling show what was written: size 0 must leave the ? in place, while
        // size 1 must replace it with the final zero.
        std::string area(64, '#');
        area[0] = '?';
        area[1] = '\0';
        EXPECT_EQ(parser.GetTransformedText(area.data(), row.size), row.written) << row.size;
        EXPECT_STREQ(area.c_str(), row.text) << row.size;
        // The search starts at 2 or later because the test itself wrote the first two bytes.
        EXPECT_EQ(area.find_first_not_of('#', static_cast<size_t>(std::max(row.size, 2))), std::string::npos);
    }
    // buf still holds the earlier text, so the empty string below proves that a failed parse also
    // writes the final zero.
    DulParser failed("[FILE.EXIT(]");
    EXPECT_EQ(failed.GetTransformedText(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(failed.GetTransformedTextLength(), 0);
    EXPECT_EQ(failed.GetStatement(0), nullptr);
}

// RemoveQuotes is not exported: callers reach it through the virtual table.
__attribute__((noinline)) int RemoveQuotes(DulParser& parser, CString& text)
{
    // Through a reference, in a function kept out of line, the compiler cannot tell the object's
    // exact type and so cannot bind the call directly to the hidden symbol.
    return parser.RemoveQuotes(text);
}

// The result is the new length, but 0 covers two cases: a lone quote is left as it is, while a
// pair of quotes becomes empty. Double quotes are not removed.
TEST(DulParser, RemoveQuotesDropsTheEnclosingQuotesAndUndoublesTheRest)
{
    struct Row {
        const char* in;
        int result;
        const char* out;
    } rows[] = {{"", 0, ""}, {"'", 0, "'"}, {"''", 0, ""}, {"'a''b'", 3, "a'b"}, {"abc", 3, "abc"},
                {"'abc", 4, "'abc"}, {"\"a\"", 3, "\"a\""}, {"'a'b'", 2, "ab"}, {"'''", 0, ""}};
    DulParser parser;
    for (const Row& row : rows) {
        CString text = row.in;
        EXPECT_EQ(RemoveQuotes(parser, text), row.result) << row.in;
        EXPECT_STREQ(text, row.out) << row.in;
    }
}

TEST(DulParser, HostileTextsAreRefusedWithoutAParsedPrefix)
{
    DulParser parser;
    // The zero byte lies within the given length; a parser that stopped there would accept the
    // first command and return 0.
    EXPECT_EQ(parser.SetBuffer("[FILE.EXIT()]\0[FILE.EXIT()]", 26), 2);
    // 65,536 bytes: a 16-bit length would have read the first command alone.
    std::string longText = "[FILE.EXIT()]" + std::string(65536 - 13, ' ');
    parser = longText.c_str();
    EXPECT_EQ(parser.GetError(), 2);
    EXPECT_EQ(parser.GetNumberOfStatements(), 0);
    // This leaves 65,535 bytes, the longest text accepted.
    longText.pop_back();
    parser = longText.c_str();
    EXPECT_EQ(parser.GetError(), 0);
    // An unterminated string of 60,000 bytes whose cut falls inside a
    // two-byte character: the message ends before that character.
    const std::string prefix = "The parser encountered a syntax error at or near token: ";
    const size_t room = 511 - prefix.size();
    // The token starts at the quote, so with room = 455 the lead byte sits at offset 454 and its
    // second byte at 455, the first that does not fit.
    std::string open = "[FILE.OPEN('" + std::string(room - 2, 'x') + "\xc3\xa9" + std::string(60000, 'y');
    parser = open.c_str();
    EXPECT_EQ(parser.GetError(), 2);
    EXPECT_EQ(std::string(parser.GetSyntaxErrorMessage()), prefix + "'" + std::string(room - 2, 'x'));
    // The text ends inside the command, so there is no token to quote.
    parser = "[FILE.EXIT(";
    EXPECT_STREQ(parser.GetSyntaxErrorMessage(),
                 "The parser encountered a syntax error.  No token is available to provide context.");
    parser = "[FILE.EXIT(}";
    EXPECT_STREQ(parser.GetSyntaxErrorMessage(), "The parser encountered a syntax error at or near token: }");
}

} // namespace
