// KVTCP32: the TCP/IP transport the driver loads at run time. One stream
// socket per host conversation behind nine plain C entry points; failures
// are told by a 0 result and the Windows Sockets code of KVTCPGetLastError.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define KVTCP_EXPORT __attribute__((visibility("default")))

KVTCP_EXPORT int KVTCPIsInterfaceOk(void);
KVTCP_EXPORT int KVTCPAllocTcpEnv(void** env, int receiveBufferSize);
KVTCP_EXPORT void KVTCPFreeTcpEnv(void* env);
KVTCP_EXPORT int KVTCPConnect(void* env, const char* hostName, unsigned int port);
KVTCP_EXPORT void KVTCPDisconnect(void* env);
KVTCP_EXPORT int KVTCPSendData(void* env, const void* buffer, int length);
KVTCP_EXPORT int KVTCPReceiveAndWait(void* env, void* buffer, int length);
KVTCP_EXPORT int KVTCPIsDataAvailable(void* env);
KVTCP_EXPORT int KVTCPGetLastError(void);

#ifdef __cplusplus
}
#endif
