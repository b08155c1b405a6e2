// A data source whose answer on quoted names is given, not asked of a
// driver: the quoting tests of the engine and of the object model use it.
#pragma once

#include <DulOdbcDataSource.h>

namespace EngineTest {

class CaseSource : public DulOdbcDataSource {
public:
    CaseSource(DataEngineReturnStatus status, short value)
        : DulOdbcDataSource("S", "", nullptr, "", nullptr, 0, "", 1), m_status(status), m_value(value)
    {
    }
    DataEngineReturnStatus QuotedIdentifierCaseSensitivity(short& value) override
    {
        value = m_value;
        return m_status;
    }

private:
    DataEngineReturnStatus m_status;
    short m_value;
};

} // namespace EngineTest
