/*
 * Keeps the sheets' messages and dialog captions in constant tables and serves them by number. The
 * control tables hang on their dialogs in kDialogs, which kPart joins with kStrings, and kTable
 * leads to that part through kParts. The first call of SheetTexts() puts a module over kTable and
 * a text source over the module; SheetString() looks its strings up through that same source. The
 * tables are local to this file, so other code reaches the texts through these two functions.
 */
#include "sheettexts.h"

#include "KvDialogTexts.h"
#include "KvResourceModule.h"
#include "KvWinTypes.h"

#include <iterator>

namespace {

// std::size accepts a real array but not a pointer, so a count taken of the wrong thing fails to
// compile instead of giving a wrong number.
#define KV_COUNT(table) static_cast<int>(std::size(table))

// %1 marks the place of a file name or version, which the caller fills in. The tests compare
// several of these texts letter for letter, so a change of wording has to be made there too. The
// file dialog filters are pairs of label and pattern divided by bars.
const KvResString kStrings[] = {
    {31, "The value entered is incorrect. The default value will be used."},
    {32, "Ary you sure you want to delete file %1?"},
    {33, "Unable to delete file %1 either the file is inuse, does not exist, or is read only."},
    {112, "Edit Info..."},
    {123, "Settings..."},
    {209, "Err 30 - Could not retrieve driver version information"},
    {211, "Kestrova ODBC driver version %1"},
    {216, "Microsoft ODBC Data Manager version %1"},
    {217, "Error obtaining Microsoft Data Manager Driver"},
    {218, "Test and Configure 32 Bit application 4.0 GA"},
    {219, "Could not start print job."},
    {61509, "Select Kestrova Initialization File"},
    {61510, "Select ODBC Trace File"},
    {61511, "Select ODBC Log File"},
    {61512, "Init Files (*.dat)|*.dat|All Files (*.*)|*.*|Text Files (*.txt)|*.txt||"},
    {61513, "Init Files (*.dat)|*.dat"},
    {61514, "Log Files (*.log)|*.log|All Files (*.*)|*.*|Text Files (*.txt)|*.txt||"},
    {61515, "Trace Files (*.log)|*.log|All Files (*.*)|*.*|Text Files (*.txt)|*.txt||"},
};

// Control ids need to be unique within one dialog only: 130 comes back in the next three tables.
// An ampersand marks the letter that follows it as the access key.
const KvResControlText kGeneral[] = {
    {130, "Data Source &Name"}, {165, "Log on Required"}, {166, "Prompt for Collection when Connecting"},
    {167, "Prompt for Collection on Statement Execution"}, {163, "Avoid Alias Names"}, {164, "AsyncStatements"},
    {186, "Yes"}, {187, "No"}, {188, "Ignore"}, {1169, "Initialization File:"}, {235, "&Browse..."},
};
const KvResControlText kDebugging[] = {
    {130, "Data Source &Name"}, {137, "Dump Input"}, {138, "Dump Output"}, {1144, "Log File:"},
    {234, "&Browse..."}, {145, "Kestrova Message Logging"}, {146, "No Logging"}, {147, "Warnings and Errors"},
    {148, "All Messages"}, {141, "Host Log Level"}, {182, "Zero"}, {181, "One"}, {183, "Two"},
};
const KvResControlText kCommitment[] = {
    {130, "Data Source &Name"}, {132, "Use AS/400 Journals and Commitment Control"},
    {170, "Use Data Compression (Recommended for Asynchronous Connections)"}, {171, "Optimize Connections"},
    {172, "Maximum Number of Connections to Optimize:"},
};
const KvResControlText kOptimization[] = {
    {130, "Data Source &Name"}, {157, "Auto Parameterization"}, {220, "Optimize Statement Cache"},
    {221, "SQL Optimization Level"}, {222, "Turn Off All Kestrova Host"}, {223, "Use SQL/400 only"},
    {160, "Use Native or SQL/400 "}, {161, "Use Kestrova Host or SQL/400 "}, {162, "Execute with Full Kestrova Host"},
};
// The adjacent literals join into one caption, so the blank at the end of each piece is what keeps
// the words apart.
const KvResControlText kCache[] = {
    {150, "Kestrova attempts to cache SQL Statements to give the user optimal performance.  Use this dialog to set "
          "the location of the cache file and size.  As a default, Kestrova will use the environment directory and "
          "a default size of three megabytes. "},
    {151, "Catalog File Path:"}, {154, "Catalog File Max Size:"},
};
// 218 is a button here and a message in kStrings. The two do not clash, because controls are
// listed under their dialog and strings on their own.
const KvResControlText kPrintFiles[] = {
    {195, "ODBC.ini file"}, {199, "ODBCINST.ini file"}, {208, "MS ODBC Trace Log"}, {201, "Kestrova ODBC Log file"},
    {204, "Data Sources"}, {205, "Log Files"}, {206, "Size"}, {196, "&Print"}, {230, "Print &Setup"},
    {218, "&Remove"},
};
const KvResControlText kTrace[] = {
    {210, "When to Trace"}, {211, "Don't Trace"}, {212, "One Time Trace"}, {213, "All the Time"},
    {214, "Log File Path"}, {215, "&Browse..."},
};
const KvResControlText kDoubleByte[] = {
    {237, "Language Support"}, {238, "Double byte with &upper case English (5026)"},
    {239, "Double byte with upper AND &lower case English (5035)"},
};
const KvResControlText kStandardButtons[] = {
    {IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}, {IDHELP, "Help"},
};

// A row gives the dialog's id, its caption, and its controls with their count. Version lists no
// control texts, and the standard buttons have a null caption. A new control table takes effect
// once it has a row here.
const KvResDialog kDialogs[] = {
    {1122, "General", kGeneral, KV_COUNT(kGeneral)},
    {1114, "Debugging", kDebugging, KV_COUNT(kDebugging)},
    {1113, "Commitment Control", kCommitment, KV_COUNT(kCommitment)},
    {1115, "Optimization", kOptimization, KV_COUNT(kOptimization)},
    {125, "Cache", kCache, KV_COUNT(kCache)},
    {1126, "Print Files", kPrintFiles, KV_COUNT(kPrintFiles)},
    {2106, "Version"},
    {1128, "Microsoft Trace", kTrace, KV_COUNT(kTrace)},
    {129, "Double Byte", kDoubleByte, KV_COUNT(kDoubleByte)},
    {KV_IDD_STANDARD_BUTTONS, nullptr, kStandardButtons, KV_COUNT(kStandardButtons)},
};

// The counts are taken from the arrays, so a row added to either table is included without a
// change here.
const KvResourcePart kPart = {.strings = kStrings, .stringCount = KV_COUNT(kStrings), .dialogs = kDialogs,
                              .dialogCount = KV_COUNT(kDialogs)};
// No count goes with this list; the null entry marks its end and has to stay last.
const KvResourcePart* const kParts[] = {&kPart, nullptr};
const KvResourceTable kTable = {KV_RESOURCE_TABLE_ABI, kParts};

}  // namespace

// Both objects are built on the first call and live until the program ends. The source holds the
// module's address, so the module has to be declared first; it is then also destroyed last.
const KvDialogTextSource& SheetTexts()
{
    static KvResourceModule module(&kTable, "kvodbctc_sheets");
    static KvResourceTextSource source(&module);
    return source;
}

// The text comes back as stored, with any %1 still in it.
QString SheetString(unsigned id)
{
    QString text;
    SheetTexts().FindString(id, text);
    return text;
}
