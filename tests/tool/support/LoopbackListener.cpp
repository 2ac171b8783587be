/*
 * Counts connections to a loopback port from a background thread that starts only once the socket
 * listens. The caller's thread may empty the same queue through Connections(), so that clients not
 * yet accepted are counted too; the total is atomic for that reason. On destruction the thread is
 * joined before the socket it polls is closed.
 */
#include "tests/tool/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QuorinTest {

LoopbackListener::LoopbackListener() {
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // On failure the port stays 0 and no thread is started.
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_socket, 16) != 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackListener::~LoopbackListener() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        close(m_socket);
}

int LoopbackListener::Connections() { return m_connections += AcceptWaiting(); }

// Closed at once, a connection ends the client's wait for an answer.
int LoopbackListener::AcceptWaiting() {
    int accepted = 0;
    // The socket is non-blocking, so accept4 fails and ends the loop once no client waits.
    for (int client = -1; (client = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++accepted)
        close(client);
    return accepted;
}

void LoopbackListener::Serve() {
    // Polling stops after 20 ms without a client, so that m_stop is soon seen.
    pollfd waiting{m_socket, POLLIN, 0};
    while (!m_stop)
        if (poll(&waiting, 1, 20) > 0)
            m_connections += AcceptWaiting();
}

} // namespace QuorinTest
