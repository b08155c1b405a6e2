/*
 * Builds and sends host requests: a caller fills a command's public members and calls Execute,
 * which appends them in a fixed order to a RequestBody and passes it to the inherited SendRequest.
 * The kind number given to the base constructor tells the requests apart, so a subclass can reuse
 * a body layout under another number, as the stored-procedure classes do. Bodies have no field
 * tags: position alone gives a value its meaning, so the order of the writes is part of the
 * protocol. Most text passes through the command's own translator, xlate_, and sizes and limits
 * are taken after translation.
 */
#include "ycommands.h"

#include "languagelibrary.h"
#include "ycmdenvironment.h"
#include "ycomm.h"
#include "ydescriptorarea.h"
#include "yfield.h"
#include "yxlate.h"

#include <algorithm>
#include <cstring>

// The text argument is shared by many of these classes and is not always the direct base:
// YCmdParseTree derives from YCmdPrepare yet gives "YCmdObject". The number is what differs
// between entries, so a new class needs one of its own.
Y_DEFINE_CLASS(YCmdPrepare, "YCmdObject", 306)
Y_DEFINE_CLASS(YCmdOpenCsr, "YCmdObject", 307)
Y_DEFINE_CLASS(YCmdSetDulDA, "YCmdObject", 308)
Y_DEFINE_CLASS(YCmdFetch, "YCmdObject", 309)
Y_DEFINE_CLASS(YCmdExecute, "YCmdObject", 310)
Y_DEFINE_CLASS(YCmdCommit, "YCmdObject", 311)
Y_DEFINE_CLASS(YCmdRollback, "YCmdObject", 312)
Y_DEFINE_CLASS(YCmdCloseCsr, "YCmdObject", 313)
Y_DEFINE_CLASS(YCmdSetValue, "YCmdObject", 314)
Y_DEFINE_CLASS(YCmdStoredProc, "YCmdStoredProc", 317)
Y_DEFINE_CLASS(YCmdExtStoredProc, "YCmdExtStoredProc", 318)
Y_DEFINE_CLASS(YCmdConnect, "YCmdObject", 319)
Y_DEFINE_CLASS(YCmdGetValue, "YCmdObject", 320)
Y_DEFINE_CLASS(YCmdInitialize, "YCmdObject", 321)
Y_DEFINE_CLASS(YCmdGetXLTbl, "YCmdObject", 323)
Y_DEFINE_CLASS(YCmdParseTree, "YCmdObject", 324)
Y_DEFINE_CLASS(YCmdResults, "YCmdObject", 327)
Y_DEFINE_CLASS(YCmdCommand, "YCmdObject", 328)
Y_DEFINE_CLASS(YCmdResetCnct, "YCmdObject", 332)
Y_DEFINE_CLASS(YCmdPrepareStoredProc, "YCmdStoredProc", 333)
Y_DEFINE_CLASS(YCmdEndJob, "YCmdObject", 334)

namespace {

// Prepare and parse-tree requests shrink themselves to stay within this.
constexpr size_t kPrepareLimit = 32760;

// Returns the driver string as a std::string so that callers can join, cut and pad it.
std::string DriverText(int32_t id)
{
    char text[256];
    LoadDriverString(id, text, sizeof text);
    return text;
}

} // namespace

// --- Prepare and parse tree ---------------------------------------------------

YCmdPrepare::YCmdPrepare(YCmdEnvironment* environment, YComm* conversation, uint16_t kind)
    : YCmdObject(environment, conversation, kind)
{
}

// Appends the statement, then the entries, then the tree. The last two are optional and are left
// out whole, never cut, when they would take the request past kPrepareLimit. baseLength stands for
// the bytes that precede the body.
void YCmdPrepare::WriteTextEntriesAndTree(RequestBody& body, size_t baseLength)
{
    // Translated first because the length word and the limit count host bytes, which need not
    // equal the characters of the statement.
    std::vector<uint8_t> text = body.HostText(statementText.Text(), statementText.Length());
    body.U16(static_cast<uint16_t>(text.size()));
    body.Bytes(text.data(), text.size());
    // Base: header, what is written so far, the entry count and the tree length word.
    size_t length = baseLength + body.Size() + 2 + 2;
    uint16_t count = EntryCount();
    // Entries are weighed before the tree and dropped on their own. With length at 30000, 300
    // entries need 3000 bytes and exceed 32760, so count becomes 0; a tree of 2000 bytes is then
    // still sent, since 30000 + 2000 fits.
    if (length + entries.size() > kPrepareLimit)
        count = 0;
    // Adds only the entries really sent, which is nothing once count was set to 0, so the tree is
    // measured against the true remaining room.
    length += count * 10u;
    bool withTree = length + tree.size() <= kPrepareLimit;
    body.U16(count);
    body.Bytes(entries.data(), count * 10u);
    // This length word counts itself: a tree of 100 bytes gives 102, and no tree gives 2, not 0.
    body.U16(static_cast<uint16_t>(2 + (withTree ? tree.size() : 0)));
    if (withTree)
        body.Bytes(tree.data(), tree.size());
}

