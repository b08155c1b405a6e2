// UpdateMembers: each pending group move becomes one CHGUSRPRF command, built
// only from valid profile names, sent through SP_EXECUTE_COMMAND.
#include "KvlProfileList.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"

#include <KvlStatement.h>

#include <cctype>
#include <cstring>

namespace {

// Reads from the row that MoveTo last made current. The trailing blanks have to go: IsProfileName
// rejects a blank, so a padded name would make MemberCommand refuse the move.
CString Trimmed(KvlResultData& list, int column)
{
    CString value;
    list.GetField(column, value);
    value.TrimRight();
    return value;
}

// Column 9's names (10 characters each), separated by blanks; *NONE when there are none.
CString GroupNames(const CString& packed)
{
    CString names;
    // Steps by the fixed width instead of searching for blanks, since a full 10-character name has
    // none after it. "GRPA      GRPB      " becomes "GRPA GRPB". A blank slot is skipped, because
    // a double blank would reach MemberCommand as an empty name.
    for (int start = 0; start < packed.GetLength(); start += 10) {
        CString name = packed.Mid(start, 10);
        name.TrimLeft();
        name.TrimRight();
        if (name.IsEmpty())
            continue;
        names += names.IsEmpty() ? name : " " + name;
    }
    return names.IsEmpty() ? CString("*NONE") : names;
}

} // namespace

// Accepts 1 to 10 characters from A-Z, 0-9, _, #, @ and $, not starting with a digit: "QA_1"
// passes, while "1QA", "qa" and null fail. Blanks, quotes and parentheses are refused, so a name
// that passes cannot end its parameter in the command MemberCommand builds.
int KvlProfileList::IsProfileName(const char* name)
{
    const size_t length = name ? std::strlen(name) : 0;
    if (length == 0 || length > 10 || std::isdigit(static_cast<unsigned char>(name[0])))
        return 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && std::strchr("_#@$", c) == nullptr)
            return 0;
    }
    return 1;
}

// Returns the command, or an empty string with error set when a name is invalid. SendMoves relies
// on the empty result to stop before anything is executed.
CString KvlProfileList::MemberCommand(const char* user, const char* group, const char* supplementalGroups,
                                      CString& error)
{
    error.Empty();
    const auto valid = [](const CString& name) { return name == "*NONE" || IsProfileName(name); };
    CStringArray names;
    names.Add(user ? user : "");
    names.Add(group ? group : "");
    CString groups = supplementalGroups ? supplementalGroups : "";
    // Runs up to and including the length, so an empty list or a trailing blank adds an empty name
    // and is refused. Callers pass *NONE for no groups, as GroupNames does.
    for (int start = 0; start <= groups.GetLength();) {
        int blank = groups.Find(' ', start);
        if (blank < 0)
            blank = groups.GetLength();
        names.Add(groups.Mid(start, blank - start));
        start = blank + 1;
    }
    // Index 0 is the user, 1 the group and the rest are supplemental groups. *NONE is allowed for
    // groups, but not for the user, who must be a real profile.
    for (int i = 0; i < names.GetSize(); ++i)
        if (!valid(names[i]) || (i == 0 && names[i] == "*NONE")) {
            error.Format(static_cast<const char*>(KveLoadText(17081, "%s is not a valid profile name: %s was not changed.")),
                         static_cast<const char*>(names[i]), user ? user : "");
            return CString();
        }
    // groups can go in unsplit because each of its blank-separated parts was checked above.
    return " CHGUSRPRF USRPRF(" + names[0] + ")  GRPPRF(" + names[1] + ") SUPGRPPRF(" + groups + ")  ";
}

// Linear search by row pointer; null when no item was built for the row, which UpdateMembers
// allows for.
KvlListItem* KvlProfileList::ItemOfRow(KvlRowInfo* row) const
{
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (static_cast<KvlDataListItem*>(m_items[i])->GetRow() == row)
            return m_items[i];
    return nullptr;
}

// Stops at the first failure. sent then counts the leading rows that went through, and
// UpdateMembers applies exactly those.
int KvlProfileList::SendMoves(const std::vector<KvlRowInfo*>& rows, int& sent)
{
    sent = 0;
    // The demo source has no host to tell: every move counts as sent.
    if (m_pConnection == nullptr || m_pConnection->IsKestrovaDemoDatasource()) {
        sent = static_cast<int>(rows.size());
        return 1;
    }
    for (KvlRowInfo* row : rows) {
        MoveTo(row, 1);
        CString group = Trimmed(*this, kGroup), error;
        // Users shown without a group carry an empty or *PUBLIC group here; the command needs
        // *NONE for them.
        if (group.IsEmpty() || group == "*PUBLIC")
            group = "*NONE";
        const CString command = MemberCommand(Trimmed(*this, kName), group,
                                              GroupNames(GetField(kSupplementalGroups)), error);
        if (command.IsEmpty()) {
            m_errors.Add(error);
            return 0;
        }
        KvlStatement statement(*m_pConnection->GetConnectionObject());
        const BOOL done = statement.AllocateStatement() &&
                          statement.ExecuteDirect("{CALL SP_EXECUTE_COMMAND ( " + KveQuoteSqlText(command) + " )}");
        // Collected on success too, so messages from a command that worked also reach m_errors.
        m_errors.Append(statement.m_strErrors);
        if (!done)
            return 0;
        ++sent;
    }
    return 1;
}

// Returns 0 when a move failed, yet the moves sent before it are still applied, so the list agrees
// with what was already changed on the host.
int KvlProfileList::UpdateMembers()
{
    m_errors.RemoveAll();
    // Rows and their old groups are gathered before anything is sent or applied, so the index loop
    // runs over an unchanged set of modified rows.
    std::vector<KvlRowInfo*> rows;
    std::vector<CString> originals;
    for (int i = 0; i < GetModifiedRowCount(); ++i) {
        KvlRowInfo* row = GetModifiedRowInfo(i);
        if (row->IsDelete() || row->IsAdd())
            continue;
        MoveTo(row, 1);
        CString original;
        GetOriginalField(kGroup, original);
        rows.push_back(row);
        originals.push_back(original);
    }
    int sent = 0;
    const int result = SendMoves(rows, sent);
    for (int i = 0; i < sent; ++i) {
        KvlListItem* user = ItemOfRow(rows[static_cast<size_t>(i)]);
        Apply(rows[static_cast<size_t>(i)]);
        if (user == nullptr)
            continue;
        // The old group comes from originals, as the row itself now holds the new one. The user
        // leaves that group's branch before being added again.
        m_tree.RemoveUserProfile(KvlSortedUserGroupTree::NameOf(user), originals[static_cast<size_t>(i)]);
        m_tree.AddUserProfile(user, 1);
    }
    return result;
}
