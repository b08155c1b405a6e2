// KVTCP32: the TCP/IP transport the driver loads at run time. One stream
// socket per host conversation behind plain C entry points; failures are
// told by a 0 result and the Windows Sockets code of KVTCPGetLastError.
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
// Starts a reply's wait: the receives until the next call fail with code
// 10060 once `milliseconds` have passed from now (0: no limit). An interrupt
// given before this call is dropped.
KVTCP_EXPORT void KVTCPSetReceiveTimeout(void* env, int milliseconds);
// From any thread: a receive waiting now, or the next one, fails with code
// 10004 instead of waiting on.
KVTCP_EXPORT void KVTCPInterrupt(void* env);

#ifdef __cplusplus
}
#endif