// The option word goes first and is part of body.Size() by the time the limit is checked.
void YCmdPrepare::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.U16(statementOption);
    WriteTextEntriesAndTree(body, kHeaderSize);
    SendRequest(log, body);
    // Entries and tree belong to one request. They are emptied whatever the outcome of the send,
    // so a caller must fill them again before the next Execute.
    entries.clear();
    tree.clear();
}

YCmdParseTree::YCmdParseTree(YCmdEnvironment* environment, YComm* conversation)
    : YCmdPrepare(environment, conversation, 26)
{
}

// Same layout as a prepare but without the leading option word; statementOption is inherited and
// not sent.
void YCmdParseTree::Execute(YLog* log)
{
    RequestBody body(xlate_);
    WriteTextEntriesAndTree(body, kHeaderSize);
    SendRequest(log, body);
    entries.clear();
    tree.clear();
}

// --- Descriptor ---------------------------------------------------------------

YCmdSetDulDA::YCmdSetDulDA(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 4)
{
}

// Sends the statement number, the entry count and the descriptor block. The count is written
// before the block, yet the block is built first, so that a failure leaves the request unsent.
void YCmdSetDulDA::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.U16(statementNumber);
    std::vector<uint8_t> block;
    uint16_t entries = 0;
    if (area) {
        entries = area->EntryCount(fieldCount);
        if (!area->WriteToRequest(block, fieldCount)) {
            // SendRequest, which is handed the log on the normal path, is not reached here, so the
            // log is stored before the error is posted. The status bit tells the caller that no
            // exchange took place.
            log_ = log;
            PostOutOfMemory(2);
            status_ |= kExchangeFailed;
            return;
        }
    } else {
        // Without an area an empty block still goes out: its length word is 4, covering itself and
        // the zero entry count that follows.
        block = {0x00, 0x04, 0x00, 0x00};
    }
    body.U16(entries);
    body.Bytes(block.data(), block.size());
    SendRequest(log, body);
}

// --- One-word requests ---------------------------------------------------------

YCmdCommit::YCmdCommit(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 7)
{
}

void YCmdCommit::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.U16(value);
    SendRequest(log, body);
}

YCmdRollback::YCmdRollback(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 8)
{
}

void YCmdRollback::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.U16(value);
    SendRequest(log, body);
}

YCmdCloseCsr::YCmdCloseCsr(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 22)
{
}

void YCmdCloseCsr::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.U16(cursorNumber);
    SendRequest(log, body);
}

// --- Values ---------------------------------------------------------------------

YCmdSetValue::YCmdSetValue(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 10)
{
}

// Sends the name followed by the raw bytes of the field, which are not translated here. A null
// value sends the name alone.
void YCmdSetValue::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.Text(name);
    if (value) {
        int32_t length = value->Length();
        // Only a variable-length field carries a length word; for a fixed one the bytes follow the
        // name directly.
        if (value->IsVariable())
            body.U16(static_cast<uint16_t>(length));
        if (length > 0 && value->Data())
            body.Bytes(value->Data(), static_cast<size_t>(length));
    }
    SendRequest(log, body);
}

YCmdGetValue::YCmdGetValue(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 14)
{
}

void YCmdGetValue::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.Text(name);
    SendRequest(log, body);
}

// --- Stored procedures ----------------------------------------------------------

YCmdStoredProc::YCmdStoredProc(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 12), option_(1), parameters_(1, 8, 8)
{
}

// Used by the subclasses whose request starts with an option word. A null procedure text becomes
// an empty one.
YCmdStoredProc::YCmdStoredProc(YCmdEnvironment* environment, YComm* conversation, uint16_t kind,
                               const char* procedureText, uint16_t option)
    : YCmdObject(environment, conversation, kind), procedure(procedureText ? procedureText : ""), hasOption_(true),
      option_(option), parameters_(1, 8, 8)
{
}

// The list holds plain pointers that this object owns, so each parameter is taken out and deleted
// here.
YCmdStoredProc::~YCmdStoredProc()
{
    while (parameters_.Count() > 0)
        delete parameters_.RemoveAt(parameters_.LowerBound());
}

bool YCmdStoredProc::AddParameter(const char* name, const char* value)
{
    return Keep(new YSProcParm(value, name));
}

bool YCmdStoredProc::AddNullParameter(const char* name) { return Keep(YSProcParm::Null(name)); }

// Takes ownership of the parameter in both outcomes: the list keeps it, or it is deleted when Add
// fails. Callers must not touch the pointer afterwards.
bool YCmdStoredProc::Keep(YSProcParm* parameter)
{
    if (!parameters_.Add(parameter)) {
        delete parameter;
        return false;
    }
    return true;
}

bool YCmdStoredProc::AddParameter(const YString& name, const YString& value)
{
    return AddParameter(name.Text(), value.Text());
}

