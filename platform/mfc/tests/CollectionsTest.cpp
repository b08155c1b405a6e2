/*
 * Checks the array, list, map and template collections by what can be observed from outside:
 * element order, counts, lookups and the exact bytes they serialize to. The byte checks go through
 * StoreObject, which writes an object into a memory file and returns the contents, and LoadObject,
 * which reads such bytes into a second object for comparison. The tests share no state, so they
 * can run in any order. Collections of pointers do not own what they point to, so objects made by
 * a test or by a load are deleted by hand.
 */
#include <mfc/afx.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Calls Serialize directly instead of writing the object through the archive, so the bytes hold
// only the contents, with no class record for the outer object.
Bytes StoreObject(CObject& ob)
{
    CMemFile file;
    {
        // The archive buffers its output and flushes it when destroyed, so its scope has to end
        // before the file is measured and read.
        CArchive ar(&file, CArchive::store);
        ob.Serialize(ar);
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The by-value parameter gives the file a writable buffer that outlives both the file and the
// archive; CMemFile works directly on the memory it is given.
void LoadObject(Bytes bytes, CObject& ob)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ob.Serialize(ar);
}

// Ends each element with a bar, so empty strings stay visible: "a", "" and "f" give a||f|.
std::string Join(const CStringArray& a)
{
    std::string out;
    for (int i = 0; i < a.GetSize(); ++i)
        out += std::string(a[i]) + "|";
    return out;
}

TEST(Arrays, GrowInsertRemove)
{
    CStringArray a;
    EXPECT_EQ(a.Add("b"), 0);
    a.Add(CString("d"));
    a.InsertAt(0, "a");
    a.InsertAt(2, "c", 2);
    EXPECT_EQ(Join(a), "a|b|c|c|d|");
    a.RemoveAt(2);
    a.RemoveAt(3, 9); // a count past the end stops at the end
    EXPECT_EQ(Join(a), "a|b|c|");
    // Index 5 lies past the three elements, so the array grows to six, and indexes 3 and 4 hold
    // empty strings.
    a.SetAtGrow(5, "f");
    EXPECT_EQ(Join(a), "a|b|c|||f|");
    EXPECT_EQ(a.GetUpperBound(), 5);
    a.SetSize(2);
    EXPECT_EQ(Join(a), "a|b|");

    // Elements taken from the array itself survive its reallocation.
    for (int i = 0; i < 20; ++i)
        a.Add(a[0]);
    // The array has 22 elements here, 2 kept and 20 added. The argument refers to storage inside
    // the array, so its text must be secured before the insert shifts or reallocates the elements.
    a.InsertAt(1, a[a.GetUpperBound()]);
    EXPECT_STREQ(a[1], "a");
    EXPECT_EQ(a.GetSize(), 23);

    CStringArray other;
    other.Add("x");
    // The source grows while it is being appended, so only the element present at the start may be
    // copied.
    other.Append(other);
    EXPECT_EQ(Join(other), "x|x|");
    a.Copy(other);
    a.InsertAt(1, &other);
    EXPECT_EQ(Join(a), "x|x|x|x|");
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

// Arrays of every size up to past the largest kept block, filled on one
// thread and let go on another that keeps blocks, then filled again there
// from the blocks it keeps: each holds what was put in it.
TEST(Arrays, BlocksOfEverySizeHoldTheirElementsAcrossThreads)
{
    const int largest = 1100; // 4-byte elements: past the 4096-byte blocks
    std::vector<CDWordArray> arrays(largest + 1);
    auto fill = [&] {
        for (int size = 0; size <= largest; ++size) {
            arrays[size].SetSize(size);
            // At the same index, arrays of neighbouring sizes differ by 7 (size 10 starts at 70,
            // size 11 at 77), so two arrays given the same block would show up as wrong elements.
            for (int i = 0; i < size; ++i)
                arrays[size][i] = static_cast<DWORD>(size * 7 + i);
        }
    };
    // The join completes this thread's writes before the next thread touches the arrays, so they
    // need no lock.
    std::thread(fill).join();
    std::thread([&] {
        CDWordArray().SetSize(1); // the thread's kept lists now exist
        // Goes from the largest array to the smallest, so the smallest blocks are the last given
        // back before fill asks for memory again.
        for (auto array = arrays.rbegin(); array != arrays.rend(); ++array)
            array->RemoveAll();
        fill();
    }).join();
    // The check waits until all arrays are filled, so an array overwritten by a later one is
    // caught too.
    for (int size = 0; size <= largest; ++size) {
        ASSERT_EQ(arrays[size].GetSize(), size);
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(arrays[size][i], static_cast<DWORD>(size * 7 + i));
    }
}

// At these sizes a stored array is a two-byte little-endian count followed by its elements. A
// string is a length byte and its characters, so "ab" is 2, 'a', 'b' and the empty string is a
// lone 0.
TEST(Arrays, StoredForms)
{
    CByteArray bytes;
    bytes.Add(1);
    bytes.Add(2);
    CWordArray words;
    words.Add(0x1234);
    CDWordArray dwords;
    dwords.Add(0x01020304);
    CStringArray strings;
    strings.Add("ab");
    strings.Add("");

    struct Case {
        const char* name;
        CObject& stored;
        Bytes want;
        std::function<bool(CObject&)> same; // compares a loaded copy
        std::function<CObject*()> make;
    };
    Case cases[] = {
        {"bytes", bytes, {2, 0, 1, 2}, [](CObject& o) { auto& a = static_cast<CByteArray&>(o); return a.GetSize() == 2 && a[1] == 2; },
         [] { return new CByteArray; }},
        {"words", words, {1, 0, 0x34, 0x12}, [](CObject& o) { return static_cast<CWordArray&>(o)[0] == 0x1234; },
         [] { return new CWordArray; }},
        {"dwords", dwords, {1, 0, 4, 3, 2, 1}, [](CObject& o) { return static_cast<CDWordArray&>(o)[0] == 0x01020304u; },
         [] { return new CDWordArray; }},
        {"strings", strings, {2, 0, 2, 'a', 'b', 0}, [](CObject& o) { return Join(static_cast<CStringArray&>(o)) == "ab||"; },
         [] { return new CStringArray; }},
    };
    for (Case& c : cases) {
        Bytes got = StoreObject(c.stored);
        EXPECT_EQ(got, c.want) << c.name;
        CObject* loaded = c.make();
        // Loads the bytes that were really produced, not the expected ones, so the round trip is
        // still tested when the layout check above has failed.
        LoadObject(got, *loaded);
        EXPECT_TRUE(c.same(*loaded)) << c.name;
        delete loaded;
    }
}

TEST(Arrays, ObjectArrayStoresObjectsAndACorruptCountThrows)
{
    CObArray a;
    CStringArray* inner = new CStringArray;
    inner->Add("in");
    a.Add(inner);
    // The repeated pointer and the null after it cover the three ways an element is written: in
    // full, as a reference to an earlier object, and as null.
    a.Add(inner);
    a.Add(nullptr);
    Bytes got = StoreObject(a);
    // After the count of 3, 0xFFFF announces a class not seen before; its schema 0 and the name
    // length 12 follow, two bytes each.
    Bytes want = {3, 0, 0xFF, 0xFF, 0, 0, 12, 0};
    std::string name = "CStringArray";
    want.insert(want.end(), name.begin(), name.end());
    // First the inner array: a count of 1 and a string of length 2. The following 2 refers back to
    // that object, because the class took index 1 and the object index 2. The last two bytes are
    // the null pointer.
    Bytes rest = {1, 0, 2, 'i', 'n', 2, 0, 0, 0};
    want.insert(want.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, want);
    delete inner;

    CObArray back;
    LoadObject(got, back);
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[0], back[1]);
    EXPECT_EQ(back[2], nullptr);
    EXPECT_STREQ(static_cast<CStringArray*>(back[0])->GetAt(0), "in");
    // Elements 0 and 1 are the same loaded object, so one delete frees it.
    delete back[0];

    // A count of 0xFFFFFFFF in a four-byte file: end of file, nothing kept.
    CDWordArray huge;
    try {
        // The leading 0xFFFF says that a four-byte count follows, here 0xFFFFFFFF. The two bytes
        // left cannot fill even one DWORD.
        LoadObject({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, huge);
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // MFC exceptions are caught by pointer and released with Delete, which knows whether the
        // object has to be freed.
        e->Delete();
    }
    EXPECT_EQ(huge.GetSize(), 0);
}

TEST(Lists, PositionsWalkBothWays)
{
    CStringList list;
    list.AddTail("b");
    list.AddHead("a");
    // The position stays valid while neighbours are inserted around it, so it serves as the anchor
    // for the inserts and finds below.
    POSITION c = list.AddTail("c");
    list.InsertBefore(c, "b2");
    list.InsertAfter(c, "d");
    // With a null position the element goes to the tail.
    list.InsertAfter(nullptr, "e");

    std::string forward, backward;
    // GetNext returns the element at pos and then moves pos on; pos is null after the last
    // element, which ends the loop.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        forward += list.GetNext(pos);
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        backward += list.GetPrev(pos);
    EXPECT_EQ(forward, "abb2cde");
    EXPECT_EQ(backward, "edcb2ba");

    EXPECT_EQ(list.Find("c"), c);
    // The search begins after the given position, and c occurs only once.
    EXPECT_EQ(list.Find("c", c), nullptr);
    EXPECT_EQ(list.Find("zz"), nullptr);
    EXPECT_STREQ(list.GetAt(list.FindIndex(2)), "b2");
    EXPECT_EQ(list.FindIndex(7), nullptr);

    list.RemoveAt(c);
    EXPECT_STREQ(list.RemoveHead(), "a");
    EXPECT_STREQ(list.RemoveTail(), "e");
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetHead(), "b");
    EXPECT_STREQ(list.GetTail(), "d");

    list.AddTail(&list); // a list appended to itself doubles once
    EXPECT_EQ(list.GetCount(), 6);
    CStringList front;
    front.AddTail("x");
    front.AddTail("y");
    list.AddHead(&front);
    EXPECT_STREQ(list.GetAt(list.FindIndex(1)), "y");

    Bytes got = StoreObject(front);
    EXPECT_EQ(got, (Bytes{2, 0, 1, 'x', 1, 'y'}));
    CStringList back;
    LoadObject(got, back);
    EXPECT_STREQ(back.GetTail(), "y");
}

TEST(Maps, IterationFollowsTheHashBuckets)
{
    // With 17 buckets: "a" (97) -> 12, "b" -> 13, "r" (114) -> 12 again, newest first.
    CMapStringToString map;
    map.SetAt("b", "2");
    map.SetAt("a", "1");
    map.SetAt("r", "3");
    // The key exists, so only its value changes: the count stays 3 and the entry keeps its place
    // behind r.
    map["a"] = "one";
    EXPECT_EQ(map.GetCount(), 3);

    std::string order;
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        CString key, value;
        map.GetNextAssoc(pos, key, value);
        order += std::string(key) + "=" + std::string(value) + ";";
    }
    EXPECT_EQ(order, "r=3;a=one;b=2;");

    CString value;
    EXPECT_TRUE(map.Lookup("b", value));
    EXPECT_STREQ(value, "2");
    EXPECT_FALSE(map.Lookup("zz", value));
    EXPECT_TRUE(map.RemoveKey("a"));
    EXPECT_FALSE(map.RemoveKey("a"));

    Bytes got = StoreObject(map);
    EXPECT_EQ(got, (Bytes{2, 0, 1, 'r', 1, '3', 1, 'b', 1, '2'}));
    CMapStringToString back;
    LoadObject(got, back);
    EXPECT_TRUE(back.Lookup("r", value));
    EXPECT_STREQ(value, "3");

    // Bytes above 0x7F count as negative characters in the hash.
    EXPECT_EQ(map.HashKey("\xE9"), static_cast<UINT>(-23));
    EXPECT_EQ(map.GetStartPosition() != nullptr, true);
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(Maps, PointerWordAndObjectMaps)
{
    int x = 0, y = 0;
    CMapPtrToPtr ptrs;
    ptrs[&x] = &y;
    void* found = nullptr;
    EXPECT_TRUE(ptrs.Lookup(&x, found));
    EXPECT_EQ(found, &y);

    CMapWordToPtr words;
    // The table size has to be set while the map is empty. Seven keys, 0 to 96 in steps of 16,
    // then share five buckets, and the table does not grow with them.
    words.InitHashTable(5);
    for (WORD w = 0; w < 100; w += 16)
        words.SetAt(w, &x);
    EXPECT_EQ(words.GetCount(), 7);
    EXPECT_EQ(words.GetHashTableSize(), 5u);

    CMapStringToOb obs;
    CStringArray* shared = new CStringArray;
    obs.SetAt("k1", shared);
    obs.SetAt("k2", shared);
    CMapStringToOb back;
    LoadObject(StoreObject(obs), back);
    CObject *p1 = nullptr, *p2 = nullptr;
    ASSERT_TRUE(back.Lookup("k1", p1));
    ASSERT_TRUE(back.Lookup("k2", p2));
    EXPECT_EQ(p1, p2); // one object stored once, referred to twice
    EXPECT_TRUE(p1->IsKindOf(RUNTIME_CLASS(CStringArray)));
    // One delete covers both keys, since p1 and p2 are equal; shared is the original and is freed
    // separately.
    delete p1;
    delete shared;
}

// Two ints without padding, so the raw bytes of an element are just x and then y.
struct Point {
    int x, y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

TEST(Templates, ArrayListAndMapOfValues)
{
    CArray<Point, const Point&> points;
    points.Add({1, 2});
    points.Add({3, 4});
    Bytes got = StoreObject(points);
    EXPECT_EQ(got, (Bytes{2, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
    CArray<Point, const Point&> back;
    LoadObject(got, back);
    EXPECT_TRUE(back[1] == (Point{3, 4}));

    CArray<CString, const CString&> texts;
    texts.Add("t");
    // Strings are written as length and characters, not as the raw memory of the CString, which
    // would be a pointer of no use to a reader.
    EXPECT_EQ(StoreObject(texts), (Bytes{1, 0, 1, 't'}));

    CList<int, int> ints;
    ints.AddTail(5);
    ints.AddTail(6);
    POSITION six = ints.Find(6);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(ints.GetAt(six), 6);
    EXPECT_EQ(StoreObject(ints), (Bytes{2, 0, 5, 0, 0, 0, 6, 0, 0, 0}));

    CMap<int, int, CString, const CString&> names;
    names[16] = "sixteen";
    names.SetAt(1, "one");
    CString name;
    EXPECT_TRUE(names.Lookup(16, name));
    EXPECT_STREQ(name, "sixteen");
    CMap<int, int, CString, const CString&> namesBack;
    LoadObject(StoreObject(names), namesBack);
    EXPECT_TRUE(namesBack.Lookup(1, name));
    EXPECT_STREQ(name, "one");

    // Keys are kept as CString but passed as LPCTSTR, so hashing and comparison must use the
    // characters, not the pointer value.
    CMap<CString, LPCTSTR, int, int> byText;
    byText["k"] = 3;
    int n = 0;
    EXPECT_TRUE(byText.Lookup("k", n));
    EXPECT_EQ(n, 3);
}

TEST(Templates, TypedPointerCollections)
{
    CStringArray s1, s2;
    CTypedPtrArray<CObArray, CStringArray*> arrays;
    arrays.Add(&s1);
    arrays.Add(&s2);
    CStringArray* second = arrays[1];
    EXPECT_EQ(second, &s2);
    // ElementAt returns a reference to the slot itself, so the assignment replaces the stored
    // pointer.
    arrays.ElementAt(0) = &s2;
    EXPECT_EQ(arrays.GetAt(0), &s2);

    CTypedPtrList<CPtrList, int*> list;
    int a = 1, b = 2;
    list.AddTail(&a);
    list.AddTail(&b);
    POSITION pos = list.GetHeadPosition();
    int* first = list.GetNext(pos);
    EXPECT_EQ(first, &a);
    EXPECT_EQ(list.GetNext(pos), &b);
    EXPECT_EQ(list.RemoveHead(), &a);

    CTypedPtrMap<CMapStringToPtr, CString, int*> map;
    map.SetAt("a", &a);
    int* found = nullptr;
    EXPECT_TRUE(map.Lookup("a", found));
    EXPECT_EQ(found, &a);
    POSITION mpos = map.GetStartPosition();
    CString key;
    map.GetNextAssoc(mpos, key, found);
    EXPECT_STREQ(key, "a");
    EXPECT_EQ(mpos, nullptr);
}

} // namespace
