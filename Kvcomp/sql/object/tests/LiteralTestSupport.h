// Fixture of the literal and function checks: the parser, the English
// texts of the messages and masks, a private profile store and fixed
// United States regional settings (a test may install others over them).
#pragma once

#include "SpillFolder.h"
#include "SqlObjectTestSupport.h"
#include "TestLocale.h"

#include <memory>
#include <string>

class LiteralTest : public SqlObjectTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A predicate (or, at another entry, any fragment) as an object.
    std::unique_ptr<PlainSqlObject> Parse(const char* text, int entry = DulSqlObject::kPredicateEntry);

private:
    SpillFolder fFolder;
    TestLocale fLocale{UnitedStatesItems()};
    KvStringLoader fPrevious = nullptr;
};

// What a failed check left: its message, or "no error".
std::string Outcome(const DulSqlError& error);
