// DulDdeEventNotifier: serves the process's exchange instance from a Qt event loop,
// dispatching whenever the instance's descriptor turns readable.
#pragma once

#include "KvIpcExport.h"

#include <QObject>

class QSocketNotifier;

class KVIPC_API DulDdeEventNotifier : public QObject {
public:
    // Watches the instance of DulDde that exists when it is made.
    explicit DulDdeEventNotifier(QObject* parent = nullptr);
    ~DulDdeEventNotifier() override;

    bool IsWatching() const { return fNotifier != nullptr; }

private:
    QSocketNotifier* fNotifier = nullptr;
};
