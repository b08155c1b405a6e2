// SET COMMIT_LEVEL, CommitmentLevel and CommitMode: the connection's
// commitment-control level and commit mode follow the statement before the
// host gets the value; and the AUTOCOMMIT value a new statement may send.
#include "ystmt.h"

#include "languagelibrary.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt_messages.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace {

bool Is(const std::string& value, int32_t textId)
{
    return strcasecmp(value.c_str(), LoadDriverText(textId).c_str()) == 0;
}

} // namespace

bool YStmt::RefuseWithoutCommitmentControl()
{
    if (connection_->settings.flags & YConnect::kCommitmentControl)
        return false;
    env_->PostError(stmtmsg::NotCapable, 1, false, 0, Log(), 0);
    return true;
}

// COMMIT_LEVEL 0..3: 0 and 1 run without a level, committing (1) or
// holding (0) by commit mode; 2 and 3 are the host's levels 1 and 2, which
// is also the value the host is sent.
SQLRETURN YStmt::SetCommitLevel(const std::string& value)
{
    if (RefuseWithoutCommitmentControl())
        return SQL_ERROR;
    char* end = nullptr;
    long level = std::strtol(value.c_str(), &end, 10);
    YConnectSettings& s = connection_->settings;
    if (end == value.c_str() || *end != '\0' || level < 0 || level > 3)
        return SetNamedValue(LoadDriverText(136), value);
    std::string sent = std::to_string(level <= 1 ? 0 : level - 1);
    if (level >= 2) {
        s.commitmentLevel = static_cast<int16_t>(level - 1);
        return SetNamedValue(LoadDriverText(136), sent);
    }
    s.commitmentLevel = -1;
    s.commitMode = level == 0 ? 2 : 0;
    return SetNamedValue(LoadDriverText(483), LoadDriverText(level == 0 ? 642 : 641), [this, sent](SQLRETURN mode) {
        return SetNamedValue(LoadDriverText(136), sent, [mode](SQLRETURN result) { return std::max(mode, result); });
    });
}

// CommitmentLevel by its words: Change and All are COMMIT_LEVEL 2 and 3;
// None runs without a level, holding commits when the connection already
// does or commits automatically.
SQLRETURN YStmt::SetCommitmentLevelWord(const std::string& value)
{
    if (Is(value, 636)) {
        env_->PostError(stmtmsg::NotCapable, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    if (Is(value, 635) || Is(value, 634))
        return SetCommitLevel(Is(value, 635) ? "3" : "2");
    if (!Is(value, 633))
        return SetNamedValue(LoadDriverText(136), value);
    YConnectSettings& s = connection_->settings;
    bool holds = s.commitMode == 2 || (s.flags & YConnect::kAutoCommit);
    s.commitmentLevel = -1;
    s.commitMode = holds ? 2 : 0;
    return SetNamedValue(LoadDriverText(136), "0");
}

// CommitMode: Commit Hold is mode 2, None mode 0, anything else mode 1.
SQLRETURN YStmt::SetCommitMode(const std::string& value)
{
    connection_->settings.commitMode = Is(value, 642) ? 2 : Is(value, 641) ? 0 : 1;
    return SetNamedValue(LoadDriverText(483), value);
}

// The host's AUTOCOMMIT value, set when a statement is made on an
// environment that keeps named transactions and sends the value.
SQLRETURN YStmt::SetServerValue(int32_t value)
{
    return SetNamedValue(LoadDriverText(220), std::to_string(value));
}
