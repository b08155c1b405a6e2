// The parts of host commands that carry records: record layouts and rows in
// replies, value rows and row blocks in requests, and the readers of rows.
#include "commtext.h"
#include "ycmdenvironment.h"
#include "ycommands.h"
#include "ycomm.h"
#include "ydescriptorarea.h"
#include "yrecord.h"
#include "yxlate.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void PutBe16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

bool HasPrecision(int32_t type)
{
    type &= ~1;
    return type == 484 || type == 488 || type == 496 || type == 500;
}

// A decimal holds at most 63 digits, a binary integer as many as its bytes
// can (0: all of them); the scale never passes the precision.
bool PrecisionFits(int32_t type, int16_t precision, int16_t scale)
{
    type &= ~1;
    int16_t most = type == 496 ? 10 : type == 500 ? 5 : 63;
    if (precision == 0 && (type == 496 || type == 500))
        precision = most;
    return precision <= most && scale <= precision;
}

} // namespace

// --- Reply records -----------------------------------------------------------------

void YCmdObject::ClearRecords()
{
    if (!records_)
        return;
    while (records_->Count() > 0)
        delete records_->RemoveAt(records_->LowerBound());
    delete records_;
    records_ = nullptr;
    layoutRecord_ = nullptr;
}

YRecord* YCmdObject::TakeFirstRecord()
{
    if (!records_ || records_->Count() == 0)
        return nullptr;
    auto* record = static_cast<YRecord*>(records_->RemoveAt(records_->LowerBound()));
    if (record == layoutRecord_)
        layoutRecord_ = nullptr;
    return record;
}

YList* YCmdObject::DetachRecords()
{
    YList* list = records_;
    records_ = nullptr;
    layoutRecord_ = nullptr;
    return list;
}

void YCmdObject::ForgetRows()
{
    status_ &= ~uint32_t(kRowsInRecord | kRecordLayout | kParameterLayout);
}

YRecord* YCmdObject::RowTarget(uint16_t)
{
    // A further result's layout comes before its rows: they are its own,
    // never rows of a result before it.
    return (status_ & kRecordLayout) ? layoutRecord_ : nullptr;
}

int32_t YCmdObject::ReadRecordFormat(int32_t remaining, bool parameters)
{
    uint8_t head[4];
    if (!ReadBytes(head, 4, remaining))
        return 0;
    int16_t n = static_cast<int16_t>(std::min<uint16_t>(Be16(head + 2), 0x7FFF));
    auto* record = new (std::nothrow) YRecord(n > 0 ? n : 1);
    if (!record) {
        PostOutOfMemory(4);
        return remaining;
    }
    bool binaryCcsid = (mode_ & kBinaryCcsid65535) != 0;
    for (int16_t i = 0; i < n && remaining >= 16; ++i) {
        uint8_t column[16];
        if (!ReadBytes(column, 16, remaining))
            break;
        int32_t type = Be16(column + 4);
        int32_t length = Be16(column + 6);
        int16_t precision = 0, scale = 0;
        if (HasPrecision(type)) {
            precision = column[6];
            scale = column[7];
            length = precision;
            if (!PrecisionFits(type, precision, scale)) {
                comm_->FailLink(FormatCommText(16572, {std::to_string(i + 1), std::to_string(type),
                                                       std::to_string(precision), std::to_string(scale)}));
                break;
            }
        }
        int32_t ccsid = Be16(column + 8);
        int32_t nameLength = Be16(column + 14);
        if (nameLength > remaining) {
            FailItem();
            break;
        }
        std::vector<uint8_t> name(static_cast<size_t>(nameLength));
        if (!ReadBytes(name.data(), nameLength, remaining))
            break;
        YField* field = YCreateHostField(type, length, precision, scale, ccsid, binaryCcsid, xlate_);
        if (!field) {
            PostOutOfMemory(6);
            delete record;
            return remaining;
        }
        uint8_t attribute = column[10];
        if (attribute != 0 || !YXlate::DbcsSystem()) {
            char pc = 0;
            if (xlate_)
                xlate_->HostToPc(&attribute, &pc, 1, 1);
            field->SetAttributeChar(pc);
        }
        std::string text = HostToPcText(name.data(), nameLength);
        size_t first = text.find_first_not_of(' ');
        field->SetName(first == std::string::npos ? "" : text.c_str() + first);
        if (record->SetField(field, 0) == 0) {
            delete field;
            PostOutOfMemory(6);
            delete record;
            return remaining;
        }
    }
    // The columns fill the item exactly: a count or a name length that does
    // not match its bytes would shift every column after it.
    if (!comm_->GetError() && (record->FieldCount() != std::max<int16_t>(n, 0) || remaining != 0))
        FailItem();
    if (comm_->GetError()) {
        delete record;
        return 0;
    }
    YList* list = RecordList();
    if (!list || !list->Add(record)) {
        delete record;
        PostOutOfMemory(4);
        return remaining;
    }
    status_ |= parameters ? kParameterLayout : kRecordLayout;
    if (!parameters)
        layoutRecord_ = record;
    return remaining;
}

