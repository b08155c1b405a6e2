/*
 * Keeps the program's texts in two constant tables and finds them by binary search, one keyed by
 * string id and one by window template and control. TcTextById() and DialogTextById() answer null
 * for an unknown key, and TcTextSource turns that into false for the windows. Both searches rely
 * on the row order, which nothing checks, so a row added out of order can make itself or others
 * unfindable.
 */
#include "tctexts.h"

#include <algorithm>
#include <iterator>

namespace {
struct Text {
    unsigned id;
    const char* text;
};

// Sorted by id.
constexpr Text kTexts[] = {
    {2, "Test & Config Application  \nKestrova TALVERIN"},
    {3, "Err 02 -  Unable to allocate ODBC environment.  Error code '%1'."},
    {4, "Err 04 -   Unable to allocate connection.  Error code '%1'."},
    {5, "Err 06 -   Unable to connect.  Error code '%1'."},
    {6, "Msg 03 - Connection SUCCESSFUL to data source '%1'"},
    {7, "Msg 08 - The current database is '%1'"},
    {8, "Msg 05 - Connection string was '%1'"},
    {9, "Are you sure you want to remove data source '%1'?"},
    {10, "Msg 01 - Attempting to connect to '%1' ..."},
    {11, "Msg 02 - ** WARNING ** Message dispatching by communications interface"},
    {13, "KVODBC.so"},
    {17, "                        can cause problems when using Kestrova ODBC with certain applications."},
    {18, "Msg 50 - Test Complete"},
    {100, "Kestrova "},
    {101, "KVCONNECTTEST"},
    {102, "Kestrova ODBC"},
    {200, "SELECT @@CURLIB"},
    {201, "*CRTDFT"},
    {202, "Err 24 - ** WARNING ** No default collection is defined for this connection.  This may cause problems "
          "when creating SQL objects.  Please enter a valid collection or library name in the connection dialog."},
    {203, "Msg 10 - The default collection is '%1'"},
    {204, "Collection=?;"},
    {205, "ODBC Data Sources"},
    {206, "ODBC.INI"},
    {207, "Err 20 - No Kestrova ODBC Driver Installed"},
    {208, "OptimizedConnectionLimit"},
    {209, "Err 30 - Could not retrieve driver version information"},
    {210, "Msg 14 - Kestrova ODBC driver version is '%1'"},
    {215, "SELECT @@ATTRIBUTE_LIST"},
    {300, "Delete the driver's log file '%1' before the test?"},
    {302, "The help file '%1' is not installed."},
    {303, "n/a"},
    {304, "KVODBCTC.HLP"},
    {305, "HOSTVERSION"},
    {306, "Driver"},
    {57344, "Kestrova Test & Config"},
    {57605, "Msg 52 - TALVERIN Server Version is '%1'"},
    {57606, "Msg 51 - AS/400 Operating System Version is '%1'"},
};

// The two ids together are the search key, so one control number may carry different texts in
// different templates.
struct DialogText {
    unsigned templateId;
    unsigned controlId;
    const char* text;
};

// Sorted by template, then control; control 0 is the caption.
constexpr DialogText kDialogTexts[] = {
    {101, 3, "&Test"},
    {101, 4, "Set&up..."},
    {101, 5, "&Add..."},
    {101, 6, "Re&move"},
    {101, 7, "&Reset"},
    {101, 10, "&Help"},
    {101, 11, "&Edit Info..."},
    {101, 102, "&Close"},
    {101, 103, "A&pplication:"},
    {101, 106, "Optimized"},
    {101, 107, "Active"},
    {101, 108, "Data Sources"},
    {101, 109, "Messages"},
    {101, 178, "&Settings..."},
    {102, 0, "Add Data Source"},
    {102, 104, "&Driver:"},
    {KV_IDD_STANDARD_BUTTONS, 1, "OK"},
    {KV_IDD_STANDARD_BUTTONS, 2, "Cancel"},
};

const char* DialogTextById(unsigned templateId, unsigned controlId)
{
    // Pairs compare the template first and the control second, so (101, 178) comes before (102,
    // 0). The last two table rows need KV_IDD_STANDARD_BUTTONS to be above 102 to be in order.
    auto key = [](const DialogText& t) { return std::pair(t.templateId, t.controlId); };
    auto found = std::lower_bound(std::begin(kDialogTexts), std::end(kDialogTexts), std::pair(templateId, controlId),
                                  [&](const DialogText& t, const auto& k) { return key(t) < k; });
    // The search gives the first row not below the key, which may be a neighbour or the end.
    // Asking for (101, 8) lands on (101, 10), fails the comparison and yields null.
    return found != std::end(kDialogTexts) && key(*found) == std::pair(templateId, controlId) ? found->text : nullptr;
}

// On false the caller's text stays as it was.
bool Found(const char* found, QString& text)
{
    if (found == nullptr)
        return false;
    text = QString::fromUtf8(found);
    return true;
}
} // namespace

const char* TcTextById(unsigned id)
{
    auto found = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                                  [](const Text& t, unsigned wanted) { return t.id < wanted; });
    // Id 12 has no row, so the search stops at 13 and the comparison turns that into null.
    return found != std::end(kTexts) && found->id == id ? found->text : nullptr;
}

QString TcFormat(unsigned id, const QString& value)
{
    // An unknown id gives an empty string, since fromUtf8 accepts null. The value goes in
    // literally, so a "%1" inside it is not expanded again.
    return QString::fromUtf8(TcTextById(id)).replace(QLatin1String("%1"), value);
}

const TcTextSource& TcTextSource::Get()
{
    static const TcTextSource source;
    return source;
}

bool TcTextSource::FindCaption(unsigned templateId, QString& caption) const
{
    return Found(DialogTextById(templateId, 0), caption);
}

bool TcTextSource::FindControlText(unsigned templateId, unsigned controlId, QString& text) const
{
    // Control 0 is the caption's key; without this test, asking for control 0 of template 102
    // would return "Add Data Source" as a control text.
    return controlId != 0 && Found(DialogTextById(templateId, controlId), text);
}

bool TcTextSource::FindString(unsigned id, QString& text) const
{
    return Found(TcTextById(id), text);
}
