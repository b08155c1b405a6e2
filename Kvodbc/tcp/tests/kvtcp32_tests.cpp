// KVTCP32.so loaded by name, as the driver loads it, against loopback peers.
#include "kvtcp32.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// The entry points, bound from the module beside this test program.
struct Transport {
    void* handle = nullptr;
    decltype(&KVTCPIsInterfaceOk) isInterfaceOk;
    decltype(&KVTCPAllocTcpEnv) alloc;
    decltype(&KVTCPFreeTcpEnv) free;
    decltype(&KVTCPConnect) connect;
    decltype(&KVTCPDisconnect) disconnect;
    decltype(&KVTCPSendData) send;
    decltype(&KVTCPReceiveAndWait) receive;
    decltype(&KVTCPIsDataAvailable) available;
    decltype(&KVTCPGetLastError) lastError;
    decltype(&KVTCPSetReceiveTimeout) setTimeout;
    decltype(&KVTCPInterrupt) interrupt;

    Transport()
    {
        char self[PATH_MAX] = {};
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string path = std::string(self, n > 0 ? static_cast<size_t>(n) : 0);
        path = path.substr(0, path.rfind('/') + 1) + "KVTCP32.so";
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        bind(isInterfaceOk, "KVTCPIsInterfaceOk");
        bind(alloc, "KVTCPAllocTcpEnv");
        bind(free, "KVTCPFreeTcpEnv");
        bind(connect, "KVTCPConnect");
        bind(disconnect, "KVTCPDisconnect");
        bind(send, "KVTCPSendData");
        bind(receive, "KVTCPReceiveAndWait");
        bind(available, "KVTCPIsDataAvailable");
        bind(lastError, "KVTCPGetLastError");
        bind(setTimeout, "KVTCPSetReceiveTimeout");
        bind(interrupt, "KVTCPInterrupt");
    }
    ~Transport()
    {
        if (handle)
            dlclose(handle);
    }
    template <class F>
    void bind(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(handle, name));
    }
    bool complete() const
    {
        return handle && isInterfaceOk && alloc && free && connect && disconnect && send && receive && available &&
               lastError && setTimeout && interrupt;
    }
};

Transport& transport()
{
    static Transport t;
    return t;
}

// A loopback listener whose one accepted connection runs a script on a thread.
class Peer {
public:
    explicit Peer(std::function<void(int)> script)
    {
        listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listenFd_, 1);
        socklen_t len = sizeof addr;
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this, script] {
            int fd = accept(listenFd_, nullptr, nullptr);
            if (fd >= 0) {
                script(fd);
                close(fd);
            }
        });
    }
    ~Peer()
    {
        thread_.join();
        close(listenFd_);
    }
    unsigned port() const { return port_; }

private:
    int listenFd_;
    unsigned port_;
    std::thread thread_;
};

// A port on which nothing listens.
unsigned closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

void readExactly(int fd, char* p, size_t n)
{
    while (n > 0) {
        ssize_t r = recv(fd, p, n, 0);
        if (r <= 0)
            return;
        p += r;
        n -= static_cast<size_t>(r);
    }
}

class KvTcp32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(transport().complete()) << dlerror();
        ASSERT_TRUE(t.isInterfaceOk());
    }
    Transport& t = transport();
};

} // namespace

TEST_F(KvTcp32, RoundTripWithPeer)
{
    // The peer echoes ten bytes back in two pieces, then waits for the client to close.
    Peer peer([](int fd) {
        char buf[10];
        readExactly(fd, buf, sizeof buf);
        ::send(fd, buf, 4, 0);
        ::send(fd, buf + 4, 6, 0);
        readExactly(fd, buf, 1);
    });
    void* env = nullptr;
    ASSERT_TRUE(t.alloc(&env, 32768));
    ASSERT_NE(env, nullptr);
    ASSERT_TRUE(t.connect(env, "localhost", peer.port()));
    EXPECT_EQ(t.available(env), 0);  // open, nothing pending
    EXPECT_TRUE(t.send(env, "0123456789", 10));
    char got[11] = {};
    EXPECT_TRUE(t.receive(env, got, 10));
    EXPECT_STREQ(got, "0123456789");
    // A zero-length receive does not touch the socket, even a bad one.
    EXPECT_TRUE(t.receive(env, nullptr, 0));
    EXPECT_TRUE(t.receive(nullptr, nullptr, -5));
    t.disconnect(env);
    // After the close the socket is gone: sends fail as "not a socket", and
    // the failed count query answers "available" so the caller meets the end.
    EXPECT_FALSE(t.send(env, "x", 1));
    EXPECT_EQ(t.lastError(), 10038);
    EXPECT_EQ(t.available(env), 1);
    t.free(env);
    t.free(nullptr);
}

