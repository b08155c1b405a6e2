/*
 * Pins the byte format CArchive writes and checks that the same bytes load back. Store runs a
 * writer against a memory file and returns the bytes, Load runs a reader over given bytes, and
 * ArchiveCause turns a thrown archive exception into a number to compare. Expected bytes are
 * spelled out by hand, so a layout change fails even when writing and reading still agree with
 * each other. Part and Label are the serializable classes behind the object stream tests.
 */
#include "TempDir.h"

#include <mfc/afx.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The inner scope matters: the archive buffers its output, and only its destruction
        // guarantees that everything has reached the file before the length is taken.
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    file.SeekToBegin();
    Bytes bytes(file.GetLength());
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Loads from a copy of bytes; the archive is closed before returning.
void Load(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    // The memory file works directly on the vector's storage, so bytes must outlive it. Declaring
    // file before ar makes the archive go first, while its file still exists.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// MFC throws exceptions by pointer and the catcher frees them with Delete, so the cause is copied
// out first. The result -1 means nothing was thrown; exceptions of other types pass through to the
// caller.
int ArchiveCause(const std::function<void()>& action)
{
    try {
        action();
    } catch (CArchiveException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(Archive, ScalarsAreLittleEndian)
{
    Bytes got = Store([](CArchive& ar) {
        ar << BYTE(0x12) << WORD(0x3456) << LONG(-2) << DWORD(0x89ABCDEF) << short(-1) << int(7) << char('A')
           << true << 1.0f << -2.0 << long(-3) << static_cast<unsigned long>(5);
    });
    // LONG(-2) is FE FF FF FF, 1.0f (0x3F800000) ends in 80 3F, and -2.0 is seven zero bytes and
    // C0. The long values take four bytes in the stream, whatever the size of long on the
    // platform.
    Bytes want = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFF, 0xFF, 0x07, 0, 0, 0,
                  'A',  0x01, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFD, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0};
    EXPECT_EQ(got, want);

    Load(want, [](CArchive& ar) {
        BYTE b;
        WORD w;
        LONG l;
        DWORD dw;
        short s;
        int i;
        char c;
        bool flag;
        float f;
        double d;
        long lg;
        unsigned long ul;
        ar >> b >> w >> l >> dw >> s >> i >> c >> flag >> f >> d >> lg >> ul;
        EXPECT_EQ(b, 0x12);
        EXPECT_EQ(w, 0x3456);
        EXPECT_EQ(l, -2);
        EXPECT_EQ(dw, 0x89ABCDEFu);
        EXPECT_EQ(s, -1);
        EXPECT_EQ(i, 7);
        EXPECT_EQ(c, 'A');
        EXPECT_TRUE(flag);
        EXPECT_EQ(f, 1.0f);
        EXPECT_EQ(d, -2.0);
        EXPECT_EQ(lg, -3);
        EXPECT_EQ(ul, 5u);
    });
}

TEST(Archive, StringLengthPrefixes)
{
    struct Case {
        int length;
        Bytes prefix;
    };
    // Lengths up to 254 take one byte. From 255 on, FF announces a 16-bit length, so 300 (0x012C)
    // is FF 2C 01. From 0xFFFE on, FF FF FF announces a 32-bit length, so 70000 (0x11170) ends in
    // 70 11 01 00. 0xFFFE cannot use the 16-bit form because FF FE FF marks a wide string.
    const Case cases[] = {
        {0, {0x00}},
        {3, {0x03}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        CString text('x', c.length);
        Bytes got = Store([&](CArchive& ar) { ar << text; });
        EXPECT_EQ(got, Concat({c.prefix, Bytes(c.length, 'x')})) << c.length;
        Load(got, [&](CArchive& ar) {
            // Starts with text in it, to show that loading replaces the old content, also when the
            // stored string is empty.
            CString back("old");
            ar >> back;
            EXPECT_EQ(back.GetLength(), c.length);
            EXPECT_TRUE(back == text);
        });
    }
    EXPECT_EQ(Store([](CArchive& ar) { ar << "ab"; }), (Bytes{2, 'a', 'b'}));
}

TEST(Archive, ReadsUtf16StringsMarkedWide)
{
    // After the marker FF FE FF comes a normal length prefix that counts UTF-16 units, not bytes:
    // 2 units in 4 bytes. The unit 0x00E9 turns into the two UTF-8 bytes C3 A9.
    Bytes wide = {0xFF, 0xFE, 0xFF, 0x02, 'h', 0x00, 0xE9, 0x00};
    Load(wide, [](CArchive& ar) {
        CString s;
        ar >> s;
        EXPECT_STREQ(s, "h\xC3\xA9");
    });
}

TEST(Archive, CutShortOrMisusedArchivesThrow)
{
    // A string claiming 4 GB in a file of a few bytes: end of file, no huge allocation.
    EXPECT_EQ(ArchiveCause([] {
                  Load({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, [](CArchive& ar) {
                      CString s;
                      ar >> s;
                  });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([] { Load({0x01}, [](CArchive& ar) { DWORD d; ar >> d; }); }), CArchiveException::endOfFile);
    // The causes name what the archive is: a loading archive is read-only, so storing to it gives
    // readOnly, and loading from a storing one gives writeOnly.
    EXPECT_EQ(ArchiveCause([] { Load({0x01}, [](CArchive& ar) { ar << BYTE(1); }); }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([] { Store([](CArchive& ar) { BYTE b; ar >> b; }); }), CArchiveException::writeOnly);
    EXPECT_EQ(ArchiveCause([] { Store([](CArchive& ar) { ar.Close(); ar << WORD(1); }); }), CArchiveException::generic);
}

// Object stream fixtures.
class Part : public CObject {
    DECLARE_SERIAL(Part)
public:
    Part() = default;
    explicit Part(WORD id) : m_id(id) {}
    // Deleting a loaded root frees the whole chain below it. A child set by hand must therefore
    // come from new and have one parent only.
    ~Part() override { delete m_pChild; }
    WORD m_id = 0;
    Part* m_pChild = nullptr; // owned
    void Serialize(CArchive& ar) override
    {
        // The stored form is the two-byte id and then the child as an object record, which for a
        // null child is the two bytes 00 00. Both branches must keep this order.
        if (ar.IsStoring()) {
            ar << m_id << m_pChild;
        } else {
            ar >> m_id >> m_pChild;
        }
    }
};
// Without VERSIONABLE_SCHEMA, loading insists on schema 1 exactly; the "other schema" case below
// relies on that.
IMPLEMENT_SERIAL(Part, CObject, 1)

class Label : public CObject {
    DECLARE_SERIAL(Label)
public:
    CString m_text;
    UINT m_loadedSchema = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_text;
        } else {
            // The archive hands the schema out once per read and answers -1 after that, so it is
            // kept in a member for the tests to look at.
            m_loadedSchema = ar.GetObjectSchema();
            ar >> m_text;
        }
    }
};
// VERSIONABLE_SCHEMA lets a record with a schema other than 3 load and leaves it to Serialize to
// look at the number.
IMPLEMENT_SERIAL(Label, CObject, VERSIONABLE_SCHEMA | 3)

const Bytes kPartClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}, Text("Part")});

TEST(Archive, ObjectsWithClassRecordsAndBackReferences)
{
    Part a(0xA), b(0xB);
    Label label;
    label.m_text = "x";
    // The first object of a class brings a class record: tag FFFF, schema, name length and the
    // name without terminator. Later objects of that class write 0x8000 plus the class index, so
    // class 1 is 01 80. An object already written is just its index, so a again is 02 00.
    Bytes got = Store([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr) << &label << &b; });
    // Indexes: 1 class Part, 2 object a, 3 object b, 4 class Label, 5 label.
    Bytes want = Concat({kPartClass, {0x0A, 0x00, 0x00, 0x00},        // a, no child
                         {0x01, 0x80, 0x0B, 0x00, 0x00, 0x00},          // class 1 again, b
                         {0x02, 0x00},                                  // a again
                         {0x00, 0x00},                                  // null
                         {0xFF, 0xFF, 0x03, 0x00, 0x05, 0x00}, Text("Label"), {0x01, 'x'},
                         {0x03, 0x00}});                                // b again
    EXPECT_EQ(got, want);

    Load(want, [](CArchive& ar) {
        CObject *p1, *p2, *p3, *p4, *p5, *p6;
        ar >> p1 >> p2 >> p3 >> p4 >> p5 >> p6;
        ASSERT_TRUE(p1->IsKindOf(RUNTIME_CLASS(Part)));
        EXPECT_EQ(static_cast<Part*>(p1)->m_id, 0xA);
        EXPECT_EQ(static_cast<Part*>(p2)->m_id, 0xB);
        EXPECT_EQ(p3, p1);
        EXPECT_EQ(p4, nullptr);
        ASSERT_TRUE(p5->IsKindOf(RUNTIME_CLASS(Label)));
        EXPECT_STREQ(static_cast<Label*>(p5)->m_text, "x");
        EXPECT_EQ(static_cast<Label*>(p5)->m_loadedSchema, 3u);
        EXPECT_EQ(p6, p2);
        // p3 and p6 are the same objects as p1 and p2, so three deletes free everything that was
        // loaded.
        delete p1;
        delete p2;
        delete p5;
    });
}

TEST(Archive, NestedObjectsShareTheIndexTable)
{
    Part root(1);
    // Allocated with new because the destructor of root deletes it, although root itself lives on
    // the stack.
    root.m_pChild = new Part(2);
    Bytes got = Store([&](CArchive& ar) { ar << &root; });
    // The child's record lies inside the root's, straight after the root's id, and already refers
    // back to the class record the root has just written.
    EXPECT_EQ(got, Concat({kPartClass, {0x01, 0x00}, {0x01, 0x80, 0x02, 0x00, 0x00, 0x00}}));
    Load(got, [](CArchive& ar) {
        Part* p = nullptr;
        ar >> p; // the typed operator of the class
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->m_pChild, nullptr);
        EXPECT_EQ(p->m_pChild->m_id, 2);
        delete p;
    });
}

