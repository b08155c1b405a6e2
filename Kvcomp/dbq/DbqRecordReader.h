// The reader of record files (versions 2, 4 and 5): the header, the
// single-value records and the group readers of the block layout
// (versions 2 and 5) and the tagged layout (version 4).
#pragma once

#include "DbqDocument.h"
#include "DbqLayouts.h"
#include "DbqRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dbq {

class RecordReader {
public:
    RecordReader(const std::uint8_t* file, std::size_t size, DbqHandle document, ReadReport& report)
        : fSource(file, size, report), fDoc(document)
    {
    }
    // Fills the document; false with the cause in the report.
    bool Read();

private:
    bool Header();
    bool Dispatch(const Record& record, bool& ended);
    bool SingleValue(const Record& record);
    bool Attachment(const Record& record, int which);
    bool SkipRun(std::uint16_t type);

    // Block layout, versions 2 and 5.
    bool Settings1Block(const Record& record);
    bool Settings2Block(const Record& record);
    bool TablesBlock();
    bool TableBlock(const Record& record);
    bool ColumnBlock(const Record& record);
    bool QueriesBlock();
    bool QueryBlock(const Record& record);
    bool ItemBlock(const Record& record, DbqHandle& list);
    bool DisplayBlock(const Record& record);
    bool PromptsBlock();
    bool PromptBlock(const Record& record);

    // Tagged layout, version 4 (columns in every version).
    bool SettingsGroup(const Record& group);
    bool TablesGroup();
    bool ColumnsGroup();
    bool QueriesGroup();
    bool ItemListGroup(const Record& group);
    bool DisplayGroup();
    bool PromptsGroup();

    // Shared by both layouts.
    bool AddQueryNumbered(std::int16_t number, std::int16_t unionType);
    bool InsertItemText(DbqHandle list, int position, const std::uint8_t* text, std::uint32_t length,
                        std::int16_t type);
    bool InsertPromptInto(DbqHandle& list, DbqPrompt& prompt);
    bool Store(DbqHandle& list);
    DbqHandle TakeList(int kind);
    bool SetText(const Record& record, DocText which, std::size_t size, TextKind kind);

    RecordSource fSource;
    DbqHandle fDoc;
    int fVersion = 0;
};

// Cuts a heading into at most three lines of at most 20 bytes each, at
// blanks where it can and between characters; false when text was dropped.
bool SplitHeading(const std::string& text, char lines[3][21]);

} // namespace dbq
