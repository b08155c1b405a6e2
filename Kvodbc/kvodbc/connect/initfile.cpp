/*
 * Runs the SQL statements of a data source's initialization file on a connected server.
 * RunInitializationFile reads the path from the profile, loads the file, splits it and sends the
 * statements one after another. Problems are logged or posted as warnings, so no failure here ends
 * the connection.
 */
#include "initfile.h"

#include "languagelibrary.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yini.h"
#include "ylog.h"
#include "yxlate.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileLimit = 32768;

// Statements end at ';' outside quotes.
std::vector<std::string> SplitStatements(const std::string& text)
{
    std::vector<std::string> out;
    std::string current;
    // Holds the open quote character. A doubled quote closes and reopens it at once, so the
    // semicolon in 'it''s;' stays inside the text.
    char quote = 0;
    for (char c : text) {
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement needs no semicolon; blank pieces are dropped below.
    out.push_back(current);
    std::vector<std::string> kept;
    for (std::string& s : out)
        if (s.find_first_not_of(" \t\r\n") != std::string::npos)
            kept.push_back(s);
    return kept;
}

// Runs one statement on the server: prepare and execute in one message.
bool RunStatement(YConnect& c, const std::string& sql)
{
    int16_t number = c.AllocateStatementNumber(-1);
    // Number 0 means that none could be allocated, so the statement counts as failed.
    if (number == 0)
        return false;
    YCmdPrepare prepare(c.Env(), c.Conversation());
    prepare.statementOption = static_cast<uint16_t>(number);
    prepare.statementText.Assign(sql.c_str());
    prepare.SetTranslator(c.Translator());
    prepare.SetMode(YCmdObject::kDoNotSend);
    prepare.Execute(c.GetLog());
    YCmdExecute execute(c.Env(), c.Conversation());
    execute.statementNumber = static_cast<uint16_t>(number);
    execute.SetTranslator(c.Translator());
    execute.Execute(c.GetLog());
    return !(execute.Status() & (YCmdObject::kExchangeFailed | YCmdObject::kErrorFiled));
}

void LogUse(YConnect& c, const std::string& text)
{
    YLogMessage(c.GetLog(), "00000", 0, 1, 1, text.c_str(), &c, 1, true);
}

bool ReadFile(const std::string& path, std::string& text, bool& tooLarge)
{
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return false;
    std::vector<char> buffer(kFileLimit);
    size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    // Filling the whole buffer marks the file as too large, so 32767 bytes is the most that is
    // accepted.
    tooLarge = n >= kFileLimit;
    text.assign(buffer.data(), std::min(n, kFileLimit - 1));
    return true;
}

} // namespace

// Only an absolute path is taken: a relative one would depend on whatever
// folder the application happens to run in.
SQLRETURN RunInitializationFile(YConnect& c)
{
    YIni ini("ODBC.INI");
    char path[256];
    // No file configured is the normal case and gives no warning.
    if (ini.GetStringById(nullptr, c.dataSource.Text(), 545, path, sizeof path, "") == 0)
        return SQL_SUCCESS;
    std::string text;
    bool tooLarge = false;
    if (path[0] != '/' || !ReadFile(path, text, tooLarge)) {
        LogUse(c, std::string("Initialization file not used: ") + path);
        c.Env()->PostError(2208, 1, false, 0, c.GetLog(), 0);
        return SQL_SUCCESS_WITH_INFO;
    }
    LogUse(c, std::string("Initialization file run: ") + path);
    if (tooLarge) {
        c.Env()->PostError(2210, 1, false, 0, c.GetLog(), 0);
        return SQL_SUCCESS_WITH_INFO;
    }
    // Running statements may change the current handle; it is restored below before 2214 is
    // posted, so that the warning belongs to the original one.
    const void* current = c.Env()->CurrentHandle();
    bool failed = false;
    for (const std::string& statement : SplitStatements(text))
        failed = !RunStatement(c, statement) || failed;
    if (!failed)
        return SQL_SUCCESS;
    c.Env()->SetCurrentHandle(current);
    c.Env()->PostError(2214, 1, false, 0, c.GetLog(), 0);
    return SQL_SUCCESS_WITH_INFO;
}
