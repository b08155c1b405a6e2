// What the bound exports read out of their replies' fields: the names of a
// list, the data-format records and the reply of a binary command, each
// checked against the fields really there.
#pragma once

#include "ReplyBody.h"
#include "pvapi32.h"

#include <string>
#include <vector>

namespace pvapi {

// A BLOB name list: the names after the count in field 0, each in a slot of
// PVAPI_BLOB_NAME_SIZE bytes (cut on a character boundary); none for no
// fields. 10006 when the count is no number or claims more fields than there
// are, 10002 when it is too wide for its 16-bit output.
int BlobNameSlots(const ReplyFields& fields, std::string& slots, int16_t& count);

// The names after the first field, each followed by CR LF; count gets their number.
std::string NamesBlock(const ReplyFields& fields, int32_t& count);

// The records of a "DF" reply (the database count, then per database its
// name, its format count and nine fields per format). 0; 10006 when a count
// is no number or claims more fields than there are; 10002 when a value
// does not fit its record field.
int ReadDataFormats(const ReplyFields& fields, bool keyMode, std::vector<PVAPI_DATAFORMAT_T>& records);

// The records as the 220-byte layout sends them.
std::string DataFormatBytes(const PVAPI_DATAFORMAT_T* records, int32_t count);

// A binary command's reply: a decimal number, then one binary item.
bool IsCommandReply(const ReplyFields& fields);

} // namespace pvapi
