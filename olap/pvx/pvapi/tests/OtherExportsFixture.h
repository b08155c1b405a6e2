// The fixture of the exports no program of the suite binds: each export
// looked up by name in the library the tests loaded, an instance per test
// (logged in as DEMO, or on "_-1"), the stand-in's last frame of a code.
#pragma once

#include "AnalysisEnvironment.h"
#include "AnalysisServer.h"
#include "PvapiModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace pvapitest {

template <class Fn>
Fn Export(const char* name)
{
    Bound();
    void* module = dlopen((ProgramFolder() + "/PVAPI32.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    Fn fn = module != nullptr ? reinterpret_cast<Fn>(dlsym(module, name)) : nullptr;
    if (fn == nullptr)
        ADD_FAILURE() << "PVAPI32.so does not export " << name;
    return fn;
}

#define KV_EXPORT(name) static const auto name = pvapitest::Export<PFN_##name>(#name)

inline std::string PlainFrame(const std::string& message)
{
    return FrameHead(message.size()) + message;
}

// An item of a composite request: its kind ('A' text, 'B' binary), length and bytes.
inline std::string Item(char kind, const std::string& bytes)
{
    return kind + Word(static_cast<uint32_t>(bytes.size())) + bytes;
}

class OtherExports : public testing::Test {
protected:
    void SetUp() override
    {
        CollectMessages();
        Server().SetPlan("");
    }
    void TearDown() override
    {
        for (PVAPI_HANDLE h : m_handles)
            Bound().PVAPITerm(h);
        TakeMessages();
    }
    PVAPI_HANDLE Open(const char* server = "Main", const char* user = kUser, const char* password = kPassword)
    {
        PVAPI_HANDLE h = 0;
        EXPECT_EQ(PVAPI_OK, Bound().KvlPVAPIInit(server, &h, 66));
        if (std::strcmp(server, "_-1") != 0) {
            EXPECT_EQ(PVAPI_OK, Bound().PVAPILogin(h, user, password));
        }
        m_handles.push_back(h);
        return h;
    }
    static std::string LastPlain(const std::string& code)
    {
        const std::vector<Frame> frames = Server().Frames();
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (CodeOf(*it) == code)
                return it->plain;
        return {};
    }
    std::vector<PVAPI_HANDLE> m_handles;
};

} // namespace pvapitest
