/*
 * Process-wide hooks for message boxes and string loading sit in atomics, so they can be swapped
 * while other threads call through them. AfxMessageBox hands its text to the installed handler, or
 * prints it to stderr and answers with the default button. The two string loaders are independent
 * but share one generation counter.
 */
#include <mfc/KvHooks.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<KvMessageBoxHandler> g_messageBox{nullptr};
std::atomic<KvStringLoader> g_stringLoader{nullptr};
std::atomic<KvStringLoader> g_hostStringLoader{nullptr};
std::atomic<unsigned> g_stringLoaderGeneration{0};

} // namespace

KvMessageBoxHandler KvSetMessageBoxHandler(KvMessageBoxHandler handler)
{
    return g_messageBox.exchange(handler);
}

KvStringLoader KvSetStringLoader(KvStringLoader loader)
{
    const KvStringLoader previous = g_stringLoader.exchange(loader);
    // Raised after the exchange, so a reader who sees the new generation also gets the new loader.
    ++g_stringLoaderGeneration;
    return previous;
}

KvStringLoader KvSetHostStringLoader(KvStringLoader loader)
{
    const KvStringLoader previous = g_hostStringLoader.exchange(loader);
    ++g_stringLoaderGeneration;
    return previous;
}

unsigned KvStringLoaderGeneration()
{
    return g_stringLoaderGeneration.load();
}

int KvDefaultMessageBoxButton(UINT type)
{
    static const int buttons[][3] = {
        {IDOK, 0, 0},
        {IDOK, IDCANCEL, 0},
        {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, 0},
        {IDRETRY, IDCANCEL, 0},
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind >= sizeof(buttons) / sizeof(buttons[0]))
        kind = 0;
    // MB_DEFBUTTON2 is 0x100 and gives index 1. With MB_YESNO, MB_DEFBUTTON3 gives index 2, meets
    // the 0 filler and falls back to IDYES.
    UINT index = (type & MB_DEFMASK) >> 8;
    if (index > 2 || buttons[kind][index] == 0)
        index = 0;
    return buttons[kind][index];
}

BOOL KvLoadStringResource(UINT id, CString& text)
{
    KvStringLoader loader = g_stringLoader.load();
    if (loader == nullptr || !loader(id, text)) {
        text.Empty();
        return FALSE;
    }
    return TRUE;
}

BOOL KvLoadHostStringResource(UINT id, CString& text)
{
    KvStringLoader loader = g_hostStringLoader.load();
    if (loader == nullptr || !loader(id, text)) {
        text.Empty();
        return FALSE;
    }
    return TRUE;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (KvMessageBoxHandler handler = g_messageBox.load())
        return handler(lpszText ? lpszText : "", nType, nIDHelp);
    std::fprintf(stderr, "%s\n", lpszText ? lpszText : "");
    return KvDefaultMessageBoxButton(nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    KvLoadStringResource(nIDPrompt, text);
    // A prompt that fails to load still shows, as empty text. Help ID -1 means none was given, so
    // the prompt's ID serves.
    return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}
