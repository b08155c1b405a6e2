// The export table: every ordinal of the library and its function. The
// lookup is the one name the library exports.
#include "dbq.h"

#include <iterator>

namespace {

// The index is the ordinal, so the order here is the interface: DbqReadFile sits at 2, DbqAlloc at
// 25 and DbqFindUnquoted at 60. Moving or removing an entry would hand callers a different
// function for a number they already use, so a gap keeps its place as nullptr. The cast to void*
// drops the signature, and the compiler cannot notice an entry whose parameters changed.
void* const kOrdinals[] = {
    nullptr, nullptr, // 0, and 1, which is not exported
    reinterpret_cast<void*>(DbqReadFile), reinterpret_cast<void*>(DbqFreeDocument),
    reinterpret_cast<void*>(DbqBuildSql), reinterpret_cast<void*>(DbqGetSystemName),
    reinterpret_cast<void*>(DbqGetText2), reinterpret_cast<void*>(DbqGetSettings1),
    reinterpret_cast<void*>(DbqGetSettings2), reinterpret_cast<void*>(DbqGetAttachment1),
    reinterpret_cast<void*>(DbqGetAttachment2), reinterpret_cast<void*>(DbqGetDisplaySet),
    reinterpret_cast<void*>(DbqFreeDisplaySet), reinterpret_cast<void*>(DbqGetText4),
    reinterpret_cast<void*>(DbqCountPrompts), reinterpret_cast<void*>(DbqGetPrompt),
    reinterpret_cast<void*>(DbqGetPromptAt), reinterpret_cast<void*>(DbqRoundNumberText),
    reinterpret_cast<void*>(DbqEditCodeToMask), reinterpret_cast<void*>(DbqEditWordToMask),
    reinterpret_cast<void*>(DbqSplitMask), reinterpret_cast<void*>(DbqApplyMaskSection),
    reinterpret_cast<void*>(DbqIsZeroText), nullptr /* 23 is not exported */,
    reinterpret_cast<void*>(DbqCheckMask), reinterpret_cast<void*>(DbqAlloc),
    reinterpret_cast<void*>(DbqFree), reinterpret_cast<void*>(DbqLock),
    reinterpret_cast<void*>(DbqReAlloc), reinterpret_cast<void*>(DbqSize),
    reinterpret_cast<void*>(DbqUnlock), reinterpret_cast<void*>(DbqOutOfMemory),
    reinterpret_cast<void*>(DbqCopyBytes), reinterpret_cast<void*>(DbqPathDirectory),
    reinterpret_cast<void*>(DbqPathFileName), reinterpret_cast<void*>(DbqFormatWithMask),
    reinterpret_cast<void*>(DbqFormatFieldValue), reinterpret_cast<void*>(DbqFormatMessage),
    reinterpret_cast<void*>(DbqCenterWindow), reinterpret_cast<void*>(DbqGetTableCount),
    reinterpret_cast<void*>(DbqGetTable), reinterpret_cast<void*>(DbqGetTableAlias),
    reinterpret_cast<void*>(DbqGetJoinType), reinterpret_cast<void*>(DbqGetGroupFlag),
    reinterpret_cast<void*>(DbqGetItemList), reinterpret_cast<void*>(DbqFreeItemList),
    reinterpret_cast<void*>(DbqGetItemCount), reinterpret_cast<void*>(DbqListCount),
    reinterpret_cast<void*>(DbqListItemLength), reinterpret_cast<void*>(DbqListItemText),
    reinterpret_cast<void*>(DbqListItemType), reinterpret_cast<void*>(DbqGetPromptCount),
    reinterpret_cast<void*>(DbqNextString), reinterpret_cast<void*>(DbqGetDistinct),
    reinterpret_cast<void*>(DbqListItemHandle), reinterpret_cast<void*>(DbqGetDialect),
    reinterpret_cast<void*>(DbqReplaceText), reinterpret_cast<void*>(DbqSplitTableName),
    reinterpret_cast<void*>(DbqSetDialect), reinterpret_cast<void*>(DbqQualifyTableName),
    reinterpret_cast<void*>(DbqFindUnquoted),
};
// Catches an entry added or lost by accident, which would shift each later ordinal by one. Two
// swapped entries keep the count at 61 and pass unnoticed.
static_assert(std::size(kOrdinals) == 61);

} // namespace

// The caller has to cast the result back to the exact function type behind the ordinal, since
// neither the number nor the pointer carries that type.
extern "C" void* DbqProcByOrdinal(uint32_t ordinal)
{
    // Ordinal 60 is the last valid one. 61 and above fail the bound test and give nullptr, the
    // same answer as the gaps 0, 1 and 23.
    return ordinal < std::size(kOrdinals) ? kOrdinals[ordinal] : nullptr;
}
