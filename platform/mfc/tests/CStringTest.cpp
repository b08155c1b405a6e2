/*
 * Checks the copy-on-write CString: which operations share a buffer, which move to a buffer of
 * their own, and whether the share counts stay exact across threads. Sharing is observed through
 * text addresses and through the count in the header in front of the text, which RefsOf reads.
 * MarkedString adds a static buffer of its own to show that a foreign buffer follows the same
 * rules. Further tests run lengths across the block sizes, reuse blocks between threads, and
 * compare the results of searching, editing and formatting with fixed answers.
 */
#include <mfc/CString.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A string class that, like a derived string with a special shared state,
// keeps a buffer of its own with a count it never drops.
struct MarkedBuffer {
    // The text has to follow the header directly, because data() gives the address just behind the
    // header and that address is what a string holds.
    CStringData header;
    char text[8];
};
// The count starts at 1 for a share that no string owns. Strings add and drop theirs on top of it,
// so it does not reach zero and the static memory is never given to the allocator.
MarkedBuffer g_marked = {{1, 0, 0}, {0}};

class MarkedString : public CString {
public:
    MarkedString() { SetMarked(); }
    using CString::operator=;
    void SetMarked()
    {
        // The old buffer is released first, while m_pchData still points at it. Setting the
        // pointer by hand bypasses the counting, so the share is added by hand too; the destructor
        // of CString drops it later.
        Release();
        m_pchData = g_marked.header.data();
        __atomic_add_fetch(&g_marked.header.nRefs, 1, __ATOMIC_ACQ_REL);
    }
    // Compares addresses, not text, since an ordinary empty string would read the same.
    bool IsMarked() const { return m_pchData == g_marked.header.data(); }
    static bool IsMarked(const CString& s) { return static_cast<LPCTSTR>(s) == g_marked.header.data(); }
    long Refs() const { return GetData()->nRefs; }
};

long RefsOf(const CString& s)
{
    // Steps back by one header from the text to reach the count. This works for any CString
    // because each buffer has its header in front.
    return (reinterpret_cast<const CStringData*>(static_cast<LPCTSTR>(s)) - 1)->nRefs;
}

TEST(CString, CopiesShareUntilOneIsWritten)
{
    CString a("warehouse");
    CString b(a);
    CString c;
    c = b;
    EXPECT_EQ(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b));
    EXPECT_EQ(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(c));
    EXPECT_EQ(RefsOf(a), 3);

    // Each write moves one string off the shared buffer, so the count falls from 3 to 1 while the
    // text of a stays as it was.
    b.SetAt(0, 'W');
    c += "s";
    EXPECT_STREQ(a, "warehouse");
    EXPECT_STREQ(b, "Warehouse");
    EXPECT_STREQ(c, "warehouses");
    EXPECT_EQ(RefsOf(a), 1);
}

TEST(CString, EmptyStringsShareOneBufferThatIsNeverFreed)
{
    CString a, b("");
    CString c("x");
    c.Empty();
    EXPECT_EQ(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b));
    EXPECT_EQ(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(c));
    EXPECT_EQ(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(afxEmptyString));
    // A count of -1 marks the common empty buffer as not counted, so the three strings on it leave
    // no trace there.
    EXPECT_EQ(RefsOf(a), -1);
}

TEST(CString, ForeignSharedBufferTravelsWithCopiesAndIsLeftOnWrite)
{
    // The tests compare with the count found at the start, not with a fixed number, so they do not
    // depend on other strings holding the buffer.
    long before = g_marked.header.nRefs;
    {
        MarkedString m;
        CString copy(m);
        CString assigned;
        assigned = copy;
        EXPECT_TRUE(MarkedString::IsMarked(copy));
        EXPECT_TRUE(MarkedString::IsMarked(assigned));
        // One share each for m, copy and assigned.
        EXPECT_EQ(g_marked.header.nRefs, before + 3);

        copy += "";        // appending nothing writes nothing
        EXPECT_TRUE(MarkedString::IsMarked(copy));
        copy.TrimRight();
        copy.Empty();
        EXPECT_TRUE(MarkedString::IsMarked(copy));

        struct Case {
            const char* name;
            void (*write)(CString&);
            const char* text;
        };
        // Assigning "" and uppercasing an empty text also have to leave the marked buffer,
        // although the text does not change. Only the operations tried above, which have nothing
        // to append, trim or empty, may stay on it.
        const Case cases[] = {
            {"append", [](CString& s) { s += "ab"; }, "ab"},
            {"append char", [](CString& s) { s += 'z'; }, "z"},
            {"assign empty", [](CString& s) { s = ""; }, ""},
            {"upper", [](CString& s) { s.MakeUpper(); }, ""},
            {"buffer", [](CString& s) { std::strcpy(s.GetBuffer(4), "abc"); s.ReleaseBuffer(); }, "abc"},
            {"insert", [](CString& s) { s.Insert(0, "q"); }, "q"},
            {"format", [](CString& s) { s.Format("%d", 7); }, "7"},
        };
        for (const Case& c : cases) {
            MarkedString s;
            c.write(s);
            EXPECT_FALSE(s.IsMarked()) << c.name;
            EXPECT_STREQ(s, c.text) << c.name;
        }
    }
    // The strings above have gone out of scope by now, so a share that was not given back would
    // show here.
    EXPECT_EQ(g_marked.header.nRefs, before);
}

