// Serving the exchange from a Qt event loop: a socket notifier on the instance's
// descriptor calls the dispatch, which handles what is waiting and returns.
#include "DulDdeEventNotifier.h"

#include "DulDde.h"

#include <QSocketNotifier>

DulDdeEventNotifier::DulDdeEventNotifier(QObject* parent) : QObject(parent)
{
    int descriptor = DulDde::EventDescriptor();
    if (descriptor < 0)
        return;
    fNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(fNotifier, &QSocketNotifier::activated, this, [] { DulDde::Dispatch(0); });
}

DulDdeEventNotifier::~DulDdeEventNotifier() = default;
