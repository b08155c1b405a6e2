// Built into a folder of its own without KVTCP32.so: prints what a
// conversation reports when the transport library is missing.
#include "yrouterlist.h"
#include "ytcpip.h"
#include "ytcprouter.h"

#include <cstdio>

int main()
{
    auto* router = static_cast<YTcpRouterBase*>(YRouterList::Create(YRouterList::kTcpIp));
    YTcpIp comm(router, "127.0.0.1", 1, 4096);
    char text[512];
    comm.GetErrorText(text, sizeof text);
    std::printf("%d %d %s\n", comm.GetError(), router->ErrorClass(), text);
    return 0;
}
