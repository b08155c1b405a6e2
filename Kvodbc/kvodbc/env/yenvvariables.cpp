// The environment's numbered variables 120 to 134: names and initial values
// from the language library and ODBC.INI, and what setting each one does.
#include "yenv.h"

#include "kvo_texts.h"
#include "languagelibrary.h"
#include "ylog.h"
#include "yini.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Values shared by every environment of the process.
struct ProcessValues {
    std::atomic<int32_t> value122{0};
    std::atomic<int32_t> value125{1};
    std::atomic<bool> firstEnvironment{true};
};
// The static is built on first use, so the values exist even for an environment created during
// static initialization.
ProcessValues& Process()
{
    static ProcessValues values;
    return values;
}

std::atomic<uint8_t> g_logLevel{3};

// Null and text without a leading number count as 0 and are then clamped, so null with the range 1
// to 50 gives 1.
int32_t Clamp(const char* text, int32_t low, int32_t high)
{
    long n = std::strtol(text ? text : "0", nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(n, low, high));
}

// Case-insensitive over the shorter of the two.
bool ChoiceMatches(const char* text, const std::string& word)
{
    // Abbreviations match, and so does longer text that starts with the word. An empty text would
    // match every word, which is why ApplyChoice handles it before calling here.
    size_t n = std::min(std::strlen(text), word.size());
    return strncasecmp(text, word.c_str(), n) == 0;
}

bool IsProcessValue(int32_t number)
{
    return number == 122 || number == 123 || number == 125 || number == 130 || number == 131;
}

int32_t ReadProcessValue(int32_t number)
{
    switch (number) {
    case 122: return Process().value122;
    case 125: return Process().value125;
    case 130: return g_logLevel;
    case 131: return YLog::CategoryMask();
    // Number 123 lands here: it counts as a process value but has no storage, so it reads as 0.
    default: return 0;
    }
}

} // namespace

uint8_t YProcessLogLevel()
{
    return g_logLevel;
}

void YSetProcessLogLevel(uint8_t level)
{
    g_logLevel = std::min<uint8_t>(level, 7);
}

// Fills the table in ascending number order, then applies the type-map section. Numbers up to 125
// are read-only for unforced callers. Process-wide 125, 130 and 131 are read from ODBC.INI only
// while firstEnvironment is still set, so later environments do not reset them.
void YEnv::LoadVariables()
{
    std::lock_guard<std::recursive_mutex> guard(varLock_);
    variables_.clear();
    bool first = Process().firstEnvironment;
    std::string section = LoadDriverText(732);
    YIni ini;
    for (int32_t n = 120; n <= 134; ++n) {
        variables_.push_back({n, YString(LoadDriverText(n).c_str()), YString(), n <= 125});
        // The reference holds only until the next push_back, which may move the elements.
        Variable& v = variables_.back();
        if (n == 122 || n == 126 || ((n == 125 || n == 130 || n == 131) && !first))
            continue;
        if (n == 121) {
            ApplyVariable(v, LoadDriverText(192).c_str(), true);
            continue;
        }
        char value[81];
        // Variable 127 is applied unforced, which writes its value to 124. That entry already
        // exists because the loop has passed it, and the value replaces what 124 got from its own
        // key.
        if (ini.GetString(section.c_str(), v.name.Text(), value, sizeof value, "") > 0)
            ApplyVariable(v, value, n != 127);
    }
    std::string typeMapSection = LoadDriverText(733);
    for (int32_t i = 1;; ++i) {
        char key[128], value[256];
        if (ini.GetKeyName(typeMapSection.c_str(), i, key, sizeof key) <= 0)
            break;
        if (ini.GetString(typeMapSection.c_str(), key, value, sizeof value, "") <= 0)
            break;
        // Runs after the loop because entry 126 must exist by now. The result is ignored: a
        // rejected definition posts its diagnostic and the next key is still tried, while a
        // missing key or an empty value ends the scan.
        SetVariableByIdText(126, value, false);
    }
    Process().firstEnvironment = false;
}

YEnv::Variable* YEnv::FindVariable(const char* name)
{
    for (Variable& v : variables_)
        if (name && strcasecmp(v.name.Text(), name) == 0)
            return &v;
    return nullptr;
}

const YEnv::Variable* YEnv::FindVariable(const char* name) const
{
    // Casting away const is harmless here, since the other overload only searches.
    return const_cast<YEnv*>(this)->FindVariable(name);
}

YEnv::Variable* YEnv::FindVariableById(int32_t number)
{
    for (Variable& v : variables_)
        if (v.number == number)
            return &v;
    return nullptr;
}

bool YEnv::SetVariable(const char* name, const char* text, bool force)
{
    std::lock_guard<std::recursive_mutex> guard(varLock_);
    Variable* v = FindVariable(name);
    if (!v || (v->readOnly && !force))
        return false;
    return ApplyVariable(*v, text, force) != 0;
}

// The lock has to be recursive: a bad definition for 126 posts a diagnostic, and Queue then comes
// back here to set 120 while this thread still holds varLock_.
bool YEnv::SetVariableByIdText(int32_t number, const char* text, bool force)
{
    std::lock_guard<std::recursive_mutex> guard(varLock_);
    Variable* v = FindVariableById(number);
    if (!v || (v->readOnly && !force))
        return false;
    return ApplyVariable(*v, text, force) != 0;
}

