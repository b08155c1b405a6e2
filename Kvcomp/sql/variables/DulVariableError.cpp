// DulVariableError: copying, and the host string of each status.
#include "DulVariableError.h"

#include <iterator>

DulVariableError::DulVariableError() : DulError(NoError, kMessageUnknown, kErrorCodeUnknown, kErrorSourceUnknown) {}

DulVariableError& DulVariableError::operator=(const DulVariableError& other)
{
    DulError::operator=(other);
    m_variableStatus = other.m_variableStatus;
    m_errantControlId = other.m_errantControlId;
    return *this;
}

unsigned DulVariableError::MessageIdOf(int status)
{
    // Indexed by status; 14 to 16 report as the decimal statuses do.
    static const unsigned ids[] = {24104, 24104, 24110, 24104, 24111, 24112, 24113, 24114, 24115, 24116,
                                   24117, 24118, 24119, 24120, 24129, 24132, 24133, 24130, 24132, 24133,
                                   24131, 24121, 24122, 24123, 24124, 24125, 24126, 24127, 24128, 24139};
    if (status < 0 || status >= static_cast<int>(std::size(ids)))
        return 24104;
    return ids[status];
}
