// Helpers of the assistant tests: the English texts of the object model's
// messages, a fragment parsed at a grammar entry, and the parts of a CASE
// as plain strings.
#pragma once

#include "SqlObjectTestSupport.h"

#include <DulCaseAssistant.h>
#include <DulSubstitution.h>

#include <memory>
#include <string>

// Adds the object model's English texts in front of the strings installed.
class ObjectModelTexts {
public:
    ObjectModelTexts();
    ~ObjectModelTexts();
    ObjectModelTexts(const ObjectModelTexts&) = delete;
    ObjectModelTexts& operator=(const ObjectModelTexts&) = delete;

private:
    KvStringLoader m_previous = nullptr;
};

class AssistantTest : public SqlObjectTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<ObjectModelTexts> m_texts;
};

std::unique_ptr<PlainSqlObject> ParseItem(const char* text, int entry = DulSqlObject::kSelectItemEntry);
std::string When(const DulCaseAssistant& assistant, int n);
std::string Then(const DulCaseAssistant& assistant, int n);
std::string Else(const DulCaseAssistant& assistant);
std::string Value(const DulSubstitution& assistant);
