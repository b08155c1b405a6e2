/*
 * Keeps the state that the driver's calls share and runs each call into Java under one lock. A
 * Call takes that lock when built; ready() must then return true before its Java helpers are used,
 * as it supplies the thread's JNI environment and a frame for local references. callS, callI and
 * callO each run one Java method and pass through failed(), which turns an exception into a
 * diagnostic record. Diagnostics about the VM itself go to the environment, which can hold them
 * without Java.
 */
#include "bridge.h"

#include <odbcinst.h>

#include <cstdarg>
#include <cstdio>

namespace kvojdbc {

Process& proc()
{
    // Never destroyed: the VM may call back while the process exits.
    static Process* p = new Process;
    return *p;
}

// An empty file name turns tracing off. The file is opened and closed for each text, so what was
// written stays readable if the process dies later.
void trace(std::string_view text)
{
    const std::string& name = proc().traceFile;
    if (name.empty())
        return;
    if (FILE* f = std::fopen(name.c_str(), "a")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

namespace {
// A JNI environment is valid only on its own thread, so each thread caches its own.
thread_local JNIEnv* t_env = nullptr;
}

void setThreadEnv(JNIEnv* env) { t_env = env; }

JNIEnv* threadEnv()
{
    if (t_env)
        return t_env;
    EnvRecord* rec = proc().env;
    if (!rec || !rec->vm)
        return nullptr;
    JNIEnv* env = nullptr;
    if (rec->vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    t_env = env;
    return env;
}

void detachIfNotStarting()
{
    EnvRecord* rec = proc().env;
    // The thread that started the VM stays attached; only threads attached later are released.
    if (!rec || !rec->vm || !t_env || t_env == rec->startEnv)
        return;
    trace("Detach current thread\n");
    if (rec->vm->DetachCurrentThread() == JNI_OK)
        trace("Thread successfully detached\n");
    // Cleared so that the next threadEnv on this thread attaches again and does not use a stale
    // environment.
    t_env = nullptr;
}

int StmtPointers::keep(int& slot, void* p)
{
    // Slot 0 means none yet. A known slot is overwritten even with null, so unbinding and binding
    // again reuse it; a null address without a slot adds nothing and gives 0.
    if (slot)
        list.SetAt(slot, p);
    else if (p)
        slot = list.AddNext(p);
    return slot;
}

// The lock is recursive, so a Call may be built while the same thread already holds one. The
// environment record is read under the lock.
Call::Call() : guard_(proc().lock)
{
    ++proc().nesting;
    rec = proc().env;
}

// guard_ is destroyed after this body, so the frame closes and nesting drops while the lock is
// still held.
Call::~Call()
{
    if (frame_)
        env->PopLocalFrame(nullptr);
    --proc().nesting;
}

bool Call::ready()
{
    // A second ready() in the same call returns here and opens no second frame, which matters
    // because the destructor pops just one.
    if (env)
        return true;
    if (!rec || !rec->started) {
        postEnvDiag("08001", 0, "The Java VM of the driver is not running.");
        return false;
    }
    env = threadEnv();
    if (!env) {
        postEnvDiag("HY000", 0, "This thread cannot be attached to the Java VM.");
        return false;
    }
    // Room for the references one call makes; they all go when it returns.
    frame_ = env->PushLocalFrame(64) == 0;
    if (!frame_) {
        // A failed push leaves a Java exception pending. env goes back to null so that a later
        // ready() tries again and does not report success without a frame.
        env->ExceptionClear();
        env = nullptr;
        postEnvDiag("HY001", 0, "The Java VM has no room for local references.");
        return false;
    }
    return true;
}

bool Call::failed(Target t)
{
    if (!env->ExceptionCheck())
        return false;
    jthrowable ex = env->ExceptionOccurred();
    // Cleared before the exception is questioned, since Java methods must not be called while one
    // is pending.
    env->ExceptionClear();
    std::string state, message;
    int nativeError = 0;
    auto textOf = [&](Method id) {
        auto s = static_cast<jstring>(env->CallObjectMethod(ex, m(id)));
        // The getter may throw as well; its text then counts as empty, and the record is still
        // posted.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return std::string();
        }
        std::string out = text(s);
        if (s)
            env->DeleteLocalRef(s);
        return out;
    };
    if (env->IsInstanceOf(ex, cls(C_SQLException))) {
        state = textOf(M_getSQLState);
        nativeError = env->CallIntMethod(ex, m(M_getErrorCode));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            nativeError = 0;
        }
        message = textOf(M_SQLException_getMessage);
    } else {
        message = textOf(M_Throwable_getMessage);
        if (message.empty())
            message = "A Java exception ended the call.";
    }
    env->DeleteLocalRef(ex);
    // Without a state from Java the record carries the general one, HY000.
    postDiag(this, t, state.empty() ? "HY000" : state.c_str(), nativeError, kDriverName, message);
    return true;
}

jshort Call::callS(Target t, jobject obj, Method id, ...)
{
    va_list args;
    va_start(args, id);
    jshort rc = env->CallShortMethodV(obj, m(id), args);
    va_end(args);
    return failed(t) ? jshort(SQL_ERROR) : rc;
}

jint Call::callI(Target t, jobject obj, Method id, bool* ok, ...)
{
    va_list args;
    va_start(args, ok);
    jint v = env->CallIntMethodV(obj, m(id), args);
    va_end(args);
    bool bad = failed(t);
    // 0 is both a valid value and the failure result, so callers that must tell them apart pass
    // ok; others may pass null.
    if (ok)
        *ok = !bad;
    return bad ? 0 : v;
}

jobject Call::callO(Target t, jobject obj, Method id, ...)
{
    va_list args;
    va_start(args, id);
    jobject v = env->CallObjectMethodV(obj, m(id), args);
    va_end(args);
    return failed(t) ? nullptr : v;
}

jstring Call::str(std::string_view s)
{
    jstring j = JNIConvert::nativeToJava(env, s);
    // A failed conversion gives null and posts no record, so reporting it is left to the caller.
    if (!j)
        env->ExceptionClear();
    return j;
}

std::string Call::text(jstring s) { return JNIConvert::javaToNative(env, s); }

jobjectArray Call::strings1() { return env->NewObjectArray(1, cls(C_String), nullptr); }
jobjectArray Call::objects1() { return env->NewObjectArray(1, cls(C_Object), nullptr); }

std::string inText(const SQLCHAR* text, SQLLEN length)
{
    if (!text)
        return {};
    const char* p = reinterpret_cast<const char*>(text);
    if (length == SQL_NTS)
        return std::string(p);
    if (length < 0)
        return {};
    std::size_t n = 0;
    // Stops at the length or the first NUL, whichever comes first: "ABC", a NUL and "DE" with
    // length 6 give "ABC". Text without a terminator is not read past its length.
    while (n < static_cast<std::size_t>(length) && p[n])
        ++n;
    return std::string(p, n);
}

std::string driverSetting(const char* key)
{
    char buf[4096] = {};
    int n = SQLGetPrivateProfileString(kDriverName, key, "", buf, sizeof buf, "ODBCINST.INI");
    // A missing key and an empty value both come back as an empty string.
    return n > 0 ? std::string(buf) : std::string();
}

std::string dsnSetting(const std::string& dsn, const char* key)
{
    char buf[4096] = {};
    int n = SQLGetPrivateProfileString(dsn.c_str(), key, "", buf, sizeof buf, "ODBC.INI");
    return n > 0 ? std::string(buf) : std::string();
}

SQLRETURN joinResults(SQLRETURN a, SQLRETURN b)
{
    // The codes' own values do not follow severity: SQL_NO_DATA is 100 and SQL_ERROR is -1, yet
    // joining them must give SQL_ERROR, here rank 4 against 2. An unknown code is traced and
    // outranks all the others.
    auto rank = [](SQLRETURN r) {
        switch (r) {
        case SQL_SUCCESS: return 0;
        case SQL_SUCCESS_WITH_INFO: return 1;
        case SQL_NO_DATA: return 2;
        case SQL_STILL_EXECUTING: return 3;
        case SQL_ERROR: return 4;
        case SQL_INVALID_HANDLE: return 5;
        default:
            trace("rank(): encountered unknown retcode " + std::to_string(r) + " (NOT IMPLEMENTED)\n");
            return 6;
        }
    };
    return rank(b) >= rank(a) ? b : a;
}

} // namespace kvojdbc
