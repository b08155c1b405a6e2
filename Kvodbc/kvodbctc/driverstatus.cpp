#include "driverstatus.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

namespace tc {

DriverStatusModule::DriverStatusModule(const QString& fileName)
{
    const QString path = ProgramFolder() + fileName;
    if (fileName.contains(QLatin1Char('/')) || !QFileInfo(path).isFile())
        return;
    // The driver keeps process-wide state (parked connections, its shared
    // block) and is not made to be unloaded and loaded again: closing our
    // handle leaves it where the Driver Manager finds it.
    m_module = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_module != nullptr)
        m_status = reinterpret_cast<StatusFunction>(dlsym(m_module, "KVODBCStatus"));
}

DriverStatusModule::~DriverStatusModule()
{
    if (m_module != nullptr)
        dlclose(m_module);
}

std::optional<ConnectionCounts> DriverStatusModule::Counts(const QString& dataSource) const
{
    if (m_status == nullptr)
        return std::nullopt;
    int16_t active = 0;
    int16_t parked = 0;
    if (m_status(0, &active, &parked, dataSource.toLocal8Bit().constData()) != 0)
        return std::nullopt;
    return ConnectionCounts{active, parked};
}

void DriverStatusModule::FreeParked(const QString& dataSource) const
{
    if (m_status != nullptr)
        m_status(1, nullptr, nullptr, dataSource.toLocal8Bit().constData());
}

QString DriverStatusModule::ProgramFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    const QString program = QString::fromLocal8Bit(path, length > 0 ? length : 0);
    return program.left(program.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace tc