int32_t YCmdObject::ReadRows(int32_t remaining, uint16_t itemKind)
{
    YRecord* target = RowTarget(itemKind);
    if (!target)
        return remaining;
    if (remaining < 0 || remaining > YRecord::kMaxBlockSize) {
        FailItem();
        return 0;
    }
    // Further row items are held in the record after the rows it has, to
    // be read on from them with the same fields.
    const bool further = (status_ & kRowsInRecord) && target == rowsRecord_;
    if (further)
        target->BeginFurtherBlock();
    auto drop = [target, further] {
        if (further)
            target->EndFurtherBlock(false);
    };
    YRecord::RowCheck check = YRecord::RowCheck::Broken;
    uint8_t* area = nullptr;
    if (itemKind == kItemRows) {
        // The rows are read straight into the record's block.
        int32_t n = remaining;
        area = target->RowBlockArea(n);
        if (area && !ReadBytes(area, n, remaining)) {
            drop();
            return 0;
        }
        if (area)
            check = target->CountAndCheckRows(n);
    } else {
        uint8_t counts[4];
        if (!ReadBytes(counts, 4, remaining)) {
            drop();
            return 0;
        }
        int32_t rowCount = Be16(counts);
        int32_t perRow = Be16(counts + 2);
        // Computed wide: 0x7FFF rows of 0xFFFF indicators would wrap a 32-bit count.
        int64_t indicators = int64_t(rowCount) * perRow * 2;
        if (rowCount > 0x7FFF || indicators > remaining) {
            drop();
            FailItem();
            return 0;
        }
        std::vector<uint8_t> nulls(static_cast<size_t>(indicators) + 1);
        ReadBytes(nulls.data(), static_cast<int32_t>(indicators), remaining);
        int32_t n = remaining;
        area = target->RowBlockArea(n);
        if (area && !ReadBytes(area, n, remaining)) {
            drop();
            return 0;
        }
        if (area && target->SetNullArea(nulls.data(), static_cast<int32_t>(indicators))) {
            target->StartRows(static_cast<int16_t>(rowCount));
            check = target->CheckRows(perRow);
        }
    }
    // A reply that cannot be trusted or held whole leaves no row it brought,
    // in this item or one before, to be read: the host's cursor has moved
    // past them all, and a fetch must not go on as if none were missing.
    auto failRows = [&](int32_t text) {
        target->StartRows(0);
        status_ &= ~uint32_t(kRowsInRecord);
        comm_->FailLink(FormatCommText(text, {}));
        return 0;
    };
    if (!area) {
        drop();
        PostOutOfMemory(22);
        return failRows(16575);
    }
    if (check != YRecord::RowCheck::Sound) {
        // Rows whose lengths do not add up, or a value that read would be
        // some other value or a null.
        drop();
        return failRows(check == YRecord::RowCheck::Broken ? 16565 : 16574);
    }
    if (further) {
        if (!target->EndFurtherBlock(true)) {
            PostOutOfMemory(22);
            return failRows(16575);
        }
    } else if (target->RowCount() > 0) {
        status_ |= kRowsInRecord;
        rowsRecord_ = target;
    }
    return remaining;
}

// --- Value rows in requests ----------------------------------------------------------

namespace {

int16_t FieldLimit(const YRecord& record, int16_t limit)
{
    return limit <= 0 || limit >= record.FieldCount() ? record.FieldCount() : limit;
}

} // namespace

int32_t YCmdValuesLength(const YRecord& record, int16_t limit)
{
    int32_t length = 2;
    for (int16_t i = 1; i <= FieldLimit(record, limit); ++i) {
        const YField* f = record.Field(i);
        if (!f)
            continue;
        length += f->Length() + (f->IsVariable() ? 2 : 0) + (f->IsNullCapable() ? 2 : 0);
    }
    return length;
}

bool YCmdWriteValues(std::vector<uint8_t>& out, const YRecord& record, int16_t limit, YXlate* xlate)
{
    int32_t length = YCmdValuesLength(record, limit);
    if (length > 0xFFFF)
        return false;
    out.reserve(out.size() + static_cast<size_t>(length));
    PutBe16(out, static_cast<uint16_t>(length));
    for (int16_t i = 1; i <= FieldLimit(record, limit); ++i) {
        const YField* f = record.Field(i);
        if (!f)
            continue;
        if (f->IsNullCapable())
            PutBe16(out, f->IsNull() ? 0xFFFF : 0);
        int32_t n = f->Length();
        if (f->IsVariable())
            PutBe16(out, static_cast<uint16_t>(n));
        // The value is translated and turned in its place in the request.
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(std::max(n, 0)));
        uint8_t* value = out.data() + at;
        if (f->Data() && n > 0)
            std::memcpy(value, f->Data(), static_cast<size_t>(n));
        if ((f->TypeCode() & 0x20) && xlate && n > 0)
            xlate->PcToHost(value, value, n, n);
        if ((f->TypeCode() & 0x01) && n > 1)
            std::reverse(value, value + n);
    }
    return true;
}

// --- Commands with records -------------------------------------------------------------

