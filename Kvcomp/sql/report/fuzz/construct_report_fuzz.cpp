// Reads a cached break report from any bytes with ConstructReport: the input
// both as it is and as changes to the cached form of a live report (whose
// buffers only a live cache can name). The result is null or a report whose
// every cell, break and page break can be read; nothing leaks.
#include <DulBreakReport.h>
#include <DulString.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

DulBreakResultSet* MakeData()
{
    auto* set = static_cast<DulBreakResultSet*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject());
    const SqlDataType types[] = {SqlVarChar, SqlInteger, SqlDouble, SqlTimeStamp};
    for (SqlDataType type : types)
        set->AddColumn(type, OdbcCDataType(2), "c", "", "c", 0, 12, 9, 2, 1, 0, 0, "", UpdateUnknown, 0, 0,
                       SearchSearchable);
    const char* keys[] = {"a", "b", "c"};
    for (long r = 0; r < 40; ++r) {
        r % 7 ? set->SetValueAt(keys[r / 15], 0) : set->SetColumnValueNull(0);
        set->SetValueAt(r / 4, 1);
        r % 3 ? set->SetValueAt(r * 0.5, 2) : set->SetColumnValueNull(2);
        set->SetValueAt("2024-02-29 10:00:00", 3);
    }
    return set;
}

// A live report over live data, with groups on two columns, and its cache.
struct Sound {
    std::unique_ptr<DulBreakResultSet> data{MakeData()};
    DulBreakReport report;
    std::vector<BYTE> cache;
    Sound()
    {
        report.Group(0).AddSummary(DulColumnSummary::NewSummary(DulColumnSummary::kAverage, 2, "", kNullsLeftOut), 0);
        for (int column : {0, 1}) {
            auto* group = new DulBreakGroup(column, "g", kColumnBreak);
            for (int type = 0; type < 5; ++type)
                group->AddSummary(DulColumnSummary::NewSummary(DulColumnSummary::Types(type), 2 - column, "t",
                                                               NullValues(type % 2)), 99);
            report.AddGroup(group, 99);
        }
        report.BlankRowCount() = 1;
        report.UpdateData(data.get(), 1);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            report.CacheReport(ar);
        }
        cache.resize(file.GetLength());
        file.SeekToBegin();
        file.Read(cache.data(), UINT(cache.size()));
    }
};

void ReadEveryCell(DulBreakReport& report)
{
    report.DoBreaks(DulBreakReport::kAllRows);
    const long rows = std::min(report.TotalVisibleRows(), 300L);
    for (long row = 0; row < rows; ++row)
        for (int c = 0; c < report.NumberOfColumns(); ++c) {
            DulString text;
            report.GetDataAt(c, row, text, nullptr);
            double value = 0;
            int isNull = 0;
            report.GetDataAt(c, row, value, isNull);
            char buffer[16];
            char* into = buffer;
            report.GetDataAt(c, row, into, sizeof buffer, isNull);
            report.CellTypeCategory(c, row);
            report.ValueFitsInDouble(c, row);
        }
    CDWordArray breaks;
    report.CalculatePageBreaks(0, rows - 1, breaks, 9);
}

void Construct(std::vector<BYTE>& bytes)
{
    std::unique_ptr<DulBreakReport> report(DulBreakReport::ConstructReport(bytes.data(), bytes.size()));
    if (!report)
        return;
    ReadEveryCell(*report);
    report->DeleteResults();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Sound sound;
    std::vector<BYTE> raw(data, data + size);
    Construct(raw);
    // Pairs of (position, byte) written over the sound cache.
    std::vector<BYTE> changed = sound.cache;
    for (size_t i = 0; i + 2 < size; i += 3)
        changed[(size_t(data[i]) << 8 | data[i + 1]) % changed.size()] = data[i + 2];
    Construct(changed);
    return 0;
}
