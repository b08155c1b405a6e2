// The builder's helpers: insert positions, the column widths through the
// real profile file (hostile stored values read as the defaults), the
// string and unit helpers, a statement's data source with its message, the
// task manager, and the page setup's archive in every version.
#include "BuilderTestSupport.h"

#include "DulColumnWidths.h"
#include "DulListBoxes.h"
#include "DulPageSetupInfo.h"
#include "DulSelectDataSource.h"
#include "DulTaskManager.h"
#include "DulUnits.h"

#include <DulDataSource.h>
#include <DulDataSourceReference.h>
#include <KvProfile.h>
#include <KvlListCtrl.h>
#include <KvResourceTable.h>
#include <KvlOrvel30Mgr.h>
#include <KvlSilentModeMgr.h>

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CMemFile.h>

#include <QImage>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstring>
#include <functional>

// Calls the builder's free functions and small classes directly and compares the results with
// literal values. The width tests pass their state through the profile file: a string is stored
// under a name and a later call reads it back. The archive tests turn a DulPageSetupInfo into
// bytes with Written, or build earlier layouts with Older, and hand them to Load, whose result
// says whether reading threw an archive exception. Sample and ExpectEqual supply the subject and
// its comparison. The data source test changes two things that outlive it, the string loader and
// silent mode, and sets both back.
extern const KvResourcePart kvDataEngineTexts;

