// KvlDDE: the Java native methods that start the query and report programs
// and drive them over DDE as a client, and add analysis servers to the
// server list.
#include "programs.h"
#include "serverlist.h"

#include "kvutil.h"

#include <kvdde/Ddeml.h>
#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#define KVLDDE_EXPORT extern "C" JNIEXPORT

namespace {

// Conversation handles are addresses; the Java side holds small numbers.
std::mutex g_lock;
// Guarded by g_lock. The number 0 is never a key here, so it is free to mean "no conversation" to
// the Java side.
std::map<jint, HCONV> g_conversations;
jint g_next = 0;

// Files a handle under a new number. A null handle, from a connection that failed, is not stored
// and gives 0.
jint remember(HCONV conv)
{
    if (!conv)
        return 0;
    std::lock_guard<std::mutex> hold(g_lock);
    do {
        // Numbers run from 1 to 2147483647 and then start at 1 again, which avoids signed overflow
        // and keeps 0 out. After a wrap the loop steps over numbers still in use: with 1 and 2
        // open, the next one given is 3.
        g_next = g_next == INT32_MAX ? 1 : g_next + 1;
    } while (g_conversations.count(g_next));
    g_conversations[g_next] = conv;
    return g_next;
}

// Gives the handle for a number, or null for an unknown one. With forget the entry is erased under
// the same lock as the lookup, so when two threads close the same number only one of them gets the
// handle.
HCONV find(jint id, bool forget = false)
{
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_conversations.find(id);
    if (it == g_conversations.end())
        return nullptr;
    HCONV conv = it->second;
    if (forget)
        g_conversations.erase(it);
    return conv;
}

std::string utf8(JNIEnv* env, jstring s) { return kvojdbc::JNIConvert::javaToNative(env, s); }

// DdeInitialize needs a callback. This one answers null to everything, since the functions below
// take their results from the return values of the DDE calls.
HDDEDATA silentClient(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// Can block for about kConnectWaitMs while the program comes up. g_lock is taken only in remember,
// after that wait, so other threads can go on using their conversations meanwhile.
jint connectTo(JNIEnv*, jint inst, jboolean serverSwitch, const kvldde::Program& program)
{
    return remember(kvldde::startAndConnect(static_cast<DWORD>(inst), program, serverSwitch == JNI_TRUE));
}

} // namespace

// Gives the instance identifier that the other calls expect as inst, or 0 on failure. It is cast
// to jint and cast back to DWORD in each of them, so Java may see a negative number for a valid
// instance.
KVLDDE_EXPORT jint JNICALL Java_com_kestrovacorp_processor_DDECommand_DDEInitialize(JNIEnv*, jobject, jint)
{
    DWORD inst = 0;
    if (DdeInitialize(&inst, silentClient, APPCMD_CLIENTONLY | CBF_SKIP_REGISTRATIONS, 0) != DMLERR_NO_ERROR)
        return 0;
    return static_cast<jint>(inst);
}

KVLDDE_EXPORT jint JNICALL Java_com_kestrovacorp_processor_DDECommand_DDEUninitialize(JNIEnv*, jobject, jint inst)
{
    return DdeUninitialize(static_cast<DWORD>(inst));
}

KVLDDE_EXPORT jint JNICALL Java_com_kestrovacorp_processor_DDECommand_DDEConnectQuery(JNIEnv* env, jobject, jint inst, jboolean sw)
{
    return connectTo(env, inst, sw, kvldde::kQueryProgram);
}

KVLDDE_EXPORT jint JNICALL Java_com_kestrovacorp_processor_DDECommand_DDEConnectFolian(JNIEnv* env, jobject, jint inst, jboolean sw)
{
    return connectTo(env, inst, sw, kvldde::kReportProgram);
}

// Connects to a service that must already be running: there is one attempt, with no program start
// and no waiting.
KVLDDE_EXPORT jint JNICALL Java_com_kestrovacorp_processor_DDECommand_DDEConnect(JNIEnv* env, jobject, jint inst, jstring service,
                                                                               jstring topic)
{
    if (!service || !topic)
        return 0;
    return remember(kvldde::connectOnce(static_cast<DWORD>(inst), utf8(env, service), utf8(env, topic)));
}

KVLDDE_EXPORT jint JNICALL Java_com_kestrovacorp_processor_DDECommand_DDEDisconnect(JNIEnv*, jobject, jint conv)
{
    // The number is dropped before the disconnect, so it no longer resolves even if DdeDisconnect
    // fails. Closing it a second time gives 0, unless the number has been handed out again.
    HCONV c = find(conv, true);
    return c ? DdeDisconnect(c) : 0;
}

KVLDDE_EXPORT jboolean JNICALL Java_com_kestrovacorp_processor_DDECommand_DDEExecute(JNIEnv* env, jobject, jint, jint conv,
                                                                                   jstring command, jint timeout)
{
    HCONV c = find(conv);
    if (!c || !command)
        return JNI_FALSE;
    std::string text = utf8(env, command);
    DWORD result = 0;
    // An execute transaction carries the command as its data and has no item or format. The length
    // counts the terminator, so "[open]" goes out as 7 bytes.
    HDDEDATA done = DdeClientTransaction(reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1), c,
                                         nullptr, 0, XTYP_EXECUTE, static_cast<DWORD>(timeout), &result);
    // Only a plain acknowledgement counts as success; a busy or refusing server gives false just
    // as a failed transaction does.
    return done && result == DDE_FACK ? JNI_TRUE : JNI_FALSE;
}

