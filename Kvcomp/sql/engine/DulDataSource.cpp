// DulDataSource: identity of a data source.
#include "DulDataSource.h"

namespace {

unsigned long CutMaximumLength(long length)
{
    // Tested before the cast, because -1 converted to unsigned long would become a huge limit
    // instead of 0.
    if (length < 0)
        return 0;
    // Lengths from 65535 up all become 65535: 70000 is cut to 65535, while 4000 stays 4000.
    return length >= 65535 ? 65535UL : static_cast<unsigned long>(length);
}

} // namespace

DulDataSource::DulDataSource(const CString& name, const CString& description, const CString& applicationName,
                             const CString& applicationVersion, DulDataSourceManager* manager,
                             long defaultMaximumLength)
    : m_name(name), m_description(description), m_applicationName(applicationName),
      m_applicationVersion(applicationVersion), m_manager(manager),
      m_defaultMaximumLength(CutMaximumLength(defaultMaximumLength))
{
}

DulDataSource::~DulDataSource() = default;
