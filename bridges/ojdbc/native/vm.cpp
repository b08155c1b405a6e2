// Start or join of the Java VM, the class set, the peers and the ID tables.
#include "bridge.h"
#include "connstr.h"

#include <odbcinst.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kvojdbc {

namespace {

// Reads a whole number from 1 to 1048576 from the driver's settings, and gives the fallback for
// anything else. The number must fill the entire text: "96" gives 96, but "96m" stops at the m and
// gives the fallback, as do an empty value and 0.
int setting(const char* key, int fallback)
{
    std::string v = driverSetting(key);
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < 1 || n > 1 << 20)
        return fallback;
    return static_cast<int>(n);
}

std::string parentOf(const std::string& path)
{
    // Cuts at the last slash, so "/opt/p/bin/d.so" gives "/opt/p/bin". A path without a slash
    // gives an empty string.
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The product folder is the one above the driver's: its proddata/classes
// and every .jar or .zip of its lib folder.
std::string classPath()
{
    std::string product = parentOf(parentOf(driverSetting("Driver")));
    std::string path = product + "/proddata/classes";
    std::string lib = product + "/lib";
    // When the lib folder cannot be opened, the class path is the classes folder alone.
    if (DIR* d = opendir(lib.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // A name has to have something before its extension, so a file called just ".jar" is
            // passed over. The check also keeps size() - 4 below from wrapping round on shorter
            // names.
            if (name.size() <= 4)
                continue;
            std::string ext = name.substr(name.size() - 4);
            if (ext != ".jar" && ext != ".zip")
                continue;
            struct stat st {};
            std::string full = lib + "/" + name;
            if (stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
                continue;
            // Archives are added in the order readdir gives, which is not sorted. Where two of
            // them hold the same class, that order decides which one is used.
            path += ":" + full;
        }
        closedir(d);
    }
    return path;
}

// Stands in for vfprintf inside the VM, so that the VM's own messages go to the bridge's trace;
// the stream it was meant for is ignored.
jint JNICALL vmMessage(FILE*, const char* format, va_list args)
{
    char buf[1024];
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    // vsnprintf returns the length of the whole message even when it was cut to fit. For 3000
    // characters n is 3000 but buf holds 1023, so the view is limited to that.
    if (n > 0)
        trace(std::string_view(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1)));
    return n;
}

// Sends a start failure where its caller will look: a setup call with a window gets the installer
// error and the box, any other call an environment diagnostic with state 08001.
void report(bool window, int nativeError, std::string text)
{
    if (window)
        setupMessage(true, text);
    else
        postEnvDiag("08001", nativeError, std::move(text));
}

// Keeps this library in the process for good: the VM holds its hook.
void stayLoaded()
{
    // The address of this function leads to the library's own path, and opening it again with
    // RTLD_NODELETE makes a later dlclose leave it mapped. Without this, an unload of the driver
    // would leave the VM calling vmMessage at an address that is gone.
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&stayLoaded), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NODELETE);
}

// Looks up the IDs of all table rows, which needs every class to be loaded already. Each loop
// stops at its first missing member, but a missing method does not skip the fields, so one run can
// report one of each. The result is -1 if either loop failed.
int initFunctionTable(EnvRecord* rec, JNIEnv* env, bool window)
{
    int result = 0;
    for (int i = 0; i < M_Count; ++i) {
        const MemberRow& r = kMethods[i];
        jclass c = rec->classes[r.cls];
        jmethodID id = r.isStatic ? env->GetStaticMethodID(c, r.name, r.signature) : env->GetMethodID(c, r.name, r.signature);
        if (!id) {
            // The failed lookup leaves a Java exception pending, and it must be cleared before
            // further JNI calls such as the field lookups.
            env->ExceptionClear();
            report(window, 0,
                   formatMessage("initFunctionTable() failed - Unable to find %s method '%s' with method signature '%s' in class '%s'.",
                                 {r.isStatic ? "static" : "instance", r.name, r.signature, kClassNames[r.cls]}));
            result = -1;
            break;
        }
        rec->methods[i] = id;
    }
    for (int i = 0; i < F_Count; ++i) {
        const MemberRow& r = kFields[i];
        jclass c = rec->classes[r.cls];
        jfieldID id = r.isStatic ? env->GetStaticFieldID(c, r.name, r.signature) : env->GetFieldID(c, r.name, r.signature);
        if (!id) {
            env->ExceptionClear();
            report(window, 0,
                   formatMessage("initFunctionTable() failed - Unable to find %s field '%s' with field signature '%s' in class '%s'.",
                                 {r.isStatic ? "static" : "instance", r.name, r.signature, kClassNames[r.cls]}));
            result = -1;
            break;
        }
        rec->fields[i] = id;
    }
    return result;
}

// Creates an object with the class's no-argument constructor and returns a global reference, or
// null after reporting the failure.
jobject newPeer(JNIEnv* env, jclass c, Cls which, bool window)
{
    jmethodID ctor = env->GetMethodID(c, "<init>", "()V");
    if (!ctor) {
        env->ExceptionClear();
        report(window, 0, formatMessage("GetMethodID() failed - Unable to find constructor for Java class '%s'.", {kClassNames[which]}));
        return nullptr;
    }
    jobject o = env->NewObject(c, ctor);
    if (!o || env->ExceptionCheck()) {
        env->ExceptionClear();
        report(window, 0, formatMessage("NewObject() failed - Unable to execute constructor for Java class '%s'.", {kClassNames[which]}));
        return nullptr;
    }
    // A local reference is bound to this thread and this call; the global one lets the peer be
    // used later and from other threads.
    jobject g = env->NewGlobalRef(o);
    env->DeleteLocalRef(o);
    return g;
}

