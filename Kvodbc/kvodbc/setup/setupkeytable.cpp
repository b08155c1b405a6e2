/*
 * Keeps the constant list of setup keys that drives reading, writing and the sheet, plus one
 * changeable default. Callers walk the rows by pointer and count and ask SetupDefaultOf for a
 * default instead of reading the row, since the default of key 135 is process-wide state set
 * through SetJournalDefault.
 */
#include "setupkeytable.h"

#include <atomic>
#include <iterator>

namespace {

constexpr uint16_t kJournalKey = 135;

constexpr SetupKeyRow kKeys[] = {
    {true, 493, 0},    {true, 519, 16426}, {true, 495, 0},   {true, 517, 173}, {true, 516, 960},
    {true, 514, 638},  {true, 512, 0},     {true, 518, 631}, {true, 135, 173}, {true, 504, 174},
    {true, 530, 0},    {true, 553, 195},   {false, 532, 0},  {false, 536, 0},  {false, 547, 0},
    {false, 556, 173}, {false, 557, 196},  {true, 480, 630}, {true, 483, 640},
    {false, 481, 0},   {false, 496, 0},    {false, 507, 0},  {false, 499, 0},  {false, 515, 0},
    {false, 520, 0},   {false, 482, 0},    {false, 523, 0},  {false, 489, 0},  {false, 490, 0},
    {false, 524, 0},   {false, 525, 0},    {false, 488, 0},  {false, 486, 0},  {false, 487, 0},
    {false, 485, 0},   {false, 522, 0},    {false, 510, 0},  {false, 526, 0},  {false, 529, 0},
    {false, 539, 0},   {false, 540, 0},    {false, 537, 0},  {false, 538, 0},  {false, 541, 0},
    {false, 542, 0},   {false, 545, 0},    {false, 549, 0},  {false, 554, 0},  {false, 559, 0},
};
static_assert(std::size(kKeys) == 49, "the setup writes forty-nine keys");

// Starts at the value in the row of key 135. Being atomic, it can be read and changed from several
// threads without a data race.
std::atomic<uint16_t> g_journalDefault{173};

} // namespace

const SetupKeyRow* SetupKeyTable(size_t* count)
{
    *count = std::size(kKeys);
    // The rows have static storage, so the pointer stays valid and is not to be freed.
    return kKeys;
}

uint16_t SetupDefaultOf(const SetupKeyRow& row)
{
    // For key 135 the row's own defaultId is ignored.
    return row.keyId == kJournalKey ? g_journalDefault.load() : row.defaultId;
}

void SetJournalDefault(uint16_t textId)
{
    g_journalDefault.store(textId);
}