namespace {

// Copies into a standard vector, which EXPECT_EQ can compare with a literal list and print when
// the two differ.
std::vector<unsigned> Values(const CUIntArray& array)
{
    std::vector<unsigned> values;
    for (int i = 0; i < array.GetSize(); ++i)
        values.push_back(array[i]);
    return values;
}

// The class library's arrays are not copied: they are filled in place.
struct Array : CUIntArray {
    Array(std::initializer_list<unsigned> values)
    {
        for (unsigned value : values)
            Add(value);
    }
};


TEST(BuilderHelpers, InsertIndexFollowsTheSelection)
{
    BuilderWindows windows;
    QListWidget single;
    single.addItems({"a", "b", "c"});
    EXPECT_EQ(InsertIndex(single), 3) << "nothing selected";
    single.setCurrentRow(1);
    EXPECT_EQ(InsertIndex(single), 2);
    QListWidget extended;
    extended.setSelectionMode(QAbstractItemView::ExtendedSelection);
    extended.addItems({"a", "b", "c", "d"});
    // Row 2 is selected before row 0, so 3 comes out only if the position follows the highest
    // selected row, not the row selected last.
    extended.item(2)->setSelected(true);
    extended.item(0)->setSelected(true);
    EXPECT_EQ(InsertIndex(extended), 3) << "after the last selected item";

    QTreeWidget list;
    for (const char* text : {"a", "b", "c", "d"})
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
    // The tree goes in as a plain QAbstractItemView; with nothing selected the position is the row
    // count, 4.
    EXPECT_EQ(InsertIndex(static_cast<QAbstractItemView&>(list)), 4);
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.topLevelItem(3)->setSelected(true);
    list.topLevelItem(1)->setSelected(true);
    // Rows 3 and 1 are selected, so the highest one decides: 3 + 1 = 4.
    EXPECT_EQ(InsertIndex(static_cast<QAbstractItemView&>(list)), 4);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.clearSelection();
    list.topLevelItem(1)->setSelected(true);
    EXPECT_EQ(InsertIndex(static_cast<QAbstractItemView&>(list)), 2);
}

TEST(BuilderHelpers, WidthsRoundTripThroughTheProfileFile)
{
    BuilderWindows windows;
    ProfileFolder profile;
    const Array defaults{203, 239};
    CUIntArray widths;
    // The last argument says whether the stored string starts with an order flag before its
    // widths. The result is that flag, 0 when nothing is stored; a call that asks for no flag gets
    // -1, as further down.
    EXPECT_EQ(GetColumnWidths("DataSource", 2, widths, defaults, 1), 0);
    EXPECT_EQ(Values(widths), (std::vector<unsigned>{203, 239})) << "nothing stored";

    QTreeWidget list;
    // Headings come from string ids: 16847 reads "Name" and 16818 "Description". The id and column
    // at the end tell the function which heading the order flag speaks of, here the description in
    // column 0, which this list does not have.
    SetListHeading(list, Array{16847, 16818}, "DataSource", defaults, 1, 16818, 0);
    EXPECT_EQ(list.headerItem()->text(0), "Name");
    EXPECT_EQ(list.columnWidth(0), 203) << "default widths are for names first";
    list.setColumnWidth(0, 120);
    list.setColumnWidth(1, 80);
    StoreColumnWidths(list, "DataSource", 2, 1, 16818, 0);
    EXPECT_EQ(profile.Stored("DataSource"), "0,120,80") << "descriptions were not first";
    // The same list stored with 16847, the id its first column does have, gets a leading 1 in
    // place of the 0.
    StoreColumnWidths(list, "Names", 2, 1, 16847, 0);
    EXPECT_EQ(profile.Stored("Names"), "1,120,80");
    // GetColumnWidths returns the widths in their stored order and leaves any swapping to
    // SetListHeading.
    EXPECT_EQ(GetColumnWidths("Names", 2, widths, defaults, 1), 1);
    EXPECT_EQ(Values(widths), (std::vector<unsigned>{120, 80}));
    QTreeWidget again;
    SetListHeading(again, Array{16847, 16818}, "DataSource", defaults, 1, 16818, 0);
    EXPECT_EQ(again.columnWidth(0), 120);
    EXPECT_EQ(again.columnWidth(1), 80);

    // The flag 1 says the 200 belongs to the description. This list shows names first, so the two
    // widths change places: 100 for the name, 200 for the description.
    profile.Store("Columns", "1,200,100");
    QTreeWidget names;
    SetListHeading(names, Array{16847, 16818}, "Columns", defaults, 1, 16818, 0);
    EXPECT_EQ(names.columnWidth(0), 100) << "stored with descriptions first, shown with names first";
    EXPECT_EQ(names.columnWidth(1), 200);
    KvlListCtrl control;
    SetListHeading(control, Array{16847, 16818}, "Columns", defaults, 1, 16818, 0);
    EXPECT_EQ(control.model()->headerData(1, Qt::Horizontal).toString(), "Description");
    EXPECT_EQ(control.columnWidth(0), 100) << "the list control reads the same stored order";
    EXPECT_EQ(control.columnWidth(1), 200);
    // Storing writes the order now on screen, so the string that began with 1 comes back as 0,
    // with the widths 150 and 200 no longer swapped.
    control.setColumnWidth(0, 150);
    StoreColumnWidths(control, "Columns", 2, 1, 16818, 0);
    EXPECT_EQ(profile.Stored("Columns"), "0,150,200");

    profile.Store("Few", "120");
    EXPECT_EQ(GetColumnWidths("Few", 3, widths, defaults, 0), -1);
    EXPECT_EQ(Values(widths), (std::vector<unsigned>{120, 120, 120})) << "too few widths repeat the last";
    // No flag is asked for here, so the leading 1 counts as a width and the first two numbers are
    // taken.
    profile.Store("Many", "1,2,3,4");
    GetColumnWidths("Many", 2, widths, defaults, 0);
    EXPECT_EQ(Values(widths), (std::vector<unsigned>{1, 2})) << "extra widths are ignored";
}

TEST(BuilderHelpers, HostileStoredWidthsReadAsTheDefaults)
{
    BuilderWindows windows;
    ProfileFolder profile;
    const Array defaults{50, 60};
    // One bad part spoils the whole string: "1,10,x" gives 50 and 60, not 10 and 60. Also refused
    // are 32768, one past the largest signed 16-bit number, an order flag of 7, and a flag with no
    // widths after it.
    for (const char* stored : {"abc", "-5", "99999999999", "32768", "1,", "", "7,10,20", "1,10,x", "10;20"}) {
        profile.Store("Hostile", stored);
        CUIntArray widths;
        // Asks for a flag when the string starts with 7 or has its first comma at the second
        // character. "1,10,x" is thus read with a flag, and "abc" or "10;20", which have no comma,
        // without one.
        const int withOrder = stored[0] == '7' || std::strchr(stored, ',') == stored + 1 ? 1 : 0;
        const int order = GetColumnWidths("Hostile", 2, widths, defaults, withOrder);
        EXPECT_EQ(Values(widths), (std::vector<unsigned>{50, 60})) << '"' << stored << '"';
        EXPECT_EQ(order, withOrder ? 0 : -1) << '"' << stored << '"';
        EXPECT_EQ(profile.Stored("Hostile"), stored) << "reading changes nothing";
    }
}

TEST(BuilderHelpers, StringAndUnitHelpers)
{
    // Each case is reduced to a string so that one loop can compare them all. "0abc" is the count
    // ReplaceString returns followed by the untouched text, and the inches are multiplied by 1e9
    // and rounded, which leaves room for the last bits of a double.
    struct Case {
        const char* name;
        std::function<std::string()> result;
        std::string expected;
    } cases[] = {
        {"replace only the first", [] { CString s("a.b.c"); ReplaceString(s, ".", "::"); return std::string(s); }, "a::b.c"},
        {"replace nothing", [] { CString s("abc"); return std::to_string(ReplaceString(s, "x", "y")) + std::string(s); }, "0abc"},
        {"escape", [] { CString s("CONCAT(A, B)"); AddEscapes(s); return std::string(s); }, "{ fn CONCAT(A, B) }"},
        {"path", [] { CString p, f; GetPathAndFilename("/home/q/report.qry", p, f); return std::string(p) + "|" + std::string(f); }, "/home/q/|report.qry"},
        {"bare file", [] { CString p, f; GetPathAndFilename("report.qry", p, f); return std::string(p) + "|" + std::string(f); }, "|report.qry"},
        {"millimetres", [] { return std::to_string(InchesToMillimeters(2.0)); }, std::to_string(50.8)},
        {"inches", [] { return std::to_string(std::lround(MillimetersToInches(25.4) * 1e9)); }, "1000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result(), c.expected) << c.name;

    QImage screen(10, 10, QImage::Format_RGB32);
    QImage printer(10, 10, QImage::Format_RGB32);
    screen.setDotsPerMeterX(3780);  // 96 per inch
    screen.setDotsPerMeterY(3780);
    printer.setDotsPerMeterX(23622);  // 600 per inch
    printer.setDotsPerMeterY(11811);  // 300 per inch
    LOGFONT font = {};
    font.lfHeight = -13;
    font.lfWidth = 7;
    // Height follows the vertical resolution and width the horizontal: -13 * 300 / 96 = -40.6
    // gives -41, and 7 * 600 / 96 = 43.75 gives 44. The negative sign of the height has to survive
    // the scaling.
    ScaleLogFont(&font, screen, printer);
    EXPECT_EQ(font.lfHeight, -41);
    EXPECT_EQ(font.lfWidth, 44);
    int x = 0, y = 0;
    // The factors come back as whole numbers: 600 / 96 = 6.25 gives 6 and 300 / 96 = 3.125 gives
    // 3.
    GetScaling(screen, printer, x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 3);
}

// The data engine's texts after the builder's, while it lives.
class SelectDataSource : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        s_previous = KvSetStringLoader([](UINT id, CString& text) -> BOOL {
            // An id found in the engine's table is answered here; any other id goes on to the
            // loader that was set before. That one is kept in a static member, which the lambda
            // can reach without a capture.
            for (int i = 0; i < kvDataEngineTexts.stringCount; ++i)
                if (kvDataEngineTexts.strings[i].id == id) {
                    text = kvDataEngineTexts.strings[i].text;
                    return TRUE;
                }
            return s_previous != nullptr ? s_previous(id, text) : FALSE;
        });
    }
    void TearDown() override
    {
        // Without this, the loader set above would go on answering in the tests that follow.
        KvSetStringLoader(s_previous);
        BuilderTest::TearDown();
    }
    static inline KvStringLoader s_previous = nullptr;
};

TEST_F(SelectDataSource, GivesTheStatementsSourceOrSaysItDoesNotExist)
{
    DulDataSource* source = nullptr;
    EXPECT_EQ(GetSelectDataSource(m_statement.get(), source), 1);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->DataSourceName(), kRefsDsn);