std::string ownFolder()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&ownFolder), &info) || !info.dli_fname)
        return {};
    return parentOf(info.dli_fname);
}

} // namespace

void setupMessage(bool window, const std::string& text)
{
    // The installer error is posted first and in both cases, so the caller can still read it when
    // no box can be shown.
    SQLPostInstallerError(ODBC_ERROR_REQUEST_FAILED, text.c_str());
    if (!window)
        return;
    // The box's module (and with it Qt) is loaded only when there is a window.
    void* box = dlopen((ownFolder() + "/KVOJDBCBOX.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!box)
        return;
    using Show = int (*)(const char*, const char*);
    // The module is not closed again, since a QApplication it creates lives on for the rest of the
    // process.
    if (auto show = reinterpret_cast<Show>(dlsym(box, "KvOjdbcSetupBox")))
        show("OJDBC Setup Error", text.c_str());
}

// Returns the single environment record of the process, made on first use. A position in the
// address list is given only on request and only once; 0 marks that there is none yet.
EnvRecord* ensureEnvRecord(bool withPosition)
{
    Process& p = proc();
    if (!p.env)
        p.env = new EnvRecord;
    if (withPosition && !p.env->position)
        p.env->position = p.list.AddNext(p.env);
    return p.env;
}

// Brings the VM, classes, peers and member IDs up in that order and returns 0, or -1 after a
// failure. What was reached stays in the record, so the next call goes on from there instead of
// creating a second VM or second peers.
int startVm(EnvRecord* rec, bool window)
{
    if (rec->started)
        return 0;
    stayLoaded();
    proc().traceFile = driverSetting("traceLog");
    std::string pathOption = "-Djava.class.path=" + classPath();
    trace(pathOption + "\n");
    std::string policy = "-Djava.security.policy" + driverSetting("policyFile");
    // Without a usable setting this gives "-Xmx96m".
    std::string memory = "-Xmx" + std::to_string(setting("maxMemory", 96)) + "m";

    JNIEnv* env = nullptr;
    if (!rec->vm) {
        JavaVMOption options[4] = {};
        // The options hold pointers into these strings, which therefore must live, unchanged,
        // until the VM has been created.
        options[0].optionString = pathOption.data();
        options[1].optionString = const_cast<char*>("vfprintf");
        options[1].extraInfo = reinterpret_cast<void*>(&vmMessage);
        options[2].optionString = memory.data();
        options[3].optionString = policy.data();
        JavaVMInitArgs args {};
        args.version = JNI_VERSION_1_2;
        args.nOptions = 4;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        // A VM already in the process is joined. It is looked for first: a
        // refused second creation leaves the VM unlisted in this JDK.
        JavaVM* vm = nullptr;
        jsize count = 0;
        // A joined VM keeps the class path, memory limit and hook it was created with; the options
        // above count only when the VM is created here.
        jint rc = JNI_GetCreatedJavaVMs(&vm, 1, &count);
        if (rc == JNI_OK && count == 1)
            rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
        else
            rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
        if (rc != JNI_OK || !env) {
            report(window, rc,
                   window ? std::string("Unable to create Java Virtual Machine.")
                          : formatMessage("JNI_CreataJavaVM() failed - Unable to create Java virtual machine with classpath '%s'.",
                                          {pathOption.c_str()}));
            return -1;
        }
        rec->vm = vm;
        rec->startEnv = env;
    } else {
        // The VM is there from an earlier start that failed at a later step, so only this thread's
        // environment is needed.
        env = threadEnv();
        if (!env)
            return -1;
    }
    setThreadEnv(env);
    env->EnsureLocalCapacity(setting("LocalRefs", 30));

    for (int i = 0; i < C_Count; ++i) {
        // A class found by an earlier attempt is kept, so a repeated start does not leave an extra
        // global reference behind.
        if (rec->classes[i])
            continue;
        jclass local = env->FindClass(kClassNames[i]);
        if (!local) {
            env->ExceptionClear();
            report(window, 0, formatMessage("FindClass() failed - Unable to find Java class '%s' in classpath '%s'.",
                                            {kClassNames[i], pathOption.c_str()}));
            return -1;
        }
        // Besides outliving this call, the global reference keeps the class from being unloaded,
        // which would make the stored method and field IDs invalid.
        rec->classes[i] = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    // The Java side gets the trace file's name before the peers are created, so their constructors
    // already find the field set.
    if (!proc().traceFile.empty()) {
        jfieldID logField = env->GetStaticFieldID(rec->classes[C_OJDBC], "c_logFile", "Ljava/lang/String;");
        if (!logField) {
            env->ExceptionClear();
            report(window, 0, formatMessage("GetStaticFieldID() failed - Unable to find log file for Java class '%s'.", {kClassNames[C_OJDBC]}));
            return -1;
        }
        jstring name = JNIConvert::nativeToJava(env, proc().traceFile);
        env->SetStaticObjectField(rec->classes[C_OJDBC], logField, name);
        env->DeleteLocalRef(name);
    }
    if (!rec->setupPeer && !(rec->setupPeer = newPeer(env, rec->classes[C_OJSetup], C_OJSetup, window)))
        return -1;
    if (!rec->driverPeer && !(rec->driverPeer = newPeer(env, rec->classes[C_OJDBC], C_OJDBC, window)))
        return -1;
    if (initFunctionTable(rec, env, window) != 0)
        return -1;
    // Set last, so that a start that failed partway is tried again and not taken for a finished
    // one.
    rec->started = 1;
    return 0;
}

} // namespace kvojdbc
