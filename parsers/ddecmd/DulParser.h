// DulParser: the facade of the DDE command parser. It parses a text of
// bracketed commands into one statement node per command, whose children are
// the arguments given, and gives the statements' argument texts. The parser
// objects are made on the first parse and serve one thread.
#pragma once

#include "DulAbstractSyntaxTree.h"
#include "Kvodde32Export.h"

#include <mfc/CString.h>

KVODDE32_BEGIN

class KVODDE32_EXPORT DulParser {
public:
    // Texts of this many bytes or more are refused: lengths are 16-bit.
    static constexpr unsigned kLongestText = 65535;

    DulParser();
    explicit DulParser(const char* text);
    DulParser(const DulParser&) = delete;
    DulParser& operator=(const DulParser&) = delete;
    DulParser& operator=(const char* text);

    virtual ~DulParser();
    virtual int SetBuffer(const char* text, unsigned short len);
    virtual int ParseText(const char* text, unsigned short len, DulAbstractSyntaxTree*& out, int start);
    virtual int InError() const;
    virtual int GetError();
    virtual int GetNumberOfStatements() const;
    virtual int GetStatementType(int i) const;
    virtual DulAbstractSyntaxTree* GetStatement(int i) const;
    virtual int GetTransformedTextLength() const;
    virtual int GetTransformedText(char* buf, int size) const;
    // Not exported: reached through the virtual table only.
    __attribute__((visibility("hidden"))) virtual int RemoveQuotes(CString& text);

    // The message of the last syntax error of the process.
    const char* GetSyntaxErrorMessage() const;

private:
    void Initialize();
    int Parse(const char* text, unsigned short len);
    static int Allocate();

    DulAbstractSyntaxTree* m_root = nullptr;
    int m_error = 0;
};

KVODDE32_END