YCmdOpenCsr::YCmdOpenCsr(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 20)
{
}

void YCmdOpenCsr::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.U16(cursorNumber);
    // Area and values are written straight into the body.
    bool ok = true;
    if (area) {
        ok = area->WriteToRequest(body.Out(), fieldCount);
    } else {
        // An area of no entries: its length word and count alone.
        body.U16(4);
        body.U16(0);
    }
    if (ok && parameters)
        ok = YCmdWriteValues(body.Out(), *parameters, static_cast<int16_t>(fieldCount), xlate_);
    if (!ok) {
        log_ = log;
        PostOutOfMemory(2);
        comm_->Reset();
        comm_->ClearError();
        status_ |= kExchangeFailed;
        return;
    }
    SendRequest(log, body);
}

YCmdFetch::YCmdFetch(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 5)
{
}

void YCmdFetch::Execute(YLog* log)
{
    if (rowCount < 1)
        rowCount = 1;
    // The single-row fetch sends the count -1 with the one-row kind.
    kind_ = rowCount > 1 && rowCount != 0xFFFFFFFFu ? 21 : 5;
    RequestBody body(xlate_);
    body.U16(cursorNumber);
    body.U32(rowCount);
    body.U16(option);
    SendRequest(log, body);
}

void YCmdFetch::ForgetRows()
{
    YCmdObject::ForgetRows();
    if (fetchRecord)
        fetchRecord->StartRows(0);
}

YRecord* YCmdFetch::RowTarget(uint16_t itemKind)
{
    if (fetchRecord && ((kind_ == 5 && itemKind == kItemRows) || (kind_ == 21 && itemKind == kItemRowBlock)))
        return fetchRecord;
    return YCmdObject::RowTarget(itemKind);
}

YCmdExecute::YCmdExecute(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation, 6)
{
}

void YCmdExecute::Execute(YLog* log)
{
    RequestBody body(xlate_);
    body.U16(statementNumber);
    bool hasRows = parameterRows && parameterRows->Mode() == YRecord::kInlineNulls;
    body.U16(hasRows ? static_cast<uint16_t>(parameterRows->RowCount()) : 0);
    if (hasRows && parameterRows->BytesUsed() > 0)
        body.Bytes(parameterRows->RowBlock(), static_cast<size_t>(parameterRows->BytesUsed()));
    SendRequest(log, body);
    // The next AppendRow starts a fresh block.
    if (parameterRows)
        parameterRows->StartRows(0);
}

// --- Deferred replies --------------------------------------------------------------------

YCmdResults::YCmdResults(YCmdEnvironment* environment, YComm* conversation)
    : YCmdObject(environment, conversation)
{
}

void YCmdResults::Execute(YLog* log)
{
    log_ = log;
    if (mode_ & kSendPending) {
        comm_->Flush();
        if (comm_->GetError()) {
            ReadReply();
            return;
        }
    }
    // A reply read in parts goes on from what the conversation holds; one
    // abandoned ahead of it is read off first.
    bool waiting = (mode_ & kDeferReply) && !(pending_ & 1);
    if (waiting && (AbandonedReplyAhead() || (!comm_->HasData() && comm_->GetError() == YComm::kNoError))) {
        status_ |= kReplyDeferred;
        return;
    }
    ReadReply();
}

void YCmdResults::ForgetRows()
{
    YCmdObject::ForgetRows();
    if (resultRecord)
        resultRecord->StartRows(0);
}

YRecord* YCmdResults::RowTarget(uint16_t itemKind)
{
    YRecord* record = YCmdObject::RowTarget(itemKind);
    return record ? record : resultRecord;
}

namespace {

int32_t ReadResultText(YComm* comm, YXlate* xlate, int32_t remaining, YString& text)
{
    text.Assign("");
    if (remaining < 4) {
        comm->FailLink(FormatCommText(16564, {"0x0408"}));
        return 0;
    }
    uint8_t head[4];
    comm->Read(head, 4);
    remaining -= 4;
    int16_t length = static_cast<int16_t>(Be16(head + 2));
    if (comm->GetError() || length < 0 || length > remaining) {
        comm->FailLink(FormatCommText(16564, {"0x0408"}));
        return 0;
    }
    std::vector<uint8_t> host(static_cast<size_t>(length) + 1);
    if (length > 0)
        comm->Read(host.data(), static_cast<uint16_t>(length));
    std::vector<char> pc(static_cast<size_t>(length) * 2 + 1, '\0');
    int32_t n = length > 0 && xlate ? xlate->HostToPc(host.data(), pc.data(), length,
                                                      static_cast<int32_t>(pc.size()) - 1)
                                    : 0;
    text.Assign(pc.data(), std::clamp<int32_t>(n, 0, static_cast<int32_t>(pc.size()) - 1));
    return remaining - length;
}

} // namespace

int32_t YCmdResults::ReadItem(int32_t remaining) { return ReadResultText(comm_, xlate_, remaining, resultText); }

int32_t YCmdCommand::ReadItem(int32_t remaining) { return ReadResultText(comm_, xlate_, remaining, resultText); }
