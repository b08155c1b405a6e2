// YRouter: the run-time binding of a transport library. It loads the library
// from the driver's own folder, wraps its entry points and keeps the text and
// class of the last failure for the conversation to pick up.
#pragma once

#include "ystring.h"

#include <cstdint>

class YRouter {
public:
    // Error classes.
    enum { kLoadFailure = 1, kLinkError = 2, kVerbFailure = 3, kAllocationFailure = 4, kBusy = 5 };
    enum { kBlockingHookFlag = 0x10 };

    YRouter();
    virtual ~YRouter();
    YRouter(const YRouter&) = delete;
    YRouter& operator=(const YRouter&) = delete;

    // Number of configured systems, -1 on failure.
    virtual int32_t ListSystems() { return 0; }
    virtual int32_t GetSystemName(int32_t index, char* buffer, int32_t size) { return 0; }
    virtual void SetBlockingHook(bool on);
    virtual bool IsAvailable() const = 0;

    void SetError(const char* text, int32_t errorClass);
    const char* GetErrorText() const { return errorText_.Text(); }
    int32_t ErrorClass() const { return errorClass_; }
    uint32_t Flags() const { return flags_; }

    // Routers alive in this process; the first and last one start and end
    // process-wide set-up of a router library.
    static int32_t LiveCount();

    // The driver's own folder, where every transport library must lie.
    static std::string LibraryPath(const char* fileName);

protected:
    uint32_t flags_ = 0;

private:
    YString errorText_;
    int32_t errorClass_ = 0;
};
