// Writes the page-setup fuzzer's seeds: behind an even byte, page setups as
// Serialize stores them (the default, and one with texts, margins in
// millimetres and grid lines); behind an odd byte, the column widths a list
// stores in the profile, with and without the order digit.
#include "DulColumnWidths.h"
#include "DulPageSetupInfo.h"
#include "KvSeedArchive.h"
#include "KvSeedWriter.h"

#include <KvProfile.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

void WriteSetup(const std::string& folder, const std::string& name, DulPageSetupInfo& info)
{
    const std::vector<std::uint8_t> bytes = kvseeds::ArchiveBytes([&](CArchive& ar) { info.Serialize(ar); });
    kvseeds::Write(folder, name, kvseeds::Prefixed(std::string(1, '\0'), bytes.data(), bytes.size()));
}

void WriteWidths(const std::string& folder, const std::string& name, int withOrder)
{
    QTreeWidget list;
    list.setColumnCount(3);
    list.setHeaderLabels({"Name", "Type", "Length"});
    for (int c = 0; c < 3; ++c)
        list.setColumnWidth(c, 40 + 30 * c);
    StoreColumnWidths(list, "Seeds", 3, withOrder, 0, 0);
    kvseeds::Write(folder, name, "\x01" + KvProfile::GetString("PreviousValues", "Seeds").toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication application(argc, argv);
    KvProfile::SetProfileName("Seeds");
    DulPageSetupInfo plain;
    WriteSetup(folder, "setup_default", plain);
    DulPageSetupInfo full;
    full.SetHeader("Sales by region\r\n&D");
    full.SetFooter("Page &P of &N");
    full.SetFooterAlignment(DulPageSetupInfo::AlignRight);
    full.SetMargins(12.5, 10, 20, 15.25, DulPageSetupInfo::Millimeters);
    full.SetGridLines(1, 0);
    full.SetPrintRowNumbers(1);
    WriteSetup(folder, "setup_texts_margins", full);
    WriteWidths(folder, "widths", 0);
    WriteWidths(folder, "widths_with_order", 1);
    return 0;
}