TEST(CString, CountsStayExactWhenThreadsCopyOneBuffer)
{
    CString shared("text shared by every thread");
    MarkedString marked;
    // Taken after marked is made, so its own share is included and the threads must come out at a
    // net change of zero.
    long markedBefore = g_marked.header.nRefs;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // Each round takes and drops a share of both buffers. A count that was not updated
            // atomically would lose steps over 80000 rounds and miss the final values.
            for (int i = 0; i < 20000; ++i) {
                CString a(shared);
                CString b;
                b = marked;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(RefsOf(shared), 1);
    EXPECT_EQ(g_marked.header.nRefs, markedBefore);
}

// Two threads each drop one of the two shares of many buffers at once: each
// buffer is freed exactly once, by whichever share goes last (the address
// sanitizer reports a second free, the leak checker a buffer never freed).
TEST(CString, BuffersSharedByTwoThreadsAreFreedOnce)
{
    std::vector<CString> first, second;
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 40 to 239. The copy pushed to second shares the buffer just made, so
        // each buffer has exactly two shares when the threads start.
        first.emplace_back(static_cast<TCHAR>('a' + i % 26), 40 + i % 200);
        second.push_back(first.back());
    }
    std::thread a([&] { first.clear(); });
    std::thread b([&] { second.clear(); });
    a.join();
    b.join();
    EXPECT_TRUE(first.empty() && second.empty());
}

// Texts of every length up to past the largest kept block, made on one
// thread, let go and made again on another (which keeps the blocks until
// it ends), each whole with its terminator.
TEST(CString, BuffersOfEveryLengthHoldTheirTextAcrossThreads)
{
    const int longest = 4200;
    auto letter = [](int length) { return static_cast<TCHAR>('a' + length % 26); };
    std::vector<CString> texts;
    // Each thread is joined before the next step, so the vector needs no lock.
    std::thread([&] {
        for (int length = 0; length <= longest; ++length)
            texts.emplace_back(letter(length), length);
    }).join();
    std::thread([&] {
        texts.clear();
        // The rebuild runs from long to short, so it asks for the freed blocks in another order
        // than they were made. The text of a given length then sits at index longest - length.
        for (int length = longest; length >= 0; --length)
            texts.emplace_back(letter(length), length);
    }).join();
    ASSERT_EQ(texts.size(), static_cast<size_t>(longest + 1));
    for (int length = 0; length <= longest; ++length) {
        const CString& text = texts[longest - length];
        EXPECT_EQ(text.GetLength(), length);
        EXPECT_EQ(std::strlen(text), static_cast<size_t>(length));
        EXPECT_EQ(std::string(text), std::string(length, letter(length)));
    }
}

// A thread's own string that outlives the thread's kept blocks (made
// before its first block was kept, so let go after they are) goes back to
// the heap, neither into the freed lists nor into new ones.
TEST(CString, AStringLetGoAfterItsThreadsBlocksGoesToTheHeap)
{
    struct Holder {
        CString text;
    };
    std::thread([] {
        // Thread-local objects are destroyed in reverse order of construction. The holder is made
        // while its text is still empty, before a block of this thread has been kept, and so it
        // outlives the kept blocks.
        thread_local Holder holder;
        holder.text = CString('x', 40);
        CString kept('y', 40);
    }).join();
    // A new thread asks for the same length, so a block wrongly put on the freed lists would be
    // picked up here.
    std::thread([] { EXPECT_EQ(CString('z', 40).GetLength(), 40); }).join();
}