KVLDDE_EXPORT jstring JNICALL Java_com_kestrovacorp_processor_DDECommand_DDERequest(JNIEnv* env, jobject, jint inst, jint conv,
                                                                                  jstring item, jint format, jint timeout)
{
    HCONV c = find(conv);
    if (!c || !item)
        return nullptr;
    HSZ name = DdeCreateStringHandle(static_cast<DWORD>(inst), utf8(env, item).c_str(), CP_WINANSI);
    HDDEDATA data = DdeClientTransaction(nullptr, 0, c, name, static_cast<UINT>(format), XTYP_REQUEST, static_cast<DWORD>(timeout), nullptr);
    // The item name is needed only for the transaction, so it is freed before the result is tested
    // and both outcomes release it.
    DdeFreeStringHandle(static_cast<DWORD>(inst), name);
    if (!data)
        return nullptr;
    DWORD size = 0;
    BYTE* p = DdeAccessData(data, &size);
    // The bytes are copied here because p is no longer valid once the data handle is unaccessed
    // and freed.
    std::string text(reinterpret_cast<const char*>(p), size);
    DdeUnaccessData(data);
    DdeFreeDataHandle(data);
    // A reply may carry its terminator and padding, so it is cut at the first NUL; without one,
    // find gives npos and the whole text stays. The loop then swaps characters one for one:
    // "A\tB\r\n" becomes "A B" followed by two spaces.
    text = text.substr(0, text.find('\0'));
    for (char& ch : text)
        if (ch == '\t' || ch == '\n' || ch == '\r')
            ch = ' ';
    // An empty reply gives null, so the caller cannot tell it from a failed request.
    if (text.empty())
        return nullptr;
    return kvojdbc::JNIConvert::nativeToJava(env, text);
}

KVLDDE_EXPORT jboolean JNICALL Java_com_kestrovacorp_processor_DDECommand_traySetup(JNIEnv*, jobject) { return JNI_TRUE; }

KVLDDE_EXPORT jboolean JNICALL Java_com_kestrovacorp_processor_ClientExecutorBase_addKestrovaServer(
    JNIEnv* env, jobject, jstring name, jstring address, jstring port, jstring packet, jstring timeout)
{
    if (!name || !address || !port || !packet || !timeout)
        return JNI_FALSE;
    return kvldde::addServer({utf8(env, name), utf8(env, address), utf8(env, port), utf8(env, packet), utf8(env, timeout)})
               ? JNI_TRUE : JNI_FALSE;
}