// Writes the optional option word, three names, a further word, the parameter count and then the
// parameters in list order. ParameterCount therefore has to match what the loop writes.
void YCmdStoredProc::Execute(YLog* log)
{
    RequestBody body(xlate_);
    if (hasOption_)
        body.U16(option_);
    body.Text(database);
    body.Text(collection);
    body.Text(procedure);
    // When the option has already gone out as the first word, this one is fixed at 1. Otherwise
    // option_ is sent here, which the public constructor sets to 1 as well.
    body.U16(hasOption_ ? 1 : option_);
    body.U16(parameters_.Count());
    // Runs from the list's own lower bound, as positions need not start at 0.
    for (int16_t i = parameters_.LowerBound(); i < parameters_.LowerBound() + parameters_.Count(); ++i) {
        const auto* p = static_cast<const YSProcParm*>(parameters_.At(i));
        body.Text(p->Name());
        // The indicator separates null from empty: 0xFFFF marks a null, followed by a zero word in
        // place of the text, while an empty value has indicator 0 and an empty text.
        body.U16(p->IsNull() ? 0xFFFF : 0);
        if (p->IsNull())
            body.U16(0);
        else
            body.Text(p->Value());
    }
    SendRequest(log, body);
}

YCmdExtStoredProc::YCmdExtStoredProc(YCmdEnvironment* environment, YComm* conversation, const char* procedureText,
                                     uint16_t option)
    : YCmdStoredProc(environment, conversation, 24, procedureText, option)
{
}

YCmdExtStoredProc::YCmdExtStoredProc(YCmdEnvironment* environment, YComm* conversation,
                                     const YString& procedureText, uint16_t option)
    : YCmdStoredProc(environment, conversation, 24, procedureText.Text(), option)
{
}

YCmdPrepareStoredProc::YCmdPrepareStoredProc(YCmdEnvironment* environment, YComm* conversation,
                                             const char* procedureText, uint16_t option)
    : YCmdStoredProc(environment, conversation, 28, procedureText, option)
{
}

// --- Sign-on ---------------------------------------------------------------------

YCmdConnect::YCmdConnect(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 13)
{
}

void YCmdConnect::Execute(YLog* log)
{
    // The names go out through the process-wide default translator.
    RequestBody body(YDefaultXlate());
    body.Text(database);
    body.Text(user);
    body.Text(password);
    SendRequest(log, body);
}

YCmdInitialize::YCmdInitialize(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 15)
{
    // A default made of two driver texts joined by a blank; a caller may replace it before
    // Execute.
    clientText.Assign((DriverText(9) + " " + DriverText(29)).c_str());
}

// Writes the numeric words first, then seven texts, each with its own limit in host bytes.
void YCmdInitialize::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.F64(protocolLevel_);
    body.U16(serverValue_);
    body.U32(flagWord);
    body.U16(updateSwitch);
    auto limited = [&](const YString& text, size_t limit, bool blankWhenEmpty) {
        std::vector<uint8_t> host = body.HostText(text.Text(), text.Length());
        // Cut after translation, so the limit holds for the bytes sent: a user name that
        // translates to 12 bytes goes out as length 10 and its first 10 bytes.
        if (host.size() > limit)
            host.resize(limit);
        // Only newPassword asks for this: when empty it is sent as length 1 and one EBCDIC blank
        // (0x40), while the other texts go out with length 0.
        if (host.empty() && blankWhenEmpty)
            host.push_back(0x40);
        body.U16(static_cast<uint16_t>(host.size()));
        body.Bytes(host.data(), host.size());
    };
    limited(applicationName, 32, false);
    limited(applicationVersion, 10, false);
    limited(user, 10, false);
    limited(password, 10, false);
    limited(workstationId, 10, false);
    limited(clientText, 50, false);
    limited(newPassword, 10, true);
    SendRequest(log, body);
}

YCmdGetXLTbl::YCmdGetXLTbl(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 17)
{
}

void YCmdGetXLTbl::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.U16(sourceCodePage);
    body.U16(337);
    body.U16(targetCodePage);
    SendRequest(log, body);
}

// --- Host command, reset and end job ---------------------------------------------

YCmdCommand::YCmdCommand(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 18)
{
}

void YCmdCommand::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.Text(commandText);
    SendRequest(log, body);
}

YCmdResetCnct::YCmdResetCnct(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 27)
{
}

void YCmdResetCnct::Execute(YLog* log) { SendRequest(log, RequestBody(xlate_)); }

YCmdEndJob::YCmdEndJob(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 29)
{
}

// Both texts fill fixed columns without length words, 26 and 10 bytes, so the body is always 36
// bytes long.
void YCmdEndJob::Execute(YLog* log)
{
    RequestBody body(xlate_);
    auto fixed = [&](const std::string& text, size_t width) {
        std::string padded = text.substr(0, width);
        padded.resize(width, ' ');
        std::vector<uint8_t> host = body.HostText(padded.c_str(), static_cast<int32_t>(width));
        // Forces the width again after translation, which may change the byte count; missing bytes
        // become EBCDIC blanks. A 7-character text in the 10-byte column has already gained three
        // blanks before translation.
        host.resize(width, 0x40);
        body.Bytes(host.data(), width);
    };
    fixed(jobName.Text(), 26);
    fixed(DriverText(immediate ? 651 : 652), 10);
    SendRequest(log, body);
}
