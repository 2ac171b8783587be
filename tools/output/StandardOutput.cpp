#include "tools/output/StandardOutput.h"

#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

#include "host/WriteFully.h"
#include "tools/cli/ToolError.h"

namespace Quorin {
namespace Tool {

StandardOutput::StandardOutput() : m_buffer(64 * 1024), m_previous(std::cout.rdbuf()) {
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    std::cout.rdbuf(this);
    // A person at a terminal sees each line as it is printed, in its place
    // among the notes on stderr.
    if (isatty(STDOUT_FILENO) == 1)
        std::cout.setf(std::ios::unitbuf);
}

StandardOutput::~StandardOutput() {
    WriteOut();
    std::cout.unsetf(std::ios::unitbuf);
    std::cout.rdbuf(m_previous);
}

void StandardOutput::Finish() {
    if (WriteOut() && std::cout.good())
        return;
    throw ToolError(std::string("cannot write to standard output") +
                    (m_error != 0 ? std::string(": ") + std::strerror(m_error) : std::string()));
}

int StandardOutput::overflow(int c) {
    if (!WriteOut())
        return traits_type::eof();
    if (c != traits_type::eof()) {
        *pptr() = static_cast<char>(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int StandardOutput::sync() { return WriteOut() ? 0 : -1; }

// After the first failure nothing more is written: the output is already
// incomplete, and the first reason is the one to tell.
bool StandardOutput::WriteOut() {
    std::size_t written = 0;
    if (m_error == 0)
        m_error = Core::WriteFully(STDOUT_FILENO, pbase(), static_cast<std::size_t>(pptr() - pbase()), written);
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return m_error == 0;
}

} // namespace Tool
} // namespace Quorin