TEST(Archive, VersionableSchemaReportsTheStoredOne)
{
    // Stored under schema 7; the second object refers to class record 1.
    Bytes stored = Concat({{0xFF, 0xFF, 0x07, 0x00, 0x05, 0x00}, Text("Label"), {0x00}, {0x01, 0x80, 0x01, 'y'}});
    Load(stored, [](CArchive& ar) {
        CObject *p1, *p2;
        ar >> p1 >> p2;
        EXPECT_EQ(static_cast<Label*>(p1)->m_loadedSchema, 7u);
        // The second record carries no schema of its own, only 01 80 and its text, so this 7 has
        // to come from what the archive remembered with class record 1.
        EXPECT_EQ(static_cast<Label*>(p2)->m_loadedSchema, 7u);
        EXPECT_STREQ(static_cast<Label*>(p2)->m_text, "y");
        delete p1;
        delete p2;
    });
}

TEST(Archive, BadObjectStreamsThrowTheirCause)
{
    // Each stream is expected to throw. Should one load after all, the object is deleted and the
    // cause comes out as -1, so the case fails without a leak.
    auto readOne = [](Bytes bytes, const CRuntimeClass* requested = nullptr) {
        return ArchiveCause([&] {
            Load(bytes, [&](CArchive& ar) { delete ar.ReadObject(requested); });
        });
    };
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
    };
    // The two reference cases start with an empty table, so index 5 and class index 3 (0x8003)
    // point at nothing. The cut case ends after one of the two id bytes.
    const Case cases[] = {
        {"other schema", Concat({{0xFF, 0xFF, 0x02, 0x00, 0x04, 0x00}, Text("Part"), {0, 0, 0, 0}}),
         CArchiveException::badSchema},
        {"unknown class", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00}, Text("Nope")}), CArchiveException::badClass},
        {"class name too long", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x50, 0x00}, Bytes(0x50, 'a')}),
         CArchiveException::badClass},
        {"reference past the table", {0x05, 0x00}, CArchiveException::badIndex},
        {"class reference to nothing", {0x03, 0x80}, CArchiveException::badIndex},
        {"cut inside the object", Concat({kPartClass, {0x01}}), CArchiveException::endOfFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readOne(c.bytes), c.cause) << c.name;

    // The stream itself is well formed; it fails because a Part arrives where a Label was
    // requested.
    EXPECT_EQ(readOne(Concat({kPartClass, {1, 0, 0, 0}}), RUNTIME_CLASS(Label)), CArchiveException::badClass);

    // A class index used as an object, and an object index used as a class.
    for (const Bytes& second : {Bytes{0x01, 0x00}, Bytes{0x02, 0x80}}) {
        // The class record takes index 1 and the object index 2. The bytes 01 00 then ask for
        // object 1, which is a class, and 02 80 for class 2, which is an object.
        EXPECT_EQ(ArchiveCause([&] {
                      Load(Concat({kPartClass, {1, 0, 0, 0}, second}), [](CArchive& ar) {
                          CObject* p = ar.ReadObject(nullptr);
                          try {
                              ar.ReadObject(nullptr);
                          } catch (...) {
                              // The second read is the one that throws, so the first object is
                              // freed here and the same exception goes on to ArchiveCause.
                              delete p;
                              throw;
                          }
                      });
                  }),
                  CArchiveException::badIndex)
            << int(second[0]) << "," << int(second[1]);
    }
}

