/*
 * Decides from single letters of an authority string whether an object may be read or managed or
 * is excluded. The row filter and the display word both rest on these tests. Null, empty and 'U'
 * strings pass as unrestricted before a letter is looked at, so null never reaches strlen.
 */
#include "KvlAuthority.h"

#include <cstring>

namespace {

// Position counts from 1; a text shorter than the position holds neither letter.
bool LetterAt(const char* authority, size_t position, char letter)
{
    return std::strlen(authority) >= position && authority[position - 1] == letter;
}

// An empty text or a leading 'U' means the object is not restricted.
bool IsUnrestricted(const char* authority)
{
    return authority == nullptr || authority[0] == '\0' || authority[0] == 'U';
}

void LoadWord(UINT id, const char* fallback, CString& text)
{
    if (!text.LoadString(id))
        text = fallback;
}

} // namespace

int KvlIsReadAllowed(const char* authority)
{
    return IsUnrestricted(authority) || LetterAt(authority, 4, 'Y');
}

int KvlIsManageAllowed(const char* authority)
{
    return IsUnrestricted(authority) || (LetterAt(authority, 1, 'Y') && LetterAt(authority, 2, 'Y'));
}

// "YNNN" is excluded, whereas "YN" is not: it has no fourth letter to be 'N'.
int KvlIsExcluded(const char* authority)
{
    return !IsUnrestricted(authority) && LetterAt(authority, 2, 'N') && LetterAt(authority, 4, 'N');
}

int KvlShouldFilter(const char* authority, int filter)
{
    // Bit 1 wins over bit 2, so a filter of 3 shows every row.
    if (filter & 1)
        return 0;
    if (filter & 2)
        return !KvlIsReadAllowed(authority);
    return !KvlIsManageAllowed(authority);
}

void KveTransformAuthorityString(CString& authority)
{
    const CString original = authority;
    // Manage is tested first, so "YYNY", which allows both, shows as MANAGE.
    if (KvlIsManageAllowed(original))
        LoadWord(17025, "MANAGE", authority);
    else if (KvlIsReadAllowed(original))
        LoadWord(17024, "READ", authority);
    else
        LoadWord(17026, "EXCLUDE", authority);
}
