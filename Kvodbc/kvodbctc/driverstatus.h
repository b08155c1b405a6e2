// The driver's status export KVODBCStatus, bound by loading the driver file
// from the program's own folder for one use.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tc {

struct ConnectionCounts {
    int active = 0;
    int parked = 0;
};

class DriverStatusModule {
public:
    // Loads fileName from the program's folder (no path from outside) and
    // binds the export; Available() is false when either is missing.
    explicit DriverStatusModule(const QString& fileName);
    ~DriverStatusModule();
    DriverStatusModule(const DriverStatusModule&) = delete;
    DriverStatusModule& operator=(const DriverStatusModule&) = delete;

    bool Available() const { return m_status != nullptr; }
    // Request 0: the connections this process holds for the data source.
    std::optional<ConnectionCounts> Counts(const QString& dataSource) const;
    // Request 1: ends and drops the parked connections of the data source.
    void FreeParked(const QString& dataSource) const;

    // The folder of the running program, ending in a slash.
    static QString ProgramFolder();

private:
    using StatusFunction = int32_t (*)(uint16_t, int16_t*, int16_t*, const char*);
    void* m_module = nullptr;
    StatusFunction m_status = nullptr;
};

} // namespace tc
