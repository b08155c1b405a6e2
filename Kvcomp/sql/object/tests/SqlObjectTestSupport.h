// Helpers of the SQL object tests: the host's English strings of the object
// model, the process-wide parser installed, and a concrete SQL object that
// parses at any grammar entry.
#pragma once

#include "DulSqlError.h"
#include "DulSqlObject.h"

#include <DulString.h>

#include <gtest/gtest.h>
#include <mfc/KvHooks.h>

#include <string>

// Installs the English strings of the object model and the parser; returns
// the string loader it replaced.
KvStringLoader InstallObjectModel();

// Installs the strings and the parser for the length of a test.
class SqlObjectTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    KvStringLoader m_previous = nullptr;
};

// An SQL object whose text is its tree, parsed at the entry it is given.
class PlainSqlObject : public DulSqlObject {
public:
    using DulSqlObject::DulSqlObject;
    DulSqlError* SetTextAt(const CString& text, int entry) { return SetText(text, entry); }
    int GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const override;
};

// A string that is null, as the absent parts of a reference are.
DulString Null();
std::string Str(const CString& text);
std::string TextOf(DulSqlObject& object);
std::string MessageOf(const DulError& error);