// An object read for an owner is the owner's alone: a second reference to
// it, whether for another owner or to be shared, is refused; objects read
// to be shared may be referred to again.
TEST(Archive, AnOwnedObjectIsNeverHandedOutAgain)
{
    Part a(0xA);
    // The bytes hold one full Part and then the reference 02 00, so the second read always meets
    // an object that was handed out before.
    const Bytes twice = Store([&](CArchive& ar) { ar << &a << &a; });
    const struct {
        bool firstOwned, secondOwned;
        int cause;
    } cases[] = {{false, false, -1},
                 {false, true, CArchiveException::badIndex},
                 {true, false, CArchiveException::badIndex},
                 {true, true, CArchiveException::badIndex}};
    for (const auto& c : cases) {
        auto read = [](CArchive& ar, bool owned) {
            return owned ? ar.ReadOwnedObject(RUNTIME_CLASS(Part)) : ar.ReadObject(RUNTIME_CLASS(Part));
        };
        EXPECT_EQ(ArchiveCause([&] {
                      Load(twice, [&](CArchive& ar) {
                          // The unique_ptr frees the object when the second read throws. When both
                          // reads share, the second returns the same pointer, which is compared
                          // and not deleted again.
                          std::unique_ptr<CObject> first(read(ar, c.firstOwned));
                          EXPECT_EQ(read(ar, c.secondOwned), first.get());
                      });
                  }),
                  c.cause)
            << c.firstOwned << c.secondOwned;
    }
}

