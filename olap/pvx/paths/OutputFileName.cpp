// The exported output-file-name helpers: the rules of FileNameTokens with
// the resource table's messages and the local clock.
#include "KvlOutputFileName.h"

#include "FileNameTokens.h"
#include "PvxTextIds.h"

#include <KvlMessageText.h>

#include <ctime>

// On success error is emptied, so an earlier message does not linger. For an unknown token, "%1"
// in the message is replaced by the token itself, for example "<foo>".
bool ValidateOutputFileName(CString name, CString& error)
{
    std::string badToken;
    switch (kvpvx::CheckOutputFileName(static_cast<const char*>(name), badToken)) {
    case kvpvx::NameCheck::kValid:
        error.Empty();
        return true;
    case kvpvx::NameCheck::kBadCharacter:
        error = KvlLoadResourceString(kvpvx::kTextBadFileCharacter);
        return false;
    case kvpvx::NameCheck::kBadToken:
        error = KvlLoadResourceString(kvpvx::kTextBadToken);
        error.Replace("%1", badToken.c_str());
        return false;
    }
    return false;
}

void SubstituteVariable(CString& text)
{
    // The clock is read once, so date and time tokens in one name describe the same moment.
    // localtime_r fills the local struct instead of a buffer shared between threads.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string substituted = static_cast<const char*>(text);
    kvpvx::SubstituteTokens(substituted, local);
    text = substituted.c_str();
}

// An empty or unknown mimeType leaves the choice to fileName, with ".txt" as the last resort.
CString GetFileType(CString mimeType, CString fileName)
{
    return kvpvx::FileTypeOf(static_cast<const char*>(mimeType), static_cast<const char*>(fileName)).c_str();
}
