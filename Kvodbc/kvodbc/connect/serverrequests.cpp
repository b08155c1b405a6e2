/*
 * Builds and runs the requests that shape a server session. The setters wrap a number or text in a
 * typed field and hand it to SendValue, which writes a set-value request without waiting for its
 * answer; ReadDeferredReplies then runs one results request and reports how the exchange went.
 * Stored procedures run at once and bring back outcome and rows together. Without a conversation
 * the setters return false and the other two report a failed exchange.
 */
#include "serverrequests.h"

#include "languagelibrary.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yfield.h"
#include "ynumeric.h"
#include "yrecord.h"
#include "ytext.h"
#include "yxlate.h"

namespace {

std::string UpperText(int32_t id)
{
    char text[256];
    LoadDriverString(id, text, sizeof text);
    std::string s = text;
    for (char& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

bool SendValue(YConnect& c, int32_t nameId, const YField& value)
{
    if (!c.Conversation())
        return false;
    YCmdSetValue set(c.Env(), c.Conversation());
    set.name.Assign(UpperText(nameId).c_str());
    if (set.name.Failed()) {
        c.Env()->PostError(2096, 67, false, 0, c.GetLog(), 0);
        return false;
    }
    set.value = &value;
    // The request is only written here, so several values can share one exchange. True from this
    // function therefore means written, not accepted: a refusal shows up in ReadDeferredReplies.
    set.SetMode(YCmdObject::kDoNotSend);
    set.SetTranslator(c.Translator() ? c.Translator() : YDefaultXlate());
    set.Execute(c.GetLog());
    return true;
}

RequestOutcome OutcomeOf(uint32_t status)
{
    // The three flags are independent, so one reply can set both error and warning; callers test
    // each they care about.
    RequestOutcome o;
    o.exchangeFailed = status & YCmdObject::kExchangeFailed;
    o.error = status & YCmdObject::kErrorFiled;
    o.warning = status & YCmdObject::kWarning;
    return o;
}

void CollectRows(YRecord& record, std::vector<std::vector<std::string>>& rows)
{
    record.ReadRows([&] {
        std::vector<std::string> row;
        for (int16_t i = 1; i <= record.FieldCount(); ++i) {
            char text[1024];
            record.Field(i)->GetText(text, sizeof text);
            std::string value = text;
            // Trailing blanks are padding and are dropped: "ABC  " becomes "ABC", and an all-blank
            // field becomes an empty string that still keeps its place in the row.
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            row.push_back(value);
        }
        rows.push_back(std::move(row));
        return true;
    });
}

} // namespace

bool SetServerValueShort(YConnect& c, int32_t nameId, int16_t value)
{
    YShort field(kTypeHostNumber);
    field.SetShort(value);
    return SendValue(c, nameId, field);
}

bool SetServerValueLong(YConnect& c, int32_t nameId, int32_t value)
{
    YLong field(kTypeHostNumber);
    field.SetLong(value);
    return SendValue(c, nameId, field);
}

bool SetServerValueText(YConnect& c, int32_t nameId, const char* text, int32_t width)
{
    YEbcdic field(width);
    field.SetXlate(c.Translator());
    field.SetString(text ? text : "");
    return SendValue(c, nameId, field);
}

RequestOutcome ReadDeferredReplies(YConnect& c)
{
    if (!c.Conversation())
        return {true, false, false};
    YCmdResults results(c.Env(), c.Conversation());
    results.SetTranslator(c.Translator() ? c.Translator() : YDefaultXlate());
    results.SetMode(YCmdObject::kSendPending);
    results.Execute(c.GetLog());
    return OutcomeOf(results.Status());
}

ProcedureResult RunStoredProcedure(YConnect& c, int32_t procedureId,
                                   const std::vector<std::pair<std::string, std::string>>& parameters)
{
    ProcedureResult result;
    if (!c.Conversation()) {
        result.outcome.exchangeFailed = true;
        return result;
    }
    YCmdStoredProc call(c.Env(), c.Conversation());
    char name[256];
    LoadDriverString(procedureId, name, sizeof name);
    call.procedure.Assign(name);
    for (const auto& [key, value] : parameters)
        call.AddParameter(key.c_str(), value.c_str());
    call.SetTranslator(c.Translator() ? c.Translator() : YDefaultXlate());
    call.Execute(c.GetLog());
    result.outcome = OutcomeOf(call.Status());
    if (call.Status() & YCmdObject::kRowsInRecord) {
        // The first record is handed over and freed here; the further ones are only read from the
        // command's list, so call must outlive the loop.
        std::unique_ptr<YRecord> first(call.TakeFirstRecord());
        if (first)
            CollectRows(*first, result.rows);
        // Indexes start at the list's own lower bound: with a bound of 1 and a count of 3 the loop
        // visits 1, 2 and 3.
        if (YList* more = call.Records())
            for (int16_t i = more->LowerBound(); i < more->LowerBound() + more->Count(); ++i)
                CollectRows(*static_cast<YRecord*>(more->At(i)), result.rows);
    }
    return result;
}