TEST(Archive, ClassRecordsAlone)
{
    Bytes got = Store([](CArchive& ar) {
        ar.WriteClass(RUNTIME_CLASS(Part));
        ar.WriteClass(RUNTIME_CLASS(Part));
        ar.WriteCount(3);
        ar.WriteCount(0x12345);
    });
    // The second WriteClass shrinks to the reference 01 80. A count of 3 fits a word; 0x12345 does
    // not, so FF FF comes first and four bytes follow.
    EXPECT_EQ(got, Concat({kPartClass, {0x01, 0x80, 0x03, 0x00, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}}));
    Load(got, [](CArchive& ar) {
        EXPECT_EQ(ar.ReadClass(), RUNTIME_CLASS(Part));
        EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(Part)), RUNTIME_CLASS(Part));
        EXPECT_EQ(ar.GetObjectSchema(), 1u);
        EXPECT_EQ(ar.GetObjectSchema(), static_cast<UINT>(-1));
        EXPECT_EQ(ar.ReadCount(), 3u);
        EXPECT_EQ(ar.ReadCount(), 0x12345u);
    });
    // CFile has no serial support, and the refusal is a CNotSupportedException, which ArchiveCause
    // does not catch; hence the try block of its own.
    try {
        Store([](CArchive& ar) { ar.WriteClass(RUNTIME_CLASS(CFile)); });
        ADD_FAILURE() << "a class without stored form was written";
    } catch (CNotSupportedException* e) {
        e->Delete();
    }
}

TEST(Archive, RoundTripThroughARealFileAndLargeBlocks)
{
    TempDir dir;
    std::string path = dir / "data.bin";
    std::string block(10000, 'b');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 7);
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // The 512-byte buffer is far smaller than the block, and the 9 bytes written first keep
        // the block off the buffer's boundaries, so transfers larger than the buffer are tested at
        // an odd offset.
        CArchive ar(&file, CArchive::store, 512);
        ar << CString("head") << DWORD(42);
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        ar << CString('z', 300);
        // Closing flushes the buffer; before that the file's length could lack the last bytes. The
        // sum below is prefix and "head", the DWORD, the block, then a three-byte prefix and 300
        // characters.
        ar.Close();
        EXPECT_EQ(file.GetLength(), 5u + 4u + 10000u + 3u + 300u);
    }
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 512);
    CString head, tail;
    DWORD n;
    std::string back(block.size(), '\0');
    ar >> head >> n;
    EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), back.size());
    ar >> tail;
    EXPECT_STREQ(head, "head");
    EXPECT_EQ(n, 42u);
    EXPECT_EQ(back, block);
    EXPECT_EQ(tail, CString('z', 300));
    char extra;
    // At the end of the file Read returns a short count, here 0, where the >> operators throw
    // endOfFile.
    EXPECT_EQ(ar.Read(&extra, 1), 0u);
}

TEST(Archive, FlushWhileLoadingGivesTheFileBackItsPosition)
{
    CMemFile file;
    // The literal is split because the letters a to f would otherwise be taken as further digits
    // of the \x escape.
    file.Write("\x05" "abcdefgh", 9);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE b;
    ar >> b;
    EXPECT_EQ(file.GetPosition(), 9u); // read ahead into the buffer
    // Of the 9 bytes read ahead only one was used, so Flush moves the file back by 8, to position
    // 1. The next read fills the buffer again from there and finds 'a'.
    ar.Flush();
    EXPECT_EQ(file.GetPosition(), 1u);
    ar >> b;
    EXPECT_EQ(b, 'a');
}

TEST(Archive, TextLines)
{
    // WriteString adds neither a length prefix nor a line end. ReadString drops the \n together
    // with a \r before it, and still returns the last line, which has no line end.
    Bytes got = Store([](CArchive& ar) {
        ar.WriteString("one\r\n");
        ar.WriteString("two\nthree");
    });
    Load(got, [](CArchive& ar) {
        CString line;
        std::vector<std::string> lines;
        while (ar.ReadString(line))
            lines.emplace_back(line);
        EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    });
}

} // namespace