TEST(CString, LockedBufferIsCopiedNotShared)
{
    CString a("abc");
    // While the buffer is locked, copies get their own text, so the write through p below must not
    // show in b.
    LPTSTR p = a.LockBuffer();
    CString b(a);
    CString c;
    c = a;
    EXPECT_NE(static_cast<LPCTSTR>(b), p);
    EXPECT_NE(static_cast<LPCTSTR>(c), p);
    p[0] = 'X';
    EXPECT_STREQ(b, "abc");
    a = "longer text than before"; // a locked buffer too small is replaced
    EXPECT_STREQ(a, "longer text than before");
    a.UnlockBuffer();
}

TEST(CString, Constructors)
{
    // 0xD83D 0xDE00 is a surrogate pair and becomes one four-byte UTF-8 character. The lone 0xD800
    // has no partner and becomes EF BF BD, the replacement character.
    const WCHAR wide[] = {'a', 0xE9, 0xD83D, 0xDE00, 0xD800, 'z', 0};
    EXPECT_STREQ(CString(wide), "a\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDz");
    // The count is in UTF-16 units: two units give three bytes of UTF-8.
    EXPECT_STREQ(CString(wide, 2), "a\xC3\xA9");
    EXPECT_STREQ(CString('-', 3), "---");
    EXPECT_STREQ(CString('-', 0), "");
    EXPECT_STREQ(CString("abcdef", 3), "abc");
    EXPECT_STREQ(CString(static_cast<LPCSTR>(nullptr)), "");
    const unsigned char bytes[] = {'o', 'k', 0};
    EXPECT_STREQ(CString(bytes), "ok");
    CString w;
    w = wide;
    // One byte for a, two for 0xE9, four for the pair, three for the replacement and one for z.
    EXPECT_EQ(w.GetLength(), 11);
}

TEST(CString, ConcatenationForms)
{
    CString a("ab");
    EXPECT_STREQ(a + CString("cd"), "abcd");
    EXPECT_STREQ(a + 'c', "abc");
    EXPECT_STREQ('c' + a, "cab");
    EXPECT_STREQ(a + "x", "abx");
    EXPECT_STREQ("x" + a, "xab");
    a += a; // source inside the buffer that grows
    EXPECT_STREQ(a, "abab");
    // The source "bab" lies inside the string's own buffer, so it must be copied before that
    // buffer can be let go.
    a += static_cast<LPCTSTR>(a) + 1;
    EXPECT_STREQ(a, "ababbab");
}

TEST(CString, Comparisons)
{
    CString abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc != CString("abd"));
    EXPECT_TRUE(abc < "abd");
    EXPECT_TRUE("abd" > abc);
    EXPECT_TRUE(abc <= abc);
    EXPECT_TRUE(abc >= "ab");
    // The result is reduced to -1, 0 or 1; the difference between the bytes does not come through.
    EXPECT_EQ(abc.Compare("ABC"), 1);
    EXPECT_EQ(abc.CompareNoCase("ABC"), 0);
    EXPECT_EQ(abc.CompareNoCase("ABD"), -1);
    EXPECT_EQ(abc.CollateNoCase("ABC"), 0);
    EXPECT_EQ(CString("\xC3\xA9").Compare("z"), 1); // bytes compare unsigned
}

// Only ASCII letters fold, and they fold before bytes are ordered.
TEST(CString, CompareNoCaseFoldsAsciiLettersOnly)
{
    // "[" against "A" shows the direction of folding: A folds to 0x61 and sorts after 0x5B, while
    // unfolded 0x41 would sort before it. The accented pair differs in its second byte, A9 against
    // 89, and stays different. A null argument compares like an empty text.
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"abc", "ABC", 0},   {"Abc", "abD", -1},          {"a", "B", -1},
        {"B", "a", 1},       {"[", "A", -1},              {"ab", "abc", -1},
        {"abc", "AB", 1},    {"", "", 0},                 {"\xC3\xA9", "\xC3\x89", 1},
        {"\xC3\xA9", "Z", 1}, {"\xC3\xA9x", "\xC3\xA9X", 0}, {"abc", nullptr, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.order) << c.a << " / " << (c.b ? c.b : "null");
}