    // Points the statement's first data source at a name that does not exist, so that the same
    // call now takes its failing path.
    m_statement->GetDataSourceAt(0)->Initialize("No such source", m_manager.get());
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    silent->ClearMessages();
    // In silent mode the message is collected in the manager, where the test can read it, and no
    // box waits for an answer. The mode goes off before the checks, so a failed ASSERT cannot
    // leave it on for later tests.
    silent->SetSilentMode(TRUE);
    EXPECT_EQ(GetSelectDataSource(m_statement.get(), source), 0);
    silent->SetSilentMode(FALSE);
    // The pointer still held the source found by the first call; a failing call has to reset it to
    // null.
    EXPECT_EQ(source, nullptr);
    ASSERT_EQ(silent->NumberOfMessages(), 1);
    EXPECT_STREQ(silent->GetMessageAt(0), "The data source does not exist.");
    silent->ClearMessages();
}

class CountingTask : public DulTask {
public:
    explicit CountingTask(void* id) : DulTask(id) {}
    void Execute() override { ++executed; }
    void Cancel() override { ++cancelled; }
    int executed = 0;
    int cancelled = 0;
};

TEST(DulTaskManager, KeepsOneTaskPerIdAndRunsThemInOrder)
{
    // The addresses of these variables serve as the ids; their values play no part. The tasks
    // stand on the stack, declared before the manager, so they outlive the list that points to
    // them.
    int one = 1, two = 2, none = 3;
    CountingTask a(&one), b(&two), again(&one);
    DulTaskManager manager;
    EXPECT_EQ(manager.AddTask(&a), 1);
    EXPECT_EQ(manager.AddTask(&again), 0) << "an id already listed";
    EXPECT_EQ(manager.AddTask(&b), 1);
    EXPECT_EQ(manager.TotalTasks(), 2);
    // A void pointer is taken as an id, a task pointer as that very object. That is why removing
    // "again" finds nothing, although its id is listed for "a".
    EXPECT_EQ(manager.RemoveTask(static_cast<void*>(&none)), nullptr);
    EXPECT_EQ(manager.RemoveTask(&again), nullptr) << "removal by address finds only that task";
    manager.CancelTask(&one);
    EXPECT_EQ(a.cancelled, 1);
    EXPECT_EQ(manager.FindTask(&one), &a) << "a cancelled task stays listed";
    // Neither cancelling nor executing takes a task off the list: "a" is still there afterwards
    // for RemoveTask to return.
    manager.ExecuteTasks();
    EXPECT_EQ(a.executed + b.executed, 2);
    EXPECT_EQ(manager.RemoveTask(static_cast<void*>(&one)), &a);
    EXPECT_EQ(manager.TotalTasks(), 1);
    // Tasks are equal when their ids are, even for two objects whose counters differ.
    EXPECT_EQ(a == again, 1);
}

