// DulParserBase: the base of the DDE command grammar's parser. It holds the
// tree a parse has built but not yet handed over, and the text of the last
// syntax error.
#pragma once

#include "Kvodde32Export.h"

KVODDE32_BEGIN

class DulAbstractSyntaxTree;

class KVODDE32_EXPORT DulParserBase {
public:
    static constexpr int kMessageSize = 512;

    DulParserBase() = default;
    DulParserBase(const DulParserBase&) = delete;
    DulParserBase& operator=(const DulParserBase&) = delete;
    virtual ~DulParserBase();

    // Frees every node the parser still holds.
    void ClearObjects();
    const char* Message() const { return m_message; }

protected:
    // Formats the syntax-error message for `token` (empty: no token), cut at
    // a character boundary to fit the buffer.
    void FormatMessage(const char* token, int length);

    DulAbstractSyntaxTree* m_result = nullptr;
    char m_message[kMessageSize] = {};
};

KVODDE32_END