// A head and its data sent at once come out of two short receives in
// order; bytes the first one read ahead count as data available.
TEST_F(KvTcp32, BytesReadAheadAreReceivedInOrderAndCountAsAvailable)
{
    Peer peer([](int fd) {
        char buf[1];
        readExactly(fd, buf, 1);
        ::send(fd, "HEADbody12", 10, 0);
        readExactly(fd, buf, 1);
    });
    void* env = nullptr;
    ASSERT_TRUE(t.alloc(&env, 32768));
    ASSERT_TRUE(t.connect(env, "localhost", peer.port()));
    EXPECT_TRUE(t.send(env, "?", 1));
    char head[5] = {}, body[7] = {};
    EXPECT_TRUE(t.receive(env, head, 4));
    EXPECT_STREQ(head, "HEAD");
    EXPECT_EQ(t.available(env), 1);
    EXPECT_TRUE(t.receive(env, body, 6));
    EXPECT_STREQ(body, "body12");
    EXPECT_EQ(t.available(env), 0);
    EXPECT_TRUE(t.send(env, "!", 1));
    t.disconnect(env);
    t.free(env);
}

TEST_F(KvTcp32, RefusedConnectionReportsItsCode)
{
    void* env = nullptr;
    ASSERT_TRUE(t.alloc(&env, 4096));
    EXPECT_FALSE(t.connect(env, "127.0.0.1", closedPort()));
    EXPECT_EQ(t.lastError(), 10061);
    t.free(env);
}

TEST_F(KvTcp32, PeerClosingMidReceiveEndsTheReceive)
{
    Peer peer([](int fd) { ::send(fd, "abc", 3, 0); });
    void* env = nullptr;
    ASSERT_TRUE(t.alloc(&env, 4096));
    ASSERT_TRUE(t.connect(env, "127.0.0.1", peer.port()));
    char buf[8] = {};
    EXPECT_FALSE(t.receive(env, buf, 8));
    EXPECT_EQ(std::string(buf, 3), "abc");  // what arrived stays
    EXPECT_EQ(t.lastError(), 0);           // a closed peer is no socket error
    // The peer has closed: data counts as available though none is pending.
    EXPECT_EQ(t.available(env), 1);
    t.free(env);  // frees without a disconnect first
}

TEST_F(KvTcp32, ClosedPeerIsSeenByTheAvailabilityQuery)
{
    int peerDone[2];
    ASSERT_EQ(pipe(peerDone), 0);
    Peer peer([&](int fd) {
        char c;
        readExactly(fd, &c, 1);
        shutdown(fd, SHUT_RDWR);
        (void)!write(peerDone[1], "x", 1);
    });
    void* env = nullptr;
    ASSERT_TRUE(t.alloc(&env, 4096));
    ASSERT_TRUE(t.connect(env, "127.0.0.1", peer.port()));
    EXPECT_EQ(t.available(env), 0);
    ASSERT_TRUE(t.send(env, "q", 1));
    char c;
    ASSERT_EQ(read(peerDone[0], &c, 1), 1);  // wait until the peer has closed
    EXPECT_EQ(t.available(env), 1);
    EXPECT_EQ(t.available(env), 1);  // and it stays so
    t.disconnect(env);
    t.free(env);
    close(peerDone[0]);
    close(peerDone[1]);
}

// A reply's receives share one deadline: past it they fail with 10060. An
// interrupt from another thread ends a receive with 10004; one given before
// the next deadline starts is dropped.
TEST_F(KvTcp32, ReceivesEndAtTheirDeadlineOrAnInterrupt)
{
    Peer peer([](int fd) {
        char wait;
        ::send(fd, "ab", 2, 0);
        readExactly(fd, &wait, 1);
        ::send(fd, "c", 1, 0);
        readExactly(fd, &wait, 1);
    });
    void* env = nullptr;
    ASSERT_TRUE(t.alloc(&env, 4096));
    ASSERT_TRUE(t.connect(env, "127.0.0.1", peer.port()));
    char buf[4] = {};
    t.setTimeout(env, 50);
    EXPECT_TRUE(t.receive(env, buf, 2));
    EXPECT_FALSE(t.receive(env, buf, 1));
    EXPECT_EQ(t.lastError(), 10060);

    t.interrupt(env);
    t.setTimeout(env, 0);
    EXPECT_TRUE(t.send(env, "x", 1));
    EXPECT_TRUE(t.receive(env, buf, 1));
    EXPECT_EQ(buf[0], 'c');

    std::thread canceller([&] { t.interrupt(env); });
    EXPECT_FALSE(t.receive(env, buf, 1));
    EXPECT_EQ(t.lastError(), 10004);
    canceller.join();
    t.send(env, "y", 1);
    t.free(env);
}