TEST(CString, Extraction)
{
    struct Case {
        CString got;
        const char* want;
    };
    CString s("kestrova");
    // Positions and counts are clamped to the text: Mid(-1, 2) starts at 0, Mid(6, 99) stops at
    // the end, and Mid(99) is empty. SpanExcluding stops at the r at index 4.
    const Case cases[] = {
        {s.Mid(2, 3), "str"}, {s.Mid(5), "ova"},    {s.Mid(-1, 2), "ke"}, {s.Mid(6, 99), "va"},
        {s.Mid(99), ""},      {s.Left(3), "kes"},   {s.Left(-2), ""},     {s.Left(99), "kestrova"},
        {s.Right(3), "ova"},  {s.Right(99), "kestrova"},
        {s.SpanIncluding("ske"), "kes"},          {s.SpanExcluding("rv"), "kest"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got, c.want);
    EXPECT_EQ(static_cast<LPCTSTR>(s.Left(99)), static_cast<LPCTSTR>(s)); // whole text shares
}

TEST(CString, Searching)
{
    CString s("banana");
    EXPECT_EQ(s.Find('n'), 2);
    EXPECT_EQ(s.Find('n', 3), 4);
    EXPECT_EQ(s.Find('n', 6), -1);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find("ana"), 1);
    // A search may begin inside an earlier match: the "ana" at 3 overlaps the one at 1.
    EXPECT_EQ(s.Find("ana", 2), 3);
    EXPECT_EQ(s.Find("ana", 9), -1);
    // An empty text is found at the start position itself, even when that is the end of the
    // string.
    EXPECT_EQ(s.Find("", 6), 6);
    EXPECT_EQ(s.ReverseFind('a'), 5);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    EXPECT_EQ(s.FindOneOf("xyn"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

TEST(CString, Editing)
{
    struct Case {
        const char* name;
        const char* start;
        int (*edit)(CString&);
        const char* want;
        int result;
    };
    // Replace and Remove return the number of changes, Insert and Delete the new length; edits
    // without a result return 0 here. Replace goes on after the text it has put in, so "aa" with a
    // replaced by aa gives "aaaa" and ends. Insert clamps its index, so 9 appends and -3 prepends,
    // and SetAt past the end changes nothing. Case changes touch ASCII only, and reversing keeps
    // the bytes of one UTF-8 character in order.
    const Case cases[] = {
        {"replace grows", "a-b-c", [](CString& s) { return s.Replace("-", "--"); }, "a--b--c", 2},
        {"replace with text holding old", "aa", [](CString& s) { return s.Replace("a", "aa"); }, "aaaa", 2},
        {"replace shrinks", "xxxx", [](CString& s) { return s.Replace("xx", "y"); }, "yy", 2},
        {"replace by nothing", "a.b.", [](CString& s) { return s.Replace(".", nullptr); }, "ab", 2},
        {"replace empty old", "abc", [](CString& s) { return s.Replace("", "x"); }, "abc", 0},
        {"replace char", "a.b.", [](CString& s) { return s.Replace('.', ','); }, "a,b,", 2},
        {"remove", "a.b.", [](CString& s) { return s.Remove('.'); }, "ab", 2},
        {"insert char", "ac", [](CString& s) { return s.Insert(1, 'b'); }, "abc", 3},
        {"insert past end", "ab", [](CString& s) { return s.Insert(9, "cd"); }, "abcd", 4},
        {"insert before start", "ab", [](CString& s) { return s.Insert(-3, "x"); }, "xab", 3},
        {"delete", "abcdef", [](CString& s) { return s.Delete(1, 2); }, "adef", 4},
        {"delete past end", "abcdef", [](CString& s) { return s.Delete(4, 9); }, "abcd", 4},
        {"delete nothing", "abc", [](CString& s) { return s.Delete(3); }, "abc", 3},
        {"trim right", " a b \t\n", [](CString& s) { s.TrimRight(); return 0; }, " a b", 0},
        {"trim left", " \t a b ", [](CString& s) { s.TrimLeft(); return 0; }, "a b ", 0},
        {"trim char", "xxaxx", [](CString& s) { s.TrimLeft('x'); s.TrimRight('x'); return 0; }, "a", 0},
        {"trim set", "-+a+-", [](CString& s) { s.TrimLeft("+-"); s.TrimRight("+-"); return 0; }, "a", 0},
        {"upper", "ab\xC3\xA9z", [](CString& s) { s.MakeUpper(); return 0; }, "AB\xC3\xA9Z", 0},
        {"lower", "AB\xC3\x89Z", [](CString& s) { s.MakeLower(); return 0; }, "ab\xC3\x89z", 0},
        {"reverse keeps characters", "a\xC3\xA9z", [](CString& s) { s.MakeReverse(); return 0; }, "z\xC3\xA9" "a", 0},
        {"set at", "abc", [](CString& s) { s.SetAt(1, 'X'); s.SetAt(7, 'Y'); return 0; }, "aXc", 0},
    };
    for (const Case& c : cases) {
        CString s(c.start);
        // Shares the buffer with s, so each edit runs on a shared string and has to leave it
        // before writing.
        CString keep(s);
        EXPECT_EQ(c.edit(s), c.result) << c.name;
        EXPECT_STREQ(s, c.want) << c.name;
        EXPECT_STREQ(keep, c.start) << c.name << ": a shared copy changed";
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.want))) << c.name;
    }
}

