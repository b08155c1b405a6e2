/*
 * Builds one request, sends it over the connection and turns the reply into fields_ and a result
 * code. BuildRequest or BuildBinaryRequest fills request_ and composite_; RunRequest uses up both
 * and passes the reply body to CheckReply, which parses it by the expected kind and registers
 * binary items as blocks. The fields last until the next request or ResetInstance, while the
 * blocks outlive them. Without a connection the build steps do nothing and RunRequest reports it.
 */
#include "Instance.h"

#include "Messages.h"
#include "PvapiTexts.h"
#include "RequestText.h"
#include "WireBytes.h"
#include "pvapi32.h"

namespace pvapi {

int TC_PVAPIInstance::ConnectInstance(int applicationId)
{
    if (!HasConnection())
        return PVAPI_OK;
    const int connected = connection_.Connect();
    if (connected == 2)
        return PVAPI_GIVEN_UP;
    // The handshake runs only after Connect returned 1. Disconnect follows either failure, so a
    // refused handshake leaves no connection behind.
    if (connected != 1 || connection_.Handshake(applicationId) != 1) {
        connection_.Disconnect();
        return PVAPI_CONNECT_FAILED;
    }
    return PVAPI_OK;
}

bool TC_PVAPIInstance::BuildRequest(const std::string& code, const std::vector<std::string>& fields,
                                    const std::vector<std::string_view>& binaries, bool composite)
{
    for (const std::string& field : fields)
        if (!IsPlainField(field))
            return false;
    // Still true, because false is kept for a field that cannot be sent; RunRequest then answers
    // PVAPI_NO_INSTANCE.
    if (!HasConnection())
        return true;
    composite_ = composite;
    connection_.AppendText(composite ? ItemMessage(fields) : PlainMessage(code, fields));
    request_ = connection_.FinishText(composite);
    // Binary items go after the finished text, in the order given, so FinishText has to come
    // first.
    for (std::string_view bytes : binaries)
        RequestText::AppendBinary(request_, bytes);
    return true;
}

void TC_PVAPIInstance::BuildBinaryRequest(std::string_view bytes)
{
    if (!HasConnection())
        return;
    composite_ = true;
    request_.clear();
    RequestText::AppendBinary(request_, bytes);
}

int TC_PVAPIInstance::RunRequest(const std::string& code, char kind, bool statusExpected, int fieldCount)
{
    // The flag is taken and cleared before the first return, so it applies to one run only.
    const bool composite = composite_;
    composite_ = false;
    if (!HasConnection())
        return PVAPI_NO_INSTANCE;
    const int number = connection_.SendRequest(request_, composite, composite ? '?' : ' ', code);
    request_.clear();
    fields_.clear();
    // This special value is tested before the sign of the number, because an unreadable reply has
    // its own result code while other failures count as a failed send.
    if (number == TC_GenericNetwork::kUnreadable)
        return PVAPI_BAD_REPLY;
    const std::string* body = number > 0 ? connection_.GetReply(number) : nullptr;
    if (body == nullptr)
        return PVAPI_SEND_FAILED;
    return CheckReply(code, kind, statusExpected, fieldCount, *body);
}

int TC_PVAPIInstance::CheckReply(const std::string& code, char kind, bool statusExpected, int fieldCount,
                                 const std::string& body)
{
    ReplyReader reader = connection_.ReaderOf(body);
    const ReplyHeader header = reader.ReadHeader(kind);
    // The reply must have the expected kind and repeat the request's code; otherwise it is read
    // only for messages and the result is PVAPI_BAD_REPLY.
    if (!header.matched || header.code != code)
        return ReadOtherReply(code, reader, header);
    int marker = -1;
    bool read = true;
    // Text replies and '?' lists are split into fields; with another kind the whole rest of the
    // body becomes one binary field.
    if (kind == kSTX)
        read = reader.ParseText(fields_, marker);
    else if (kind == '?')
        read = reader.ParseList(fields_, marker);
    else
        fields_.push_back({std::string(), true, std::string(reader.Rest()), nullptr});
    if (!read) {
        fields_.clear();
        ShowMessageKind(PvapiString(IDS_UNREADABLE), PVAPI_MSG_ERROR, BTN_OK);
        return PVAPI_BAD_REPLY;
    }
    TC_GenericNetwork::ShowSection(fields_, marker, nullptr);
    // Done before the status field is removed; each field carries its block pointer with it.
    HandOutBinaries();
    int result = PVAPI_OK;
    if (statusExpected) {
        // A reply that carries no status has confirmed nothing.
        if (fields_.empty() || fields_[0].binary || fields_[0].text != "1")
            result = PVAPI_BAD_REPLY;
        // The status is removed even when it is bad, so callers index their own fields from 0 and
        // fieldCount leaves it out: "1", "a", "b" passes with fieldCount 2.
        if (!fields_.empty())
            fields_.erase(fields_.begin());
    }
    // A count of -1 accepts any number of fields. A wrong count replaces an earlier bad status:
    // the lone field "0" with fieldCount 1 ends as PVAPI_FIELD_COUNT.
    if (fieldCount != -1 && fields_.size() != static_cast<size_t>(fieldCount))
        result = PVAPI_FIELD_COUNT;
    return result;
}

// A reply of another kind or code: a server message in it is shown. Only a
// text reply can carry one; the items of another kind are no text.
int TC_PVAPIInstance::ReadOtherReply(const std::string& code, ReplyReader& reader, const ReplyHeader& header)
{
    int marker = -1;
    if (header.kind != kSTX || !reader.ParseText(fields_, marker)) {
        fields_.clear();
        ShowMessageKind(PvapiString(IDS_UNREADABLE), PVAPI_MSG_ERROR, BTN_OK);
        return PVAPI_BAD_REPLY;
    }
    const std::string mg = "MG";
    TC_GenericNetwork::ShowSection(fields_, marker, &mg);
    // The size test guards fields_[1]; the second showing needs an MG reply whose field 1 is the
    // code of the request just sent.
    if (header.code == "MG" && fields_.size() >= 2 && fields_[1].text == code)
        TC_GenericNetwork::ShowSection(fields_, 0, &code);
    fields_.clear();
    return PVAPI_BAD_REPLY;
}

void TC_PVAPIInstance::HandOutBinaries()
{
    // The bytes are copied, so a field and its block are separate: clearing fields_ does not touch
    // what the caller holds.
    for (ReplyField& field : fields_)
        if (field.binary)
            field.block = blocks_.HandOut(field.bytes);
}

void TC_PVAPIInstance::ResetInstance()
{
    fields_.clear();
    request_.clear();
    composite_ = false;
    connection_.ClearOutgoing();
}

} // namespace pvapi