using Bytes = std::vector<unsigned char>;

Bytes Written(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The inner block ends the archive's life before the length is taken: its destructor
        // flushes the buffer, and until then the file may lack the last bytes.
        CArchive store(&file, CArchive::store);
        write(store);
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Takes the bytes by value because CMemFile works on a writable buffer it does not own; the copy
// lives until the archive is done and the caller's bytes stay as they were.
bool Load(Bytes bytes, DulPageSetupInfo& info)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive load(&file, CArchive::load);
    try {
        info.Serialize(load);
    } catch (CArchiveException* error) {
        // The class library throws exceptions by pointer, and whoever catches one has to release
        // it with Delete.
        error->Delete();
        return false;
    }
    return true;
}

LOGFONT Font(int height, const char* face)
{
    LOGFONT font = {};
    font.lfHeight = height;
    font.lfWeight = 700;
    font.lfItalic = 1;
    // The zeroed structure and the limit of LF_FACESIZE - 1 keep the name terminated, and strncpy
    // fills the rest with zeros.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    // Compares the bytes after the end of the face name too, so fonts match only if those were
    // kept as well. This works because Font starts from a zeroed structure.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Neighbouring fields get different values, such as four unequal margins and grid lines of 1 and
// 0, so that two fields swapped in reading or writing show up in ExpectEqual.
DulPageSetupInfo Sample()
{
    DulPageSetupInfo info;
    info.SetHeader("Sales &D");
    info.SetHeaderAlignment(DulPageSetupInfo::AlignLeft);
    info.SetHeaderFont(Font(-16, "DejaVu Sans"), RGB(10, 20, 30));
    info.SetFooter("Page &P");
    info.SetFooterAlignment(DulPageSetupInfo::AlignRight);
    info.SetFooterFont(Font(-9, "DejaVu Serif"), RGB(200, 0, 5));
    info.SetMargins(0.5, 0.75, 1.25, 2.0, DulPageSetupInfo::Millimeters);
    info.SetGridLines(1, 0);
    info.SetPrintRowNumbers(1);
    info.SetPrintProperties(0);
    return info;
}

void ExpectEqual(const DulPageSetupInfo& a, const DulPageSetupInfo& b)
{
    EXPECT_STREQ(a.Header(), b.Header());
    EXPECT_EQ(a.HeaderAlignment(), b.HeaderAlignment());
    EXPECT_TRUE(SameFont(a.HeaderFont(), b.HeaderFont()));
    EXPECT_EQ(a.HeaderColor(), b.HeaderColor());
    EXPECT_STREQ(a.Footer(), b.Footer());
    EXPECT_EQ(a.FooterAlignment(), b.FooterAlignment());
    EXPECT_TRUE(SameFont(a.FooterFont(), b.FooterFont()));
    EXPECT_EQ(a.FooterColor(), b.FooterColor());
    // Margins are compared exactly: the archive holds a double as its eight raw bytes, so nothing
    // is rounded on the way.
    EXPECT_EQ(a.LeftMargin(), b.LeftMargin());
    EXPECT_EQ(a.RightMargin(), b.RightMargin());
    EXPECT_EQ(a.TopMargin(), b.TopMargin());
    EXPECT_EQ(a.BottomMargin(), b.BottomMargin());
    EXPECT_EQ(a.MarginUnits(), b.MarginUnits());
    EXPECT_EQ(a.VerticalLines(), b.VerticalLines());
    EXPECT_EQ(a.HorizontalLines(), b.HorizontalLines());
    EXPECT_EQ(a.PrintRowNumbers(), b.PrintRowNumbers());
    EXPECT_EQ(a.PrintProperties(), b.PrintProperties());
}

// An archive of an older release, written field by field.
Bytes Older(int version, bool olderFont, bool withHorizontal, bool withProperties)
{
    // The short font takes 10 bytes for its five numbers where the long one takes 20; the 8 + 32
    // bytes after them are the same in both.
    return Written([=](CArchive& ar) {
        auto font = [&](const LOGFONT& f) {
            if (olderFont)
                ar << static_cast<short>(f.lfHeight) << static_cast<short>(f.lfWidth) << short(0) << short(0)
                   << static_cast<short>(f.lfWeight);
            else
                ar << LONG(f.lfHeight) << LONG(f.lfWidth) << LONG(0) << LONG(0) << LONG(f.lfWeight);
            // Writes the eight one-byte fields from lfItalic on and the face name behind them in
            // one piece, as they lie next to each other in LOGFONT.
            ar.Write(&f.lfItalic, 8 + LF_FACESIZE);
        };
        if (version > 0)
            ar << static_cast<WORD>(version);
        ar << CString("H") << WORD(2);
        font(Font(-12, "Old Face"));
        ar << DWORD(7) << CString("F") << WORD(0);
        font(Font(-8, "Old Foot"));
        ar << DWORD(9) << 1.0 << 2.0 << 3.0 << 4.0 << WORD(1) << WORD(1);
        // The optional words are written as 0 while the vertical lines and row numbers beside them
        // are 1. A reader that copies the neighbour for an absent field gives 1, and one that
        // reads the field gives 0.
        if (withHorizontal)
            ar << WORD(0);
        ar << WORD(1);
        if (withProperties)
            ar << WORD(0);
    });
}

TEST(DulPageSetupInfo, RoundTripsFieldByField)
{
    BuilderWindows windows;
    const DulPageSetupInfo written = Sample();
    // Serialize both loads and stores and so is not const; the cast lets a constant object be
    // stored.
    const Bytes bytes = Written([&](CArchive& ar) { const_cast<DulPageSetupInfo&>(written).Serialize(ar); });
    EXPECT_EQ(bytes[0], 6) << "version 6";
    // In order: version word, "Sales &D" with its length byte (9), alignment, font (20 + 8 + 32 =
    // 60), colour, "Page &P" (8), alignment, font, colour, four margins of 8 bytes, and five words
    // for the units, both grid lines, row numbers and properties.
    EXPECT_EQ(bytes.size(), 2u + 9 + 2 + 60 + 4 + 8 + 2 + 60 + 4 + 32 + 10);
    DulPageSetupInfo read;
    ASSERT_TRUE(Load(bytes, read));
    ExpectEqual(read, written);
    DulPageSetupInfo copy(read);
    ExpectEqual(copy, written);
    // Assigning the object to itself must not lose the strings or fonts it is about to copy.
    copy = copy;
    ExpectEqual(copy, written);
    DulPageSetupInfo fresh;
    EXPECT_STREQ(fresh.Header(), "&F");
    EXPECT_STREQ(fresh.Footer(), "&P");
    EXPECT_EQ(fresh.HeaderAlignment(), 1);
    EXPECT_EQ(fresh.LeftMargin(), 1.0);
}

TEST(DulPageSetupInfo, ReadsTheOlderVersions)
{
    BuilderWindows windows;
    // The font layout does not follow the version number upwards: 4 holds long numbers, while 1
    // and 5 hold short ones.
    struct Case {
        int version;
        bool olderFont;
        bool horizontal;
        bool properties;
    } cases[] = {{1, true, false, false}, {4, false, true, false}, {5, true, true, true}};
    for (const Case& c : cases) {
        DulPageSetupInfo info;
        const Bytes bytes = Older(c.version, c.olderFont, c.horizontal, c.properties);
        ASSERT_TRUE(Load(bytes, info)) << "version " << c.version;
        EXPECT_STREQ(info.HeaderFont().lfFaceName, "Old Face") << "version " << c.version;
        EXPECT_EQ(info.HeaderFont().lfHeight, -12);
        EXPECT_STREQ(info.FooterFont().lfFaceName, "Old Foot");
        EXPECT_EQ(info.FooterColor(), 9u);
        EXPECT_EQ(info.BottomMargin(), 4.0);
        EXPECT_EQ(info.HorizontalLines(), c.horizontal ? 0 : 1) << "version 1 copies the vertical lines";
        EXPECT_EQ(info.PrintProperties(), c.properties ? 0 : 1) << "before 5 the row numbers are copied";
    }
    // A document of the older product holds no version word: version 1.
    Bytes older = Older(0, true, false, false);
    CMemFile file(older.data(), static_cast<UINT>(older.size()));
    CArchive load(&file, CArchive::load);
    // The archive is registered by its address, so this has to come before Serialize, and the
    // removal before the archive goes out of scope. Load makes its own archive and could not be
    // used here.
    KvlOrvel30Mgr::Instance().AddOldDocument(&load, 1);
    DulPageSetupInfo info;
    info.Serialize(load);
    KvlOrvel30Mgr::Instance().RemoveOldDocument(&load);
    EXPECT_STREQ(info.Header(), "H");
    EXPECT_EQ(info.PrintProperties(), 1);
}

TEST(DulPageSetupInfo, RefusesDamagedArchivesAndStaysUnchanged)
{
    BuilderWindows windows;
    const DulPageSetupInfo sample = Sample();
    const Bytes sound = Written([&](CArchive& ar) { const_cast<DulPageSetupInfo&>(sample).Serialize(ar); });
    std::vector<std::pair<std::string, Bytes>> hostile;
    // Stops one short of the full size, so each piece lacks at least its last byte; the first is
    // empty.
    for (size_t cut = 0; cut < sound.size(); ++cut)
        hostile.emplace_back("cut at " + std::to_string(cut), Bytes(sound.begin(), sound.begin() + cut));
    for (int version : {0, 7}) {
        Bytes wrong = sound;
        // The version word is stored low byte first, so changing byte 0 is enough. 0 and 7 lie
        // just outside the versions 1 to 6.
        wrong[0] = static_cast<unsigned char>(version);
        hostile.emplace_back("version " + std::to_string(version), wrong);
    }
    Bytes longString = sound;
    // Byte 2 follows the version word. 0xFE announces 254 characters where 190 bytes remain; 0xFF
    // would instead introduce a longer length field.
    longString[2] = 0xFE;  // the header's length, past the end
    hostile.emplace_back("string past the end", longString);
    for (const auto& [name, bytes] : hostile) {
        DulPageSetupInfo info = Sample();
        EXPECT_FALSE(Load(bytes, info)) << name;
        ExpectEqual(info, sample);
    }
    // A face name without its end is read as far as a face name goes.
    Bytes faceWithoutEnd = sound;
    // Skips the version, the header text, its alignment, the font's five numbers and its eight
    // one-byte fields: 41 bytes.
    const size_t face = 2 + 9 + 2 + 20 + 8;
    std::fill(faceWithoutEnd.begin() + face, faceWithoutEnd.begin() + face + LF_FACESIZE, 'A');
    DulPageSetupInfo info;
    ASSERT_TRUE(Load(faceWithoutEnd, info));
    // All 32 places held an A; 31 come back, as the last one is needed for the terminating zero.
    EXPECT_EQ(std::string(info.HeaderFont().lfFaceName), std::string(LF_FACESIZE - 1, 'A'));
}

} // namespace
