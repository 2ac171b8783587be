#include "host/FileDataInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/exception/errinfo_errno.hpp>

#include "host/DataStreamException.h"

namespace Quorin {
namespace Core {

namespace {

DataStreamException InputError(const std::string& what, const std::string& path, int error) {
    DataStreamException exception;
    exception << DescriptionInfo(what + " " + path + ": " + std::strerror(error)) << boost::errinfo_errno(error);
    return exception;
}

} // namespace

boost::intrusive_ptr<IDataInput> FileDataInput::Create(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the
    // check below could refuse it; a regular file reads the same either way.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        BOOST_THROW_EXCEPTION(InputError("Cannot open", path, errno));
    // GetSize is the file's size, which only a regular file has.
    struct stat info {};
    const int error = fstat(descriptor, &info) != 0 ? errno
                      : S_ISREG(info.st_mode)       ? 0
                      : S_ISDIR(info.st_mode)       ? EISDIR
                                                    : EINVAL;
    std::FILE* file = error == 0 ? ::fdopen(descriptor, "rb") : nullptr;
    if (file == nullptr) {
        const int reason = error != 0 ? error : errno;
        ::close(descriptor);
        BOOST_THROW_EXCEPTION(InputError("Cannot read", path, reason));
    }
    return boost::intrusive_ptr<IDataInput>(new FileDataInput(file, path));
}

FileDataInput::~FileDataInput() { std::fclose(m_file); }

std::uint64_t FileDataInput::GetSize() const {
    struct stat info {};
    if (fstat(fileno(m_file), &info) != 0)
        BOOST_THROW_EXCEPTION(InputError("Cannot read the size of", m_path, errno));
    return static_cast<std::uint64_t>(info.st_size);
}

std::uint64_t FileDataInput::Read(void* buffer, std::uint64_t size) {
    const std::size_t count = std::fread(buffer, 1, size, m_file);
    if (count < size && std::ferror(m_file))
        BOOST_THROW_EXCEPTION(InputError("Cannot read", m_path, errno));
    return count;
}

} // namespace Core
} // namespace Quorin
