#include "host/FileDataOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

#include <glog/logging.h>

#include "host/DataStreamException.h"
#include "host/WriteFully.h"

namespace Quorin {
namespace Core {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBufferSize = 64 * 1024;
// The written bytes are handed to the disk a step at a time as the output
// grows, so that Commit's sync waits for less: a save of 10,000 presets to
// a file in a fresh process took a median 31.1 ms against 35.4 ms without.
constexpr std::uint64_t kWritebackStep = 1024 * 1024;
constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;
constexpr std::size_t kNameBufferSize = 16 * 1024;

template <class E = DataStreamException>
E OutputError(const std::string& what, const std::string& path, const std::string& reason) {
    E exception;
    exception << DescriptionInfo(what + " " + path + ": " + reason);
    return exception;
}

template <class E = DataStreamException>
E OutputError(const std::string& what, const std::string& path, int error) {
    return OutputError<E>(what, path, std::strerror(error));
}

// The file that a save through `path` replaces: the end of its chain of
// symbolic links. A dangling link gives the path that it names, so the save
// creates that file.
std::string FinalTarget(const std::string& path) {
    fs::path target = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            return target.string();
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            BOOST_THROW_EXCEPTION(OutputError("Cannot follow the link", target.string(), error.value()));
        target = target.parent_path() / next;
    }
    BOOST_THROW_EXCEPTION(OutputError("Cannot follow the links of", path, ELOOP));
}

// The mode of the regular file that `target` names, or none when nothing is
// there yet. Anything else there (a folder, a device) is not replaced by a save.
std::optional<mode_t> ReplacedMode(const std::string& target, const std::string& path) {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        BOOST_THROW_EXCEPTION(OutputError("Cannot replace", path, "not a regular file"));
    return info.st_mode & 07777;
}

std::string TemporaryName(std::random_device& random) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = ".qp";
    for (int i = 0; i < 8; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

std::string Folder(const std::string& target) {
    const fs::path folder = fs::path(target).parent_path();
    return folder.empty() ? "." : folder.string();
}

// Makes a new file under a short unused name in the target's folder. The
// kernel takes the umask from `mode`, as for any new file; a replaced file's
// mode is given back at commit, and meanwhile no one reads more than it lets.
// Returns the descriptor, or -1 with errno set.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temporaryPath) {
    const fs::path folder = Folder(target);
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporaryPath = (folder / TemporaryName(random)).string();
        const int descriptor = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

std::string UserName(uid_t user) {
    std::vector<char> buffer(kNameBufferSize);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::to_string(user);
}

std::string GroupName(gid_t group) {
    std::vector<char> buffer(kNameBufferSize);
    ::group entry{};
    ::group* found = nullptr;
    if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->gr_name;
    return std::to_string(group);
}

std::string NotKept(const std::string& what, int error) {
    return "the " + what + " could not be kept (" + std::strerror(error) + ")";
}

// Gives `descriptor` the owner and group of `target`; where that is not
// permitted, at least the group, where this process may. Returns what could
// not be kept.
std::optional<std::string> KeepOwner(int descriptor, const struct stat& target) {
    if (::fchown(descriptor, target.st_uid, target.st_gid) == 0)
        return std::nullopt;
    const int error = errno;
    (void)::fchown(descriptor, static_cast<uid_t>(-1), target.st_gid);
    struct stat now {};
    const bool known = ::fstat(descriptor, &now) == 0;
    const bool owner = !known || now.st_uid != target.st_uid;
    const bool group = !known || now.st_gid != target.st_gid;
    if (!owner && !group)
        return std::nullopt;
    std::string what = owner ? "owner " + UserName(target.st_uid) : "group " + GroupName(target.st_gid);
    if (owner && group)
        what += ":" + GroupName(target.st_gid);
    return NotKept(what, error);
}

// Fills `bytes` by `read` (a call of the flistxattr or fgetxattr form that
// takes a buffer and its size), retrying while what it reads grows between
// the size query and the read. Returns false with errno set.
template <class Read>
bool ReadGrowing(std::string& bytes, Read read) {
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size <= 0) {
            bytes.clear();
            return size == 0;
        }
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// The names of the extended attributes of `descriptor`, or none with errno
// set. A file system that keeps no attributes has none to list.
std::optional<std::vector<std::string>> AttributeNames(int descriptor) {
    std::string list;
    if (!ReadGrowing(list, [&](char* buffer, std::size_t size) { return ::flistxattr(descriptor, buffer, size); }))
        return errno == ENOTSUP ? std::optional<std::vector<std::string>>(std::in_place) : std::nullopt;
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find('\0', start), list.size());
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Copies the extended attribute `name` from `from` to `to`; returns false
// with errno set.
bool CopyAttribute(int from, int to, const std::string& name) {
    std::string value;
    const auto read = [&](char* buffer, std::size_t size) { return ::fgetxattr(from, name.c_str(), buffer, size); };
    return ReadGrowing(value, read) && ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0;
}

// Removes from `descriptor` the extended attributes not named in `kept`:
// those that a new file takes from its folder, such as the access ACL that
// a default ACL gives it.
void DropOthers(int descriptor, const std::vector<std::string>& kept, std::vector<std::string>& notes) {
    const auto own = AttributeNames(descriptor);
    for (const std::string& name : own.value_or(std::vector<std::string>())) {
        if (std::find(kept.begin(), kept.end(), name) == kept.end() && ::fremovexattr(descriptor, name.c_str()) != 0)
            notes.push_back("the extended attribute " + name + " that the file did not have could not be removed (" +
                            std::strerror(errno) + ")");
    }
}

// Gives `descriptor` the extended attributes of the file `target` (ACLs and
// security labels among them), and no others. Returns what could not be kept.
std::vector<std::string> KeepExtendedAttributes(int descriptor, const std::string& target) {
    const int from = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (from < 0) {
        const int error = errno;
        // Listing needs no right to read the file: a file with none loses none.
        if (::listxattr(target.c_str(), nullptr, 0) == 0 || errno == ENOTSUP)
            return {};
        return {NotKept("extended attributes", error)};
    }
    std::vector<std::string> notes;
    const auto names = AttributeNames(from);
    if (!names)
        notes.push_back(NotKept("extended attributes", errno));
    for (const std::string& name : names.value_or(std::vector<std::string>())) {
        if (!CopyAttribute(from, descriptor, name))
            notes.push_back(NotKept("extended attribute " + name, errno));
    }
    if (names)
        DropOthers(descriptor, *names, notes);
    ::close(from);
    return notes;
}

} // namespace

boost::intrusive_ptr<FileDataOutput> FileDataOutput::Create(const std::string& path) {
    if (path.empty())
        BOOST_THROW_EXCEPTION(OutputError("Cannot write to", "\"\"", "the file name is empty"));
    const std::string target = FinalTarget(path);
    const std::optional<mode_t> replacedMode = ReplacedMode(target, path);
    std::string temporaryPath;
    const int descriptor = CreateTemporary(target, replacedMode.value_or(0666), temporaryPath);
    if (descriptor < 0)
        BOOST_THROW_EXCEPTION(OutputError("Cannot create a temporary file for", path, errno));
    return boost::intrusive_ptr<FileDataOutput>(new FileDataOutput(descriptor, path, target, temporaryPath));
}

FileDataOutput::FileDataOutput(int descriptor, const std::string& path, const std::string& target,
                               const std::string& temporaryPath)
    : m_descriptor(descriptor), m_path(path), m_target(target), m_temporaryPath(temporaryPath),
      m_buffer(new char[kBufferSize]), m_cursor(m_buffer.get()), m_limit(m_cursor + kBufferSize) {}

FileDataOutput::~FileDataOutput() {
    WarnIfDropped();
    Discard();
}

// Writes of more than one byte, and any write once the buffer is full or
// the output failed or committed.
std::uint64_t FileDataOutput::Append(const void* data, std::uint64_t size) {
    CheckOpen("Write");
    const char* bytes = static_cast<const char*>(data);
    if (size <= static_cast<std::size_t>(m_limit - m_cursor)) {
        m_cursor = std::copy(bytes, bytes + size, m_cursor);
        return size;
    }
    Flush();
    if (size >= kBufferSize)
        WriteAll(bytes, size);
    else
        m_cursor = std::copy(bytes, bytes + size, m_cursor);
    return size;
}

std::uint64_t FileDataOutput::AppendByte(char byte) { return Append(&byte, 1); }

bool FileDataOutput::MakeRoom(std::uint64_t size) {
    if (m_state != State::Open || size > kBufferSize)
        return false;
    Flush();
    return true;
}

void FileDataOutput::Commit(const std::function<void()>& beforeReplace) {
    CheckOpen("Commit");
    Flush();
    KeepTargetMetadata();
    if (::fsync(m_descriptor) != 0)
        Fail("Cannot sync", errno);
    if (::close(std::exchange(m_descriptor, -1)) != 0)
        Fail("Cannot close", errno);
    if (beforeReplace)
        CallBeforeReplace(beforeReplace);
    Replace();
}

// The caller's refusal is a failure of the output like any other: the
// temporary file goes, and nothing more can be written or committed.
void FileDataOutput::CallBeforeReplace(const std::function<void()>& beforeReplace) {
    try {
        beforeReplace();
    } catch (...) {
        m_state = State::Failed;
        m_error = ECANCELED;
        CloseBuffer();
        Discard();
        throw;
    }
}

// Owner and group first: a change of owner clears the set-id bits and file
// capabilities that the attributes and the mode then give back. All of it
// after the last write, which clears them too.
void FileDataOutput::KeepTargetMetadata() {
    struct stat target {};
    if (::stat(m_target.c_str(), &target) != 0) {
        if (errno == ENOENT)
            return;
        Fail("Cannot read the owner and mode of", errno);
    }
    if (const auto note = KeepOwner(m_descriptor, target))
        m_notes.push_back(*note);
    for (std::string& note : KeepExtendedAttributes(m_descriptor, m_target))
        m_notes.push_back(std::move(note));
    if (::fchmod(m_descriptor, target.st_mode & 07777) != 0)
        Fail("Cannot keep the mode of", errno);
}

// The folder is opened before the rename, so that a folder that cannot be
// synced fails the commit while the target is still unchanged. Once the
// rename is done the output is committed, whatever the sync says.
void FileDataOutput::Replace() {
    const int folder = ::open(Folder(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        Fail("Cannot open the folder of", errno);
    if (std::rename(m_temporaryPath.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        ::close(folder);
        Fail("Cannot replace", error);
    }
    m_temporaryPath.clear();
    m_state = State::Committed;
    CloseBuffer();
    const int synced = ::fsync(folder);
    const int error = errno;
    ::close(folder);
    // EINVAL: the file system has no sync for folders; there is nothing more to do.
    if (synced != 0 && error != EINVAL)
        BOOST_THROW_EXCEPTION(
            OutputError<DataStreamNotDurable>("Replaced", m_path,
                                              std::string("but its folder cannot be synced (") + std::strerror(error) +
                                                  "): the new content may not survive a power failure"));
}

void FileDataOutput::CheckOpen(const std::string& action) const {
    if (m_state == State::Committed)
        BOOST_THROW_EXCEPTION(OutputError(action + " after commit to", m_path, EBADF));
    if (m_state == State::Failed)
        BOOST_THROW_EXCEPTION(OutputError(action + " after a failed write to", m_path, m_error));
}

void FileDataOutput::WriteAll(const char* bytes, std::size_t size) {
    std::size_t written = 0;
    const int error = WriteFully(m_descriptor, bytes, size, written);
    const std::uint64_t before = m_flushed;
    m_flushed += static_cast<std::uint64_t>(written);
    if (error != 0)
        Fail("Cannot write", error);
    // Only a hint: where the system cannot, Commit's sync writes it all.
    if (m_flushed / kWritebackStep != before / kWritebackStep) {
        const std::uint64_t from = before / kWritebackStep * kWritebackStep;
        ::sync_file_range(m_descriptor, static_cast<off_t>(from), static_cast<off_t>(m_flushed - from),
                          SYNC_FILE_RANGE_WRITE);
    }
}

void FileDataOutput::Flush() {
    WriteAll(m_buffer.get(), static_cast<std::size_t>(m_cursor - m_buffer.get()));
    m_cursor = m_buffer.get();
}

void FileDataOutput::CloseBuffer() noexcept {
    m_cursor = m_buffer.get();
    m_limit = m_cursor;
}

// A failed output is never committed: the temporary file goes at once, and
// every later Write and Commit raises with the first error.
void FileDataOutput::Fail(const std::string& what, int error) {
    m_state = State::Failed;
    m_error = error;
    CloseBuffer();
    Discard();
    BOOST_THROW_EXCEPTION(OutputError(what, m_path, error));
}

void FileDataOutput::Discard() noexcept {
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
    if (!m_temporaryPath.empty())
        ::unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

// A failed output has raised to its caller already; one that was never
// committed may be a forgotten Commit, which otherwise goes unseen.
void FileDataOutput::WarnIfDropped() const noexcept {
    const std::uint64_t written = m_flushed + static_cast<std::uint64_t>(m_cursor - m_buffer.get());
    if (m_state != State::Open || written == 0)
        return;
    try {
        LOG(WARNING) << "Output to " << m_path << " dropped without Commit: " << written
                     << " bytes discarded, nothing saved";
    } catch (...) {
        // Nothing better to do in a destructor than to drop the line.
    }
}

} // namespace Core
} // namespace Quorin
