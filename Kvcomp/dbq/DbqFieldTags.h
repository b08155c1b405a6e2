// Field records of the tagged layout: each tag names a field of a target
// block; the tag's low byte says where its value lies in the record.
#pragma once

#include "DbqRecords.h"

#include <cstddef>
#include <cstdint>

namespace dbq {

enum class FieldKind : std::uint8_t { I16, I32, F32, F64, Text };

struct FieldTag {
    std::uint16_t tag;
    std::uint16_t offset; // in the target block
    FieldKind kind;
    std::uint16_t size;   // of a text field
    TextKind text = TextKind::Free;
};

bool ApplyTag(RecordSource& source, const Record& record, const FieldTag& tag, void* target);

enum class Applied { NotInGroup, Done, Failed };

// Applies a field record to target when the table lists its type.
template <std::size_t N>
Applied ApplyField(RecordSource& source, const Record& record, const FieldTag (&tags)[N], void* target)
{
    for (const FieldTag& tag : tags) {
        if (tag.tag == record.type)
            return ApplyTag(source, record, tag, target) ? Applied::Done : Applied::Failed;
    }
    return Applied::NotInGroup;
}

extern const FieldTag kSettings1Tags[17];
extern const FieldTag kSettings2Tags[10];
extern const FieldTag kTableTags[3];
extern const FieldTag kColumnTags[19];
extern const FieldTag kQueryTags[4];
extern const FieldTag kDisplayColumnTags[13];
extern const FieldTag kDisplayItemTags[5];
extern const FieldTag kTextSetTags[12];
extern const FieldTag kPromptTags[19];

} // namespace dbq