TEST(CString, FormatGrowsToAnyLength)
{
    CString s;
    std::string big(5000, 'q');
    s.Format("%s|%d|%.2f", big.c_str(), -42, 1.5);
    // The 9 is the tail "|-42|1.50".
    EXPECT_EQ(s.GetLength(), 5000 + 9);
    EXPECT_STREQ(static_cast<LPCTSTR>(s) + 5000, "|-42|1.50");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

// A text appended to itself, or while a copy shares it, within the room of
// its block or past it, at lengths about every block size.
TEST(CString, AppendsInAndPastABlocksRoomKeepTheTextAndItsCopies)
{
    // Steps of 3 up to 300 and of 29 after that keep the run short while still passing the block
    // sizes closely at small lengths.
    for (int n = 1; n <= 4300; n += n < 300 ? 3 : 29) {
        const std::string start(n, 'a');
        CString s(start.c_str());
        CString copy(s);
        // The source is the string itself and copy holds the same buffer, so the old text must
        // stay readable until the doubled text has been built.
        s += s;
        s += 'b';
        s += "cd";
        const std::string expected = start + start + "bcd";
        EXPECT_EQ(s.GetLength(), static_cast<int>(expected.size()));
        EXPECT_STREQ(s, expected.c_str());
        EXPECT_STREQ(copy, start.c_str());
        // Giving back the spare room may move the text to another block; the content must not
        // change. The assignment after it then puts a shorter text in.
        s.FreeExtra();
        EXPECT_STREQ(s, expected.c_str());
        s = start.c_str();
        EXPECT_STREQ(s, start.c_str());
    }
}

TEST(CString, DirectBufferAccess)
{
    CString s("ab");
    CString shared(s);
    // The buffer is shared at this point, so GetBuffer has to give s its own before handing out a
    // writable pointer. Room for 10 characters includes the terminator on top, which strcpy writes
    // as the eleventh byte.
    LPTSTR p = s.GetBuffer(10);
    std::strcpy(p, "abcdefghij");
    // Without an argument the length is measured up to the terminator, so the text must be
    // terminated by then.
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "abcdefghij");
    EXPECT_STREQ(shared, "ab");

    // Asking for 0 does not shorten the text: the old content stays in place, and ReleaseBuffer(3)
    // then cuts it to "abc".
    p = s.GetBuffer(0);
    s.ReleaseBuffer(3);
    EXPECT_STREQ(s, "abc");
    s.FreeExtra();
    EXPECT_STREQ(s, "abc");

    // Sets the length at once, so memcpy needs to bring no terminator and no ReleaseBuffer
    // follows.
    p = s.GetBufferSetLength(5);
    std::memcpy(p, "12345", 5);
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_STREQ(s, "12345");

    CString e;
    // Even for an empty string and a request of 0, the place of the terminator may be written.
    e.GetBuffer(0)[0] = '\0';
    e.ReleaseBuffer();
    EXPECT_TRUE(e.IsEmpty());
}

// A buffer may take the block another string gave back, with room past the
// asked length: a ReleaseBuffer past the asked length finds zeros there,
// never the other string's bytes.
TEST(CString, RoomPastTheAskedBufferHoldsNoOtherStringsBytes)
{
    for (int asked = 1; asked <= 4200; asked += asked < 200 ? 1 : 37) {
        { CString(std::string(asked + 40, 'x').c_str()); }
        CString s;
        // The string of x's made just before has been freed, so its block is the likely one to
        // come back here.
        s.GetBuffer(asked);
        s.ReleaseBuffer(asked + 40);
        // Runs to the length the string reports, so it checks exactly the part past the request
        // that s now shows as text.
        for (int k = asked; k < s.GetLength(); ++k)
            ASSERT_NE(s[k], 'x') << "asked " << asked << ", byte " << k;
    }
}

} // namespace
