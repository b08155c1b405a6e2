/*
 * Wraps a heap-allocated KvTcpSocket as an opaque handle for C callers. Allocation hands the
 * caller a created but unconnected socket, which connect, send and receive then work on until the
 * free call deletes it. Results are turned into 1 or 0, with the reason left in the thread's last
 * error.
 */
#include "kvtcp32.h"

#include "socket_errors.h"
#include "tcp_socket.h"

#include <new>

using kvtcp::KvTcpSocket;

namespace {

// POSIX sockets need no start-up; the library is usable once loaded.
const int kInterfaceOk = 1;

KvTcpSocket* socketOf(void* env) { return static_cast<KvTcpSocket*>(env); }

} // namespace

int KVTCPIsInterfaceOk(void) { return kInterfaceOk; }

int KVTCPAllocTcpEnv(void** env, int receiveBufferSize)
{
    if (!kInterfaceOk || !env)
        return 0;
    KvTcpSocket* s = new (std::nothrow) KvTcpSocket;
    if (!s) {
        kvtcp::setLastError(10055);
        return 0;
    }
    if (!s->create()) {
        delete s;
        return 0;
    }
    // Set before any connect, because TCP settles its window scaling during the handshake.
    s->setReceiveBuffer(receiveBufferSize);
    *env = s;
    return 1;
}

void KVTCPFreeTcpEnv(void* env) { delete socketOf(env); }

int KVTCPConnect(void* env, const char* hostName, unsigned int port)
{
    if (!env) {
        kvtcp::setLastError(10038);
        return 0;
    }
    return socketOf(env)->connect(hostName, port) ? 1 : 0;
}

void KVTCPDisconnect(void* env)
{
    if (env)
        socketOf(env)->close();
}

int KVTCPSendData(void* env, const void* buffer, int length)
{
    if (!env || length < 0 || (!buffer && length > 0)) {
        kvtcp::setLastError(!env ? 10038 : 10014);
        return 0;
    }
    return socketOf(env)->send(buffer, static_cast<size_t>(length)) == length ? 1 : 0;
}

int KVTCPReceiveAndWait(void* env, void* buffer, int length)
{
    // Checked before the handle, so an empty receive succeeds even with a null one.
    if (length <= 0)
        return 1;
    if (!env || !buffer) {
        kvtcp::setLastError(!env ? 10038 : 10014);
        return 0;
    }
    char* p = static_cast<char*>(buffer);
    int left = length;
    // One receive may bring only part of the block: 10 bytes can come as 4 and then 6. On failure,
    // the bytes already copied stay in the buffer.
    while (left > 0) {
        long got = socketOf(env)->receive(p, static_cast<size_t>(left));
        if (got <= 0)
            return 0;
        p += got;
        left -= static_cast<int>(got);
    }
    return 1;
}

int KVTCPIsDataAvailable(void* env)
{
    if (!env)
        return 1;
    KvTcpSocket* s = socketOf(env);
    long n = s->pending();
    // A failed query (-1) also counts as available, so the caller goes on to receive and gets the
    // error there.
    if (n != 0)
        return 1;
    return s->isPeerClosed() ? 1 : 0;
}

int KVTCPGetLastError(void) { return kvtcp::lastError(); }

void KVTCPSetReceiveTimeout(void* env, int milliseconds)
{
    if (env)
        socketOf(env)->setReceiveTimeout(milliseconds);
}

void KVTCPInterrupt(void* env)
{
    if (env)
        socketOf(env)->interrupt();
}