bool YEnv::SetVariableById(int32_t number, int32_t value, bool force)
{
    return SetVariableByIdText(number, std::to_string(value).c_str(), force);
}

// Returns the number of characters copied, not the full length, and ends the buffer with a null:
// "12345" with size 4 gives "123" and 3. An unknown name gives an empty string and 0.
int32_t YEnv::GetVariable(const char* name, char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    std::lock_guard<std::recursive_mutex> guard(varLock_);
    const Variable* v = FindVariable(name);
    if (!v)
        return 0;
    std::string text = IsProcessValue(v->number) ? std::to_string(ReadProcessValue(v->number)) : v->text.Text();
    // For 131 the words last set in this environment are returned, while GetVariableInt returns
    // the mask of the whole process.
    if (v->number == 131)
        text = v->text.Text();
    int32_t n = std::min<int32_t>(static_cast<int32_t>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

// Text that does not start with a number reads as 0, and so does an unknown number, so the caller
// cannot tell these apart.
int32_t YEnv::GetVariableInt(int32_t number)
{
    if (IsProcessValue(number))
        return ReadProcessValue(number);
    std::lock_guard<std::recursive_mutex> guard(varLock_);
    Variable* v = FindVariableById(number);
    return v ? static_cast<int32_t>(std::strtod(v->text.Text(), nullptr)) : 0;
}

bool YEnv::HasVariable(const char* name) const
{
    std::lock_guard<std::recursive_mutex> guard(varLock_);
    return FindVariable(name) != nullptr;
}

// Callers hold varLock_. Returns the variable's number when the text is accepted and 0 when it is
// refused, which the setters turn into a bool.
int32_t YEnv::ApplyVariable(Variable& v, const char* text, bool force)
{
    switch (v.number) {
    case 120:
    case 121: v.text.Assign(text ? text : ""); break;
    case 122: Process().value122 = Clamp(text, 0, 50); break;
    case 123: break;
    case 124: v.text.Assign(std::to_string(Clamp(text, 0, 0x7FFFFFFF)).c_str()); break;
    case 125: Process().value125 = Clamp(text, 1, 50); break;
    case 126: return DefineTypeMapping(text) ? v.number : 0;
    case 127: {
        // Forced, the number is stored in 127 itself; unforced, it goes to 124 and 127 keeps its
        // text.
        std::string n = std::to_string(Clamp(text, 0, 0x7FFFFFFF));
        (force ? v : *FindVariableById(124)).text.Assign(n.c_str());
        break;
    }
    case 128: {
        long n = std::strtol(text ? text : "0", nullptr, 10);
        // Out-of-range values fall to 0 instead of the nearest limit: 40000 becomes 0, while 122
        // turns 60 into 50.
        v.text.Assign(std::to_string(n >= 0 && n <= 32767 ? n : 0).c_str());
        break;
    }
    case 129: return ApplyChoice(v, text, 177, 179);
    case 130: YSetProcessLogLevel(static_cast<uint8_t>(Clamp(text, 0, 7))); break;
    case 131: return ApplyCategories(v, text);
    case 132: return ApplyChoice(v, text, 193, 194);
    case 133:
    case 134: return ApplyChoice(v, text, 175, 176);
    default: return 0;
    }
    return v.number;
}

// Null is refused and an empty text picks lowId. Otherwise the first matching id wins, so with
// abbreviations the order of the ids decides. The catalogue's full word is stored rather than the
// caller's spelling, and the flag belonging to the variable follows the chosen id.
int32_t YEnv::ApplyChoice(Variable& v, const char* text, int32_t lowId, int32_t highId)
{
    if (!text)
        return 0;
    int32_t chosen = 0;
    if (!*text)
        chosen = lowId;
    for (int32_t id = lowId; !chosen && id <= highId; ++id)
        if (ChoiceMatches(text, LoadDriverText(id)))
            chosen = id;
    if (!chosen)
        return 0;
    v.text.Assign(LoadDriverText(chosen).c_str());
    if (v.number == 129)
        flagB_ = chosen == 179;
    else if (v.number == 132)
        flagA_ = chosen == 193;
    else if (v.number == 133)
        flagC_ = chosen == 176;
    else
        flagD_ = chosen == 176;
    return v.number;
}

// Words 188 to 191 mask the connection, statement, catalog and
// communication categories; 184 to 187 select no category bit.
int32_t YEnv::ApplyCategories(Variable& v, const char* text)
{
    // The mask starts empty, so the list replaces the earlier selection instead of adding to it,
    // and a null or empty text clears every bit. Unknown words are skipped without an error. Words
    // 188 and 190 together give 1 + 4 = 5.
    uint8_t mask = 0;
    std::string all = text ? text : "";
    size_t start = 0;
    // The comparison includes all.size() so that an empty text or a trailing comma gives one last
    // empty word; substr accepts that position.
    while (start <= all.size()) {
        size_t end = all.find(',', start);
        std::string word = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A word of blanks only is emptied here, because npos erases everything; the next line
        // then gets npos + 1, which is 0, and erases nothing more.
        word.erase(0, word.find_first_not_of(' '));
        word.erase(word.find_last_not_of(' ') + 1);
        for (int32_t id = 188; id <= 191; ++id)
            if (!word.empty() && strcasecmp(word.c_str(), LoadDriverText(id).c_str()) == 0)
                mask |= static_cast<uint8_t>(1u << (id - 188));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    YLog::SetCategoryMask(mask);
    v.text.Assign(all.c_str());
    return v.number;
}
