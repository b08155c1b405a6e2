/*
 * Links the client API's message callback to the code that made the call. During a call OnMessage
 * stores a class and adds to the text; afterwards the caller takes both, which resets them. The
 * state is shared by the whole module, so text left untaken runs into that of the next call.
 */
#include "EssMessages.h"

#include "EssRptTexts.h"

namespace {

int g_class = kEssClassNone;
CString g_text;

struct NumberClass {
    std::int32_t number;
    int messageClass;
};

constexpr NumberClass kClasses[] = {
    {1013095, kEssClassLoginNeeded}, {1013220, kEssClassLoginNeeded}, {1051021, kEssClassLoginNeeded},
    {1051069, kEssClassLoginNeeded}, {1051090, kEssClassLoginRefused}, {1051093, kEssClassLoginRefused},
    {1007035, kEssClassNoMember},
};

} // namespace

namespace EssMessages {

int ClassOf(std::int32_t number)
{
    for (const NumberClass& entry : kClasses)
        if (entry.number == number)
            return entry.messageClass;
    return kEssClassOther;
}

std::int32_t OnMessage(void*, std::int32_t number, std::uint16_t level, const char*, const char* messageText)
{
    // The class belongs to the last message alone, so it is cleared before the level test; the
    // text is left as it is.
    g_class = kEssClassNone;
    if (level <= 3)
        return 0;
    g_class = ClassOf(number);
    Append(EssRptTexts::Format(kEssRptEssbaseMessage, {messageText}));
    return 0;
}

void Append(const CString& text)
{
    if (!g_text.IsEmpty())
        g_text += ' ';
    g_text += text;
}

int TakeClass()
{
    const int taken = g_class;
    g_class = kEssClassNone;
    return taken;
}

CString TakeText()
{
    CString taken = g_text;
    g_text.Empty();
    return taken;
}

void SetClass(int messageClass) { g_class = messageClass; }

} // namespace EssMessages
