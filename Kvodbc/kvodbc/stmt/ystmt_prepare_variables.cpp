// SELECT @@name: the driver answers from its own state, its variables, the
// connection's attributes or a server value, as a one-row local result of
// one character column named by the variable.
#include "ystmt.h"

#include "ast.h"
#include "languagelibrary.h"
#include "sqlnodes.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "ytext.h"
#include "ystmt_messages.h"
#include "yxlate.h"

#include <memory>
#include <string>
#include <strings.h>

namespace {

// The buffers declared with this size add one byte for the terminating null.
constexpr int32_t kMaxAnswer = 80;
constexpr size_t kMaxAttributeName = 40;

// Variable names come from the driver's text table by id and are compared without regard to case,
// so a test costs one text load.
bool Named(const std::string& name, int32_t textId)
{
    return strcasecmp(name.c_str(), LoadDriverText(textId).c_str()) == 0;
}

std::string Trimmed(std::string text)
{
    // For text of blanks only, or none, the search gives npos, and npos + 1 wraps to 0, so
    // everything is erased; "AB  " gives 1 + 1 and keeps two characters.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

// The answers the statement and its connection know themselves.
bool YStmt::KnownAnswer(const std::string& name, std::string& answer)
{
    const YConnect& c = *connection_;
    // This is the configured commitment level plus one when one is set, so a setting of 1 is
    // answered as 2.
    int16_t level = CommitLevel();
    // The first matching name wins. The server level is compared with a small margin, so a 3.01
    // held inexactly, such as 3.0095, still passes. For name 481, levels 0 and 1 share one text,
    // and a level above 3 gives an empty answer but still counts as known.
    if (Named(name, 136))
        answer = std::to_string(level);
    else if (Named(name, 225))
        answer = std::to_string(maxLength);
    else if (Named(name, 494))
        answer = LoadDriverText((c.settings.flags & YConnect::kBlockInsert) ? 173 : 174);
    else if (Named(name, 230))
        answer = c.systemName.Text();
    else if (Named(name, 229))
        answer = LoadDriverText(c.serverLevel >= 3.01 - 0.0009 ? 44 : 30);
    else if (Named(name, 481))
        answer = level <= 1 ? LoadDriverText(633) : level == 2 ? LoadDriverText(634)
                           : level == 3 ? LoadDriverText(635) : std::string();
    else
        return false;
    return true;
}

// Sources are tried in a fixed order: the driver's own answers, environment variables, connection
// attributes, then the host, so a name present in two places is answered by the earlier one.
SQLRETURN YStmt::AnswerVariable(Ast* tree)
{
    Ast* operand = tree->findRef(sqlnode::DriverVariable, 0);
    std::string name = operand ? operand->symbol() : std::string();
    std::string answer;
    // This test must come before the reset below, or variable 127 would read as 0 whenever it was
    // asked for. Asking for it leaves its value in place.
    if (Named(name, 127)) {
        answer = std::to_string(env_->GetVariableInt(127));
    } else {
        env_->SetVariableById(127, 0, true);
        char buffer[kMaxAnswer + 1] = {};
        // The empty branch for KnownAnswer needs no body, because the call in its condition has
        // already filled the answer.
        if (Named(name, 138)) {
            return AnswerAttributeList();
        } else if (KnownAnswer(name, answer)) {
        } else if (env_->HasVariable(name.c_str())) {
            env_->GetVariable(name.c_str(), buffer, sizeof buffer);
            // LocalResult sizes the column by the answer, so trailing blanks left here would widen
            // it.
            answer = Trimmed(buffer);
        } else if (connection_->GetAttribute(name.c_str(), buffer, sizeof buffer)) {
            answer = Trimmed(buffer);
        } else {
            return AnswerFromHost(name);
        }
    }
    return ShowLocalResult(LocalResult({name}, {answer}));
}

// One column per attribute the host gave the connection, named by it.
SQLRETURN YStmt::AnswerAttributeList()
{
    std::vector<std::string> names, values;
    if (const YList* attributes = connection_->ServerValues()) {
        // The list need not start at 0: with a lower bound of 1 and a count of 3 the indexes are
        // 1, 2 and 3. Without a list both vectors stay empty and the result has no columns.
        for (int16_t i = attributes->LowerBound(); i < attributes->LowerBound() + attributes->Count(); ++i) {
            auto* field = static_cast<YField*>(attributes->At(i));
            char name[kMaxAttributeName + 1] = {}, value[kMaxAnswer + 1] = {};
            field->GetName(name, sizeof name);
            field->GetText(value, sizeof value);
            names.emplace_back(name);
            values.push_back(Trimmed(value));
        }
    }
    return ShowLocalResult(LocalResult(names, values));
}

// Any other name is a server value: the record the host returns is the result.
SQLRETURN YStmt::AnswerFromHost(const std::string& name)
{
    YCmdGetValue get(env_, Conversation());
    get.name.Assign(name.c_str());
    std::string text = LoadDriverText(stmtmsg::GetValueFailed);
    // The marker is three characters long and is replaced by the name; a message without it gets
    // the name appended after a blank.
    size_t at = text.find("%1s");
    text = at == std::string::npos ? text + " " + name : text.replace(at, 3, name);
    // In asynchronous mode the callback runs from a later poll, after this method has returned, so
    // it holds its own copy of the text.
    return Exchange(get, stmtmsg::GetValueFailed, text, [this, text](SQLRETURN) -> SQLRETURN {
        // A reply that reports success but carries no record is still a failure, and is posted
        // here because ReplyOutcome saw no error.
        YRecord* record = LastReply()->TakeFirstRecord();
        if (!record)
            env_->PostErrorWithText(stmtmsg::GetValueFailed, text.c_str(), Log());
        return record ? ShowLocalResult(record) : SQL_ERROR;
    });
}

// One character column per answer, as wide as it, the one row in host form.
YRecord* YStmt::LocalResult(const std::vector<std::string>& names, const std::vector<std::string>& answers)
{
    auto record = std::make_unique<YRecord>(static_cast<int16_t>(names.size()));
    // The first two bytes are kept for the row length, filled in once all columns are placed.
    std::vector<uint8_t> row(2, 0);
    for (size_t i = 0; i < names.size(); ++i) {
        // An empty answer still gets a column one byte wide, which stays a blank.
        int32_t width = std::max<int32_t>(static_cast<int32_t>(answers[i].size()), 1);
        auto* field = new YEbcdic(width);
        field->SetXlate(connection_->Translator());
        field->SetName(names[i].c_str());
        // A result of 0 means the record did not take the field, so it is freed here.
        if (record->SetField(field) == 0) {
            delete field;
            return nullptr;
        }
        size_t at = row.size();
        // 0x40 is the EBCDIC blank, so whatever the conversion leaves unwritten reads as padding.
        row.resize(at + size_t(width), 0x40);
        if (!answers[i].empty() && connection_->Translator())
            connection_->Translator()->PcToHost(answers[i].data(), row.data() + at,
                                                static_cast<int32_t>(answers[i].size()), width);
    }
    // The length is stored high byte first and counts its own two bytes: one answer of "12" makes
    // a row of 4 bytes, 00 04, and a row of 300 bytes starts with 01 2C.
    row[0] = static_cast<uint8_t>(row.size() >> 8);
    row[1] = static_cast<uint8_t>(row.size() & 0xFF);
    if (!record->SetRowBlock(row.data(), static_cast<int32_t>(row.size())) ||
        !record->CountRows(static_cast<int32_t>(row.size())))
        return nullptr;
    return record.release();
}

SQLRETURN YStmt::ShowLocalResult(YRecord* result)
{
    // LocalResult returns null when the record cannot be built, and that is reported as lack of
    // memory.
    if (!result) {
        env_->PostError(stmtmsg::OutOfMemory, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    DropResults();
    currentResult = result;
    // No server statement: the fetch finds the one row in the buffer.
    state |= kPrepared | kResultDescribed | kExecuted | kRowCurrent | kCursorOpen;
    return SQL_SUCCESS;
}
