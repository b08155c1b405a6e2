// DulDataEngineException: the data engine's one exception.
#include "DulDataEngineException.h"

IMPLEMENT_DYNAMIC(DulDataEngineException, CException)

DulDataEngineException::DulDataEngineException(DataEngineExceptionCause cause) : CException(TRUE), m_cause(cause)
{
}
