// The keys a data-source setup reads and writes, in the order it writes
// them: each key's text id, its default text id and whether an empty value
// is written (else the key is deleted).
#pragma once

#include <cstddef>
#include <cstdint>

struct SetupKeyRow {
    bool writeWhenEmpty;
    uint16_t keyId;
    uint16_t defaultId;  // 0: empty
};

const SetupKeyRow* SetupKeyTable(size_t* count);
// The default of key 135 (journals) follows the access mode last read; the
// change holds for later requests of the process.
uint16_t SetupDefaultOf(const SetupKeyRow& row);
void SetJournalDefault(uint16_t textId);
