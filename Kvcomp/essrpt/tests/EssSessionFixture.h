// The fixture of the session tests: the program's client folder on the
// stand-in, the binding made, the cubes fresh and the call log empty before
// each test, and a session to log in with.
#pragma once

#include "EssBinding.h"
#include "EssTestFolder.h"
#include "EssbaseSession.h"

#include <gtest/gtest.h>

class EssSessionTest : public ::testing::Test {
protected:
    static EssTestFolder& Folder()
    {
        static EssTestFolder folder(KV_OLAP_STANDIN, KV_OLAP_OUTLINE, KV_ESSRPT_CUBES);
        return folder;
    }

    void SetUp() override
    {
        EssLoadTexts();
        Folder().ResetServers();
        ASSERT_TRUE(ensureEssbase());
        Folder().ClearCalls();
    }

    // Logs in as the administrator and makes Sample.Basic active.
    void LoginToSample()
    {
        ASSERT_TRUE(m_session.Login("localhost", "admin", "Secret1")) << m_session.GetPendingMessage();
        ASSERT_TRUE(m_session.SetActive("Sample", "Basic", "")) << m_session.GetPendingMessage();
        Folder().ClearCalls();
    }

    // The failure's class and message, both taken.
    std::pair<int, std::string> Failure()
    {
        const int errorClass = m_session.TakeErrorClass();
        return {errorClass, static_cast<const char*>(m_session.TakePendingMessage())};
    }

    EssbaseSession m_session;
};

// The texts of an array.
template <typename Array>
std::vector<std::string> Texts(const Array& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.GetSize(); ++i)
        texts.emplace_back(static_cast<const char*>(array[i]));
    return texts;
}
