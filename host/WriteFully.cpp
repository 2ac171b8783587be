/*
 * Calls write(2) in a loop, advancing `written` by each count, until the bytes are out or a call
 * fails; a size of 0 makes no call.
 */
#include "host/WriteFully.h"

#include <cerrno>
#include <unistd.h>

namespace Quorin {
namespace Core {

int WriteFully(int descriptor, const char* bytes, std::size_t size, std::size_t& written) noexcept {
    written = 0;
    while (written < size) {
        const ssize_t count = ::write(descriptor, bytes + written, size - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count < 0 ? errno : EIO;
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

} // namespace Core
} // namespace Quorin
