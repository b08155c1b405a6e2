// Texts of the SQL components' data files: the format names with their file
// filters and the messages of the cell buffers and the writers. The report
// texts they share are in SqlTexts.cpp.
#include "KvResourceTable.h"

#include <iterator>

// Pairs numeric ids with English wording and hands the array on through one exported part. Entries
// 11168 to 11191 hold a description, a bar and a wildcard, so each must keep exactly one bar:
// "Text|*.txt" gives the shown name Text and the pattern *.txt. The other entries are plain texts
// without place holders; 20047 ends in a colon and a blank, so that an error text can follow it
// directly.
static const KvResString strings[] = {
    {11080, "General"},
    {11168, "Excel 2.0 ( Biff2 )|*.xls"},
    {11169, "Excel 3.0 ( Biff3 )|*.xls"},
    {11170, "Excel 4.0 ( Biff4 )|*.xls"},
    {11171, "Lotus 1-2-3 1.x ( Wks )|*.wks"},
    {11172, "Lotus 1-2-3 2.x ( Wk1 )|*.wk1"},
    {11173, "Lotus 1-2-3 3.x ( Wk3 )|*.wk3"},
    {11174, "Lotus 1-2-3 (Wk4)|*.wk4"},
    {11175, "Text|*.txt"},
    {11176, "Comma Separated Value|*.csv"},
    {11177, "dBase II|*.dbf"},
    {11178, "dBase III|*.dbf"},
    {11179, "dBase IV|*.dbf"},
    {11180, "Fixed Length Text|*.txt"},
    {11181, "HTML|*.htm"},
    {11182, "Adobe Acrobat (pdf)|*.pdf"},
    {11183, "Amyuni PDF Converter (pdf)|*.pdf"},
    {11184, "Excel Files (xls)|*.xls"},
    {11185, "Text Files (txt)|*.txt"},
    {11186, "Lotus 1-2-3 Files (wk3)|*.wk3"},
    {11187, "Comma Delimited Files (csv)|*.csv"},
    {11188, "Data Interchange Format Files (dif)|*.dif"},
    {11189, "Quattro Files (wkq)|*.wkq"},
    {11190, "Adobe Acrobat (pdf)|*.pdf"},
    {11191, "Amyuni PDF Converter (pdf)|*.pdf"},
    {20046, "Attempting to write to a temporary file when a disk full error was detected. You may free disk "
            "space and then choose RETRY to retry the operation."},
    {20047, "The environment variable 'TEMP' is either not defined or is set\nto an invalid directory. Please "
            "exit the application and fix the\nproblem before continuing.\n\nSystem Error: "},
    {23062, "The maximum rows allowed in a worksheet may have\nbeen exceeded. Results will be truncated."},
};

// A const object at namespace scope has internal linkage by default; this extern declaration
// before the definition is what lets other source files link to the part.
extern const KvResourcePart kvDataFileTexts;
const KvResourcePart kvDataFileTexts = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
};
