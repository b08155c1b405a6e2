#pragma once
// The error a sub-file container reports: a cause numbered as the class
// library's file exception numbers them, the system's error and the path.
#include <stdexcept>
#include <string>

struct DulSubFileError : std::runtime_error {
    enum Cause {
        none, generic, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
        removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation,
        diskFull, endOfFile
    };

    DulSubFileError() : std::runtime_error("sub-file container error") {}
    DulSubFileError(int cause, long osError, const char* path)
        : std::runtime_error("sub-file container error"), cause(cause), osError(osError), path(path ? path : "")
    {
    }

    [[noreturn]] static void Throw(int cause, long osError = -1, const char* path = nullptr)
    {
        throw DulSubFileError(cause, osError, path);
    }
    [[noreturn]] static void Throw(int cause, long osError, const std::string& path)
    {
        throw DulSubFileError(cause, osError, path.c_str());
    }
    // The cause that a system error number stands for.
    static int FromErrno(int error);

    int cause = none;
    long osError = -1;
    std::string path;
};

// Fills in the error record a caller may pass to learn why an attach or an
// open failed.
inline void SetSubFileError(DulSubFileError* e, int cause, long osError, const char* path)
{
    if (!e)
        return;
    e->cause = cause;
    e->osError = osError;
    e->path = path ? path : "";
}

inline void SetSubFileError(DulSubFileError* e, int cause, long osError, const std::string& path)
{
    SetSubFileError(e, cause, osError, path.c_str());
}
