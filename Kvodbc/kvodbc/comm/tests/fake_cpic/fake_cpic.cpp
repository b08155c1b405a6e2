// A stand-in for a WinCPIC router library, built for the tests only: no SNA
// product exists on this platform. It keeps one conversation whose partner
// echoes what was sent, and refuses the user BADUSER with code 6.
#include <cstdint>
#include <cstring>
#include <string>

// C linkage keeps the names unmangled so that they can be looked up by name at run time, and the
// default visibility exports them even from a build that hides its symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

enum State { kReset = 2, kSend = 3, kReceive = 4 };
// One state serves the whole process, whatever conversation id a call passes. cmallc moves it to
// kSend, cmptr to kReceive, cmrcv back to kSend once the echo is used up, and cmdeal to kReset.
// cmecs reports the number as it stands.
int32_t g_state = kReset;
std::string g_user;
std::string g_partner;
// Bytes collect in g_sent until cmptr moves them to g_pending, from which cmrcv hands them out.
std::string g_sent;
std::string g_pending;

} // namespace

EXPORT int WinCPICStartup(uint16_t, void*) { return 0; }
EXPORT int WinCPICCleanup() { return 0; }
EXPORT int WinCPICUnhookBlockingHook() { return 0; }
EXPORT int WinCPICSetBlockingHook(void*) { return 0; }

EXPORT void cminit(unsigned char* conversation, unsigned char*, int32_t* rc)
{
    // Writes exactly eight bytes with no terminator, so the caller's buffer must hold eight.
    std::memcpy(conversation, "CONV0001", 8);
    *rc = 0;
}
EXPORT void cmsct(unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmsrc(unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmssl(unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmsdt(unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmsptr(unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmsrt(unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmsf(unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void xcscst(unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmspln(unsigned char*, unsigned char* name, int32_t* length, int32_t* rc)
{
    g_partner.assign(reinterpret_cast<char*>(name), size_t(*length));
    *rc = 0;
}
EXPORT void cmstpn(unsigned char*, unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmsmn(unsigned char*, unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void xcscsu(unsigned char*, unsigned char* user, int32_t* length, int32_t* rc)
{
    // The length alone ends the name. It is kept as given, so a padded BADUSER would not match in
    // cmallc.
    g_user.assign(reinterpret_cast<char*>(user), size_t(*length));
    *rc = 0;
}
EXPORT void xcscsp(unsigned char*, unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmallc(unsigned char*, int32_t* rc)
{
    *rc = g_user == "BADUSER" ? 6 : 0;
    // A refused allocation leaves the state as it was, so cmecs does not show kSend.
    if (*rc == 0)
        g_state = kSend;
}
EXPORT void cmdeal(unsigned char*, int32_t* rc)
{
    g_state = kReset;
    *rc = 0;
}
EXPORT void cmflus(unsigned char*, int32_t* rc) { *rc = 0; }
EXPORT void cmptr(unsigned char*, int32_t* rc)
{
    // The partner answers with what it got.
    g_pending = g_sent;
    // Cleared so that the next turn echoes only what is sent after this one.
    g_sent.clear();
    g_state = kReceive;
    *rc = 0;
}
EXPORT void cmrts(unsigned char*, int32_t* rc) { *rc = 0; }
EXPORT void cmserr(unsigned char*, int32_t*, int32_t* rc) { *rc = 0; }
EXPORT void cmecs(unsigned char*, int32_t* state, int32_t* rc)
{
    *state = g_state;
    *rc = 0;
}
EXPORT void cmsend(unsigned char*, const void* buffer, int32_t* length, int32_t*, int32_t* rc)
{
    // Appends, so several sends before a cmptr come back as one stream without their boundaries.
    g_sent.append(static_cast<const char*>(buffer), size_t(*length));
    *rc = 0;
}
EXPORT void cmrcv(unsigned char*, unsigned char* buffer, int32_t* requested, int32_t* dataReceived,
                  int32_t* received, int32_t*, int32_t*, int32_t* rc)
{
    *rc = 0;
    if (g_pending.empty()) {
        // Nothing more: the partner turns the conversation.
        g_state = kSend;
        *received = 0;
        *dataReceived = 0;
        return;
    }
    // Hands out at most what was asked for and keeps the rest. With five bytes pending and three
    // requested, the calls return three, then two, then none, and the last one turns the state to
    // kSend.
    size_t n = std::min<size_t>(size_t(*requested), g_pending.size());
    std::memcpy(buffer, g_pending.data(), n);
    g_pending.erase(0, n);
    *received = int32_t(n);
    *dataReceived = 2;
}
