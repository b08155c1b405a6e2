// DulMessageHandler: the installed pump, or nothing to pump without windows.
#include "DulMessageHandler.h"

namespace {

int HeadlessPump(int)
{
    return 0;
}

DulMessageHandler::Pump g_pump = HeadlessPump;

} // namespace

int DulMessageHandler::CheckMessages(int returnOnInput)
{
    return g_pump(returnOnInput);
}

DulMessageHandler::Pump DulMessageHandler::SetPump(Pump pump)
{
    Pump previous = g_pump;
    g_pump = pump ? pump : HeadlessPump;
    return previous;
}
