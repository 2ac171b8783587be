#pragma once

#include <atomic>
#include <thread>

namespace QuorinTest {

/// A TCP listener on 127.0.0.1, at a port the kernel picks, that accepts and
/// closes every connection and counts them: a program that should reach no
/// address is shown to have tried.
class LoopbackListener {
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    /// The port it listens on; 0 when no socket could be made.
    int Port() const { return m_port; }
    /// The connections made so far, those still waiting to be accepted included.
    int Connections();

private:
    void Serve();
    int AcceptWaiting();

    int m_socket = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace QuorinTest
