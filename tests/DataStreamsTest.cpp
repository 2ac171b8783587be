/*
 * Drives the file and string streams, the former through real files in a folder made for each
 * test. The fixture puts an old target there; the output tests write through a FileDataOutput,
 * commit or drop it, and then look at the target, its metadata and the number of entries in the
 * folder, where one entry too many would be a temporary file left behind. Failures are provoked
 * with a file size limit, injected sync errors, or a child process running as nobody. The last
 * tests cut one long text into writes of many sizes to cross buffer and growth limits.
 */
#include "host/FileDataOutput.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include <boost/exception/errinfo_errno.hpp>
#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include "SyncFailure.h"
#include "TestSupport.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"
#include "host/DataStreamException.h"
#include "host/FileDataInput.h"

namespace fs = std::filesystem;
using Quorin::Core::DataStreamException;
using Quorin::Core::DataStreamNotDurable;
using Quorin::Core::FileDataInput;
using Quorin::Core::FileDataOutput;

namespace {

// Limits the size of the files that this process writes while it lives:
// write(2) then fails with EFBIG beyond the limit instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // Ignores SIGXFSZ before the limit is lowered, since its default action ends the process. Only
    // the soft limit changes, so the destructor can raise it again without privilege.
    explicit FileSizeLimit(rlim_t bytes) : m_handler(std::signal(SIGXFSZ, SIG_IGN)) {
        m_active = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_active = m_active && setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        // The limit goes back first: were the old signal handler restored earlier, a write beyond
        // the small limit could still raise SIGXFSZ under it. A limit that was never set is not
        // touched, but the handler is restored either way.
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    bool Active() const { return m_active; }

private:
    void (*m_handler)(int);
    rlimit m_previous{};
    bool m_active = false;
};

// The value of the extended attribute `name` of `path`, or none.
std::optional<std::string> Attribute(const std::string& path, const char* name) {
    // A value longer than 256 bytes makes getxattr fail, which gives none just as a missing
    // attribute does.
    char value[256];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    if (size < 0)
        return std::nullopt;
    return std::string(value, static_cast<std::size_t>(size));
}

// Runs `job` in a child process that is `user` and `group` alone; gives what
// the job returned, or none when it raised or the child could not switch.
std::optional<std::string> RunAs(uid_t user, gid_t group, const std::function<std::string()>& job) {
    // The pipe carries the job's text back, because the child works on a copy of this process's
    // memory: what the job assigns to captured variables is lost to the parent. Files it writes do
    // stay.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Groups before the user: once the process is no longer root it may not change them. The
        // real, effective and saved ids are all set, so the child cannot switch back to root.
        if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 || setresuid(user, user, user) != 0)
            _exit(2);
        try {
            const std::string text = job();
            // _exit skips the exit handlers and buffered output copied from the parent, which
            // would otherwise run or be written twice. Exit codes 2, 3 and 4 tell a failed switch,
            // a short write and an exception apart; the parent turns each into none.
            _exit(write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
        } catch (...) {
            _exit(4);
        }
    }
    ::close(pipeEnds[1]);
    // The parent's write end must be closed by now, or read would never report the end. Reading
    // comes before waitpid: a child whose text fills the pipe blocks until someone reads, and
    // would never exit.
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    // A failed fork also lands here, with nothing read. WIFEXITED comes before WEXITSTATUS, which
    // means something only after a normal exit.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// Saves `text` to `path` and gives the commit's notes, a line each.
std::string SaveListingNotes(const std::string& path, const std::string& text) {
    auto output = FileDataOutput::Create(path);
    output->Write(text.data(), text.size());
    output->Commit();
    std::string notes;
    for (const std::string& note : output->CommitNotes())
        notes += note + "\n";
    return notes;
}

class FileDataOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name over the X's in place, hence an array and not a pointer to the
        // literal.
        char pattern[] = "/tmp/quorin-streams-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_target = (m_dir / "presets.json").string();
        // The target is the only entry at the start, so a later count of 1 in FilesInDir means
        // that no temporary file is left.
        Write(m_target, m_old);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Truncates an existing file in place, so its owner and extended attributes stay; the stream
    // is a temporary and has closed the file by the end of the statement.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteByteByByte(FileDataOutput& output, const std::string& text) {
        for (char c : text)
            output.Write(&c, 1);
    }
    // Why this test cannot act as root towards the user nobody and the group
    // nogroup, or null when it can; sets m_nobody and m_nogroup.
    const char* WithoutNobody() {
        const passwd* nobody = getpwnam("nobody");
        const group* nogroup = getgrnam("nogroup");
        if (geteuid() != 0)
            return "only root can give a file to nobody or act as nobody";
        if (nobody == nullptr || nogroup == nullptr)
            return "no user nobody or no group nogroup";
        // The ids are set only on the path that returns null, so a test calls this first and uses
        // them only when it need not skip.
        m_nobody = nobody->pw_uid;
        m_nogroup = nogroup->gr_gid;
        return nullptr;
    }
    // Counts the direct entries only, links and folders included; what lies in a subfolder is not
    // seen.
    size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {})); }

    fs::path m_dir;
    std::string m_target;
    const std::string m_old = "old content\n";
    // Larger than three fills of the 64 KiB buffer (3 * 65536 = 196608): written byte by byte, it
    // reaches the temporary file before Commit and leaves 3392 bytes buffered.
    const std::string m_new = std::string(200000, 'n');
    uid_t m_nobody = 0;
    gid_t m_nogroup = 0;
};

} // namespace

TEST_F(FileDataOutputTest, CommitReplacesTheTargetAndKeepsItsMode) {
    ASSERT_EQ(chmod(m_target.c_str(), 0640), 0);
    auto output = FileDataOutput::Create(m_target);
    WriteByteByByte(*output, m_new);
    // By now the buffer has overflowed several times, so this shows that flushed bytes go to
    // another file than the target.
    EXPECT_EQ(Read(m_target), m_old) << "nothing reaches the target before commit";
    output->Commit();
    EXPECT_EQ(Read(m_target), m_new);
    struct stat info {};
    ASSERT_EQ(stat(m_target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesInDir(), 1u);
    EXPECT_THROW(output->Write("x", 1), DataStreamException);
}

TEST_F(FileDataOutputTest, ASyncFailureBeforeTheRenameKeepsTheTargetAndOneAfterItSaysSo) {
    // Unchanged: the failure came before the rename and the old content stays. The other two have
    // the new content; ReplacedNotDurable also raises DataStreamNotDurable, since the caller must
    // learn that the replacement may be lost.
    enum class Outcome { Unchanged, ReplacedNotDurable, Replaced };
    struct Case {
        const char* name;
        mode_t kind;
        int error;
        Outcome outcome;
    };
    const Case cases[] = {
        {"the file's own sync", S_IFREG, EIO, Outcome::Unchanged},
        {"the folder's sync", S_IFDIR, EIO, Outcome::ReplacedNotDurable},
        {"a folder that has no sync", S_IFDIR, EINVAL, Outcome::Replaced},
    };
    for (const Case& c : cases) {
        Write(m_target, m_old);
        auto output = FileDataOutput::Create(m_target);
        output->Write(m_new.data(), m_new.size());
        // Set up after the writes and gone at the end of the turn, so that it meets the commits.
        // The file kind chooses which of the two syncs fails.
        const QuorinTest::SyncFailure failure(c.kind, c.error);
        if (c.outcome == Outcome::Replaced)
            EXPECT_NO_THROW(output->Commit()) << c.name;
        else if (c.outcome == Outcome::ReplacedNotDurable)
            EXPECT_THROW(output->Commit(), DataStreamNotDurable) << c.name;
        else
            EXPECT_RAISES_RECORD(output->Commit(), DataStreamException, Quorin::DescriptionInfo,
                                 "Cannot sync " + m_target + ": Input/output error")
                << c.name;
        // Shows that the case met its sync at all and that Commit did not retry it.
        EXPECT_EQ(failure.Failed(), 1) << c.name << " was not synced exactly once";
        // Compared inside EXPECT_TRUE, which on a mismatch does not print 200000 characters.
        EXPECT_TRUE(Read(m_target) == (c.outcome == Outcome::Unchanged ? m_old : m_new)) << c.name;
        EXPECT_EQ(FilesInDir(), 1u) << c.name << ": no temporary file stays";
        // Whether committed or failed, the output takes nothing more.
        EXPECT_THROW(output->Commit(), DataStreamException) << c.name;
    }
}

TEST_F(FileDataOutputTest, AFailedFolderSyncSaysTheFileIsReplacedButMayNotSurviveAPowerFailure) {
    // No byte is written: an empty output is committed all the same, and its folder sync fails
    // after the rename.
    auto output = FileDataOutput::Create(m_target);
    const QuorinTest::SyncFailure failure(S_IFDIR, EIO);
    EXPECT_RAISES_RECORD(output->Commit(), DataStreamNotDurable, Quorin::DescriptionInfo,
                         "Replaced " + m_target +
                             ": but its folder cannot be synced (Input/output error): the new content may not "
                             "survive a power failure");
}

TEST_F(FileDataOutputTest, DroppedWithoutCommitLeavesTheTargetUntouched) {
    {
        auto output = FileDataOutput::Create(m_target);
        output->Write(m_new.data(), m_new.size());
    }
    EXPECT_EQ(Read(m_target), m_old);
    EXPECT_EQ(FilesInDir(), 1u) << "the temporary file is removed";
}

TEST_F(FileDataOutputTest, OnlyAnOutputDroppedWithBytesAndWithoutCommitWarns) {
    struct Case {
        const char* name;
        std::size_t bytes;
        enum { Dropped, Committed, Failed } end;
        bool warns;
    };
    // A failed output has raised to its caller already: no warning for it.
    const Case cases[] = {
        {"bytes in the buffer only", 12, Case::Dropped, true},
        {"bytes flushed and buffered", 200000, Case::Dropped, true},
        {"nothing written", 0, Case::Dropped, false},
        {"committed", 12, Case::Committed, false},
        {"a failed write", 200000, Case::Failed, false},
    };
    for (const Case& c : cases) {
        // Starts before the output and outlives it, since the warning comes when the output is
        // dropped at the end of the inner block.
        const QuorinTest::LogCapture log;
        {
            auto output = FileDataOutput::Create(m_target);
            // Declared after the output, so it is destroyed first: the output is dropped with the
            // old limit back in force.
            std::optional<FileSizeLimit> limit;
            if (c.end == Case::Failed) {
                limit.emplace(1000);
                ASSERT_TRUE(limit->Active());
                EXPECT_THROW(output->Write(m_new.data(), c.bytes), DataStreamException);
            } else {
                output->Write(m_new.data(), c.bytes);
            }
            if (c.end == Case::Committed)
                output->Commit();
        }
        // The number covers flushed and buffered bytes together: 200000 are reported whole, not
        // just the part left in the buffer.
        const std::string expected = "Output to " + m_target + " dropped without Commit: " + std::to_string(c.bytes) +
                                     " bytes discarded, nothing saved";
        std::vector<std::string> warnings;
        for (const auto& entry : log.entries) {
            if (entry.severity == google::GLOG_WARNING)
                warnings.push_back(entry.text);
        }
        EXPECT_EQ(warnings, c.warns ? std::vector<std::string>{expected} : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(FilesInDir(), 1u) << c.name;
        Write(m_target, m_old);
    }
}

// The hook runs once the new bytes are synced, when the temporary file is
// complete and the target still the old one; its refusal keeps the old.
TEST_F(FileDataOutputTest, ARefusalBeforeTheRenameLeavesTheTargetAndNoTemporaryFile) {
    auto output = FileDataOutput::Create(m_target);
    output->Write(m_new.data(), m_new.size());
    std::size_t filesSeen = 0;
    const auto refuse = [&] {
        EXPECT_TRUE(Read(m_target) == m_old) << "the target changed before the rename";
        // Recorded here and checked after Commit; by then the temporary file is gone and the
        // folder counts 1 again.
        filesSeen = FilesInDir();
        throw std::runtime_error("refused");
    };
    EXPECT_THROW(output->Commit(refuse), std::runtime_error);
    EXPECT_EQ(filesSeen, 2u) << "the temporary file stands beside the target";
    EXPECT_TRUE(Read(m_target) == m_old) << "the target changed";
    EXPECT_EQ(FilesInDir(), 1u) << "the temporary file is removed";
    // A refused commit uses the output up: it cannot be tried again, even without the hook.
    EXPECT_THROW(output->Commit(), DataStreamException);

    auto accepted = FileDataOutput::Create(m_target);
    accepted->Write(m_new.data(), m_new.size());
    bool called = false;
    accepted->Commit([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(Read(m_target) == m_new);
}

TEST_F(FileDataOutputTest, AFailedWriteIsNeverCommitted) {
    auto output = FileDataOutput::Create(m_target);
    {
        // The first flush writes part of its buffer, then fails as on a full disk.
        const FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        // The throw comes at a flush, long after byte 1000: until then the bytes are only in
        // memory.
        EXPECT_THROW(WriteByteByByte(*output, m_new), DataStreamException);
    }
    // Space is back, but the temporary file is already incomplete.
    EXPECT_THROW(output->Commit(), DataStreamException);
    EXPECT_THROW(output->Write("x", 1), DataStreamException);
    EXPECT_THROW(output->Commit(), DataStreamException);
    EXPECT_TRUE(Read(m_target) == m_old) << "the target changed";
    EXPECT_EQ(FilesInDir(), 1u) << "the temporary file is removed";
}

TEST_F(FileDataOutputTest, SavingThroughLinksReplacesTheFinalTargetAndKeepsTheLinks) {
    fs::create_directory(m_dir / "sub");
    // The links cover a relative target, a chain of two through an absolute path, a `..` that
    // counts from the link's own folder, and a target that does not exist yet and is to be
    // created.
    fs::create_symlink("presets.json", m_dir / "direct.json");
    fs::create_symlink(m_dir / "direct.json", m_dir / "chain.json");
    fs::create_symlink("../presets.json", m_dir / "sub" / "up.json");
    fs::create_symlink("fresh.json", m_dir / "dangling.json");
    struct Case {
        fs::path link;
        fs::path finalTarget;
    };
    const Case cases[] = {
        {m_dir / "direct.json", m_target},
        {m_dir / "chain.json", m_target},
        {m_dir / "sub" / "up.json", m_target},
        {m_dir / "dangling.json", m_dir / "fresh.json"},
    };
    for (const Case& c : cases) {
        const fs::path linkText = fs::read_symlink(c.link);
        // Differs for each link, since three of them end at the same file and an earlier save
        // could pass for a later one.
        const std::string text = "saved through " + c.link.string();
        auto output = FileDataOutput::Create(c.link.string());
        output->Write(text.data(), text.size());
        output->Commit();
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.link;
        EXPECT_EQ(fs::read_symlink(c.link), linkText) << c.link;
        EXPECT_EQ(Read(c.finalTarget.string()), text) << c.link;
    }
    EXPECT_EQ(FilesInDir(), 6u) << "three links, the folder, the target and the new file; no temporary file";
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "sub"), {}), 1);
}

TEST_F(FileDataOutputTest, WhatIsNotARegularFileIsNotReplaced) {
    const fs::path fifo = m_dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, m_dir / "to-fifo.json");
    fs::create_directory(m_dir / "folder");
    // Refused at Create, before any byte is written. The link is judged by what it leads to, not
    // by being a link.
    for (const fs::path& target : {m_dir / "to-fifo.json", fifo, m_dir / "folder"})
        EXPECT_THROW(FileDataOutput::Create(target.string()), DataStreamException) << target;
    EXPECT_TRUE(fs::is_symlink(m_dir / "to-fifo.json"));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
    EXPECT_EQ(FilesInDir(), 4u);
}

TEST_F(FileDataOutputTest, AReplacedFileKeepsItsOwnerGroupModeAndExtendedAttributes) {
    if (const char* why = WithoutNobody())
        GTEST_SKIP() << why;
    // Not every file system takes user attributes, so this first one decides on skipping; the
    // length 7 leaves out the terminating null.
    if (setxattr(m_target.c_str(), "user.quorin.origin", "by hand", 7, 0) != 0)
        GTEST_SKIP() << "no extended attributes in " << m_dir << ": " << std::strerror(errno);
    ASSERT_EQ(setxattr(m_target.c_str(), "trusted.quorin.label", "kept", 4, 0), 0);
    ASSERT_EQ(chown(m_target.c_str(), m_nobody, m_nogroup), 0);
    // A change of owner clears set-id bits: they come back only when the mode is given last.
    for (const mode_t mode : {mode_t(0640), mode_t(06750)}) {
        ASSERT_EQ(chmod(m_target.c_str(), mode), 0);
        auto output = FileDataOutput::Create(m_target);
        output->Write(m_new.data(), m_new.size());
        output->Commit();
        struct stat info {};
        ASSERT_EQ(stat(m_target.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, m_nobody);
        EXPECT_EQ(info.st_gid, m_nogroup);
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << (info.st_mode & 07777);
        EXPECT_EQ(Attribute(m_target, "user.quorin.origin"), "by hand");
        EXPECT_EQ(Attribute(m_target, "trusted.quorin.label"), "kept");
        // front() is evaluated only when the expectation fails, hence only with a note to show.
        EXPECT_TRUE(output->CommitNotes().empty()) << output->CommitNotes().front();
        EXPECT_TRUE(Read(m_target) == m_new);
    }
}

TEST_F(FileDataOutputTest, AnOwnerThatCannotBeKeptIsNotedAndTheFileReplacedAllTheSame) {
    if (const char* why = WithoutNobody())
        GTEST_SKIP() << why;
    if (setxattr(m_target.c_str(), "user.quorin.origin", "by hand", 7, 0) != 0)
        GTEST_SKIP() << "no extended attributes in " << m_dir << ": " << std::strerror(errno);
    // Files of others in a folder where nobody may replace them.
    ASSERT_EQ(chmod(m_dir.c_str(), 0777), 0);
    struct Case {
        uid_t owner;
        gid_t group;
        std::string notes;
    };
    // An unprivileged process may not give a file to another user, and may set only a group it
    // belongs to, which under RunAs is nogroup alone. Each row therefore names exactly the part
    // that is not nobody's: owner and group, owner only, group only.
    const Case cases[] = {
        {0, 0, "the owner root:root could not be kept (Operation not permitted)\n"},
        {0, m_nogroup, "the owner root could not be kept (Operation not permitted)\n"},
        {m_nobody, 0, "the group root could not be kept (Operation not permitted)\n"},
    };
    for (const Case& c : cases) {
        Write(m_target, m_old);
        // The previous case left the file with nobody, so owner and mode are set anew each time.
        // The attribute is not: it has to survive each replacement.
        ASSERT_EQ(chown(m_target.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(m_target.c_str(), 0644), 0);
        const std::optional<std::string> notes =
            RunAs(m_nobody, m_nogroup, [&] { return SaveListingNotes(m_target, m_new); });
        ASSERT_TRUE(notes.has_value()) << "the save as nobody failed";
        EXPECT_EQ(*notes, c.notes);
        struct stat info {};
        ASSERT_EQ(stat(m_target.c_str(), &info), 0);
        // The file that replaces the target was made by nobody, so it ends as nobody:nogroup in
        // each case, with mode and attribute carried over.
        EXPECT_EQ(info.st_uid, m_nobody);
        EXPECT_EQ(info.st_gid, m_nogroup);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        EXPECT_EQ(Attribute(m_target, "user.quorin.origin"), "by hand");
        EXPECT_TRUE(Read(m_target) == m_new);
        EXPECT_EQ(FilesInDir(), 1u);
    }
}

TEST_F(FileDataOutputTest, AFileThatCannotBeReadIsReplacedAndOnlyAttributesItHadAreNoted) {
    if (const char* why = WithoutNobody())
        GTEST_SKIP() << why;
    ASSERT_EQ(chmod(m_dir.c_str(), 0777), 0);
    struct Case {
        const char* attribute;
        std::string notes;
    };
    // Mode 0200 denies reading even to the owner, and with it the values of user attributes. The
    // first row has none to lose, so it must give no note; it runs before the attribute is ever
    // set.
    const Case cases[] = {
        {nullptr, ""},
        {"user.quorin.origin", "the extended attributes could not be kept (Permission denied)\n"},
    };
    for (const Case& c : cases) {
        Write(m_target, m_old);
        ASSERT_EQ(chown(m_target.c_str(), m_nobody, m_nogroup), 0);
        ASSERT_EQ(chmod(m_target.c_str(), 0200), 0) << "nobody may write the file, not read it";
        if (c.attribute != nullptr && setxattr(m_target.c_str(), c.attribute, "x", 1, 0) != 0)
            GTEST_SKIP() << "no extended attributes in " << m_dir << ": " << std::strerror(errno);
        const std::optional<std::string> notes =
            RunAs(m_nobody, m_nogroup, [&] { return SaveListingNotes(m_target, m_new); });
        ASSERT_TRUE(notes.has_value()) << "the save as nobody failed";
        EXPECT_EQ(*notes, c.notes);
        EXPECT_TRUE(Read(m_target) == m_new);
    }
}

TEST_F(FileDataOutputTest, AFolderThatCannotBeSyncedFailsTheCommitBeforeTheRename) {
    if (const char* why = WithoutNobody())
        GTEST_SKIP() << why;
    // nobody may make and rename files in the folder, but not open it to sync it.
    ASSERT_EQ(chmod(m_dir.c_str(), 0711), 0);
    const fs::path folder = m_dir / "write-only";
    fs::create_directory(folder);
    const std::string target = (folder / "presets.json").string();
    Write(target, m_old);
    ASSERT_EQ(chown(target.c_str(), m_nobody, m_nogroup), 0);
    ASSERT_EQ(chown(folder.c_str(), m_nobody, m_nogroup), 0);
    // 0300 is write and search without read, and opening a folder for its sync takes read
    // permission.
    ASSERT_EQ(chmod(folder.c_str(), 0300), 0);
    // The message is caught inside the child and returned as text, since an exception that leaves
    // the job reaches the parent only as none.
    const std::optional<std::string> raised = RunAs(m_nobody, m_nogroup, [&] {
        try {
            SaveListingNotes(target, m_new);
        } catch (const DataStreamException& e) {
            return *boost::get_error_info<Quorin::DescriptionInfo>(e);
        }
        return std::string("committed");
    });
    ASSERT_TRUE(raised.has_value()) << "the save as nobody failed otherwise";
    EXPECT_EQ(*raised, "Cannot open the folder of " + target + ": Permission denied");
    // The error says open, not sync: the folder is opened before the rename, so the old content is
    // still there.
    EXPECT_EQ(Read(target), m_old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "the temporary file stays";
}

TEST_F(FileDataOutputTest, AReplacedFileTakesNoAccessListFromItsFolder) {
    // A default ACL of the folder in the kernel's form: a version, then
    // entries of tag, permissions and id, little-endian, sorted by tag.
    std::string acl;
    // Appends the lowest `bytes` bytes, low byte first: put(2, 4) gives 02 00 00 00.
    const auto put = [&acl](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    const std::uint32_t noId = 0xffffffff;
    // Owner rwx, user 65534 r, owning group r-x, mask r-x, others none.
    const std::uint32_t entries[][3] = {
        {0x01, 7, noId}, {0x02, 4, 65534}, {0x04, 5, noId}, {0x10, 5, noId}, {0x20, 0, noId},
    };
    // Eight bytes an entry, so five of them after the four-byte version make 44.
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    if (setxattr(m_dir.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs in " << m_dir << ": " << std::strerror(errno);
    // A control: a file new in this folder must inherit an access list, or the check on the
    // replaced target would prove nothing.
    const std::string fresh = (m_dir / "fresh.json").string();
    FileDataOutput::Create(fresh)->Commit();
    ASSERT_TRUE(Attribute(fresh, "system.posix_acl_access").has_value()) << "the folder's ACL is not inherited";
    // The target was there before the folder had its default list, so it starts without one; a
    // file made beside it inherits one, which must not come along with the replacement.
    ASSERT_FALSE(Attribute(m_target, "system.posix_acl_access").has_value());
    auto output = FileDataOutput::Create(m_target);
    output->Write(m_new.data(), m_new.size());
    output->Commit();
    EXPECT_FALSE(Attribute(m_target, "system.posix_acl_access").has_value());
    EXPECT_TRUE(output->CommitNotes().empty()) << output->CommitNotes().front();
}

TEST_F(FileDataOutputTest, ANewFileTakesItsModeFromTheUmask) {
    // umask gives the old mask only while setting a new one; it is put back at the end because it
    // holds for the whole process.
    const mode_t previous = umask(0);
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(027), mode_t(077)}) {
        umask(mask);
        const std::string path = (m_dir / ("new-" + std::to_string(mask))).string();
        FileDataOutput::Create(path)->Commit();
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // Mask 027, for example, gives 0666 & ~027 = 0640; no execute bit is expected under any
        // mask.
        EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask) << "umask " << std::oct << mask;
    }
    umask(previous);
}

TEST_F(FileDataOutputTest, TheLongestFileNameCanBeSaved) {
    // 255 bytes is the usual limit for a name on Linux file systems, so a temporary name made by
    // adding to this one would be too long.
    const std::string path = (m_dir / std::string(255, 'p')).string();
    auto output = FileDataOutput::Create(path);
    output->Write(m_old.data(), m_old.size());
    output->Commit();
    EXPECT_EQ(Read(path), m_old);
    EXPECT_EQ(FilesInDir(), 2u);
}

TEST_F(FileDataOutputTest, AnEmptyPathIsRefusedAtOnce) {
    EXPECT_THROW(FileDataOutput::Create(""), DataStreamException);
}

TEST_F(FileDataOutputTest, MissingDirectoryRaisesOnCreate) {
    EXPECT_THROW(FileDataOutput::Create((m_dir / "no" / "such.json").string()), DataStreamException);
}

TEST_F(FileDataOutputTest, FileInputReadsWhatIsThereAndRefusesWhatIsNot) {
    auto input = FileDataInput::Create(m_target);
    EXPECT_EQ(input->GetSize(), m_old.size());
    std::string buffer(64, '\0');
    // A buffer larger than the file: the first read gives its 12 bytes, the next 0 for the end.
    EXPECT_EQ(input->Read(buffer.data(), buffer.size()), m_old.size());
    EXPECT_EQ(buffer.substr(0, m_old.size()), m_old);
    EXPECT_EQ(input->Read(buffer.data(), buffer.size()), 0u);
    // The system's error number comes with it, for a host to word the line itself.
    const std::pair<fs::path, int> refused[] = {{m_dir / "missing", ENOENT}, {m_dir, EISDIR}};
    for (const auto& [path, number] : refused) {
        try {
            FileDataInput::Create(path.string());
            ADD_FAILURE() << path;
        } catch (const DataStreamException& e) {
            const int* found = boost::get_error_info<boost::errinfo_errno>(e);
            ASSERT_NE(found, nullptr) << path;
            EXPECT_EQ(*found, number) << path;
        }
    }
    // A FIFO without a writer is refused at once; a wait for one ends the test.
    const fs::path fifo = m_dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(10);
    EXPECT_THROW(FileDataInput::Create(fifo.string()), DataStreamException);
    alarm(0);
}

TEST_F(FileDataOutputTest, FileInputRaisesWhenItsSizeCannotBeRead) {
    // The file is opened on the lowest free descriptor; closing it under the
    // input makes fstat fail.
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    auto input = FileDataInput::Create(m_target);
    struct stat opened {
    }, target{};
    ASSERT_EQ(fstat(lowestFree, &opened), 0);
    ASSERT_EQ(stat(m_target.c_str(), &target), 0);
    // Makes sure that the descriptor about to be closed is the input's and not one opened
    // elsewhere.
    ASSERT_EQ(opened.st_ino, target.st_ino) << "the input holds another descriptor";
    ::close(lowestFree);
    EXPECT_THROW(input->GetSize(), DataStreamException);
    // Gives the input a descriptor to close again.
    EXPECT_EQ(::open("/dev/null", O_RDONLY), lowestFree);
}

namespace {

// Pieces of a text of 300,000 bytes, cut so that writes land
// just short of, on and across the file output's 64 KiB buffer and the
// string output's growth.
const std::vector<std::vector<std::size_t>> kWriteSizes = {
    {1, 65535, 1, 1, 65536, 65537, 0, 3},
    {65536, 65536, 131072},
    {200000, 1, 99999},
    {7, 7, 7, 70000, 7, 7, 7, 65536 * 2 + 1},
};

// Neighbouring letters are 7 apart and the pattern shifts by one every 251 bytes, so it does not
// line up with the buffer size: byte 0 is 'a', byte 65536 is 'j'. A block lost, repeated or moved
// then shows in the comparison.
std::string CutText() {
    std::string text(300000, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

} // namespace

TEST_F(FileDataOutputTest, WritesOfEverySizeArriveInOrder) {
    const std::string text = CutText();
    for (const auto& sizes : kWriteSizes) {
        auto output = FileDataOutput::Create(m_target);
        // Counts the bytes written so far. The first row fills 64 KiB exactly with 1 + 65535, then
        // goes on with 1, 1 and a whole 65536; the largest row adds up to 300000, the length of
        // the text.
        std::size_t done = 0;
        for (const std::size_t size : sizes) {
            EXPECT_EQ(output->Write(text.data() + done, size), size);
            done += size;
        }
        output->Commit();
        EXPECT_TRUE(Read(m_target) == text.substr(0, done)) << "sizes starting " << sizes.front();
    }
}

TEST(DataStreams, StringOutputKeepsEveryWriteAcrossGrowthAndGetText) {
    const std::string text = CutText();
    for (const auto& sizes : kWriteSizes) {
        auto output = Quorin::Core::DataOutputString::Create();
        std::size_t done = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(output->Write(text.data() + done, sizes[i]), sizes[i]);
            done += sizes[i];
            // Reading the text between writes must not lose what follows.
            if (i % 2 == 1) {
                EXPECT_EQ(output->GetText().size(), done);
            }
        }
        for (const char c : std::string("tail"))
            output->Write(&c, 1);
        EXPECT_TRUE(output->GetText() == text.substr(0, done) + "tail") << "sizes starting " << sizes.front();
    }
}

// One byte at a time is how Save writes: the room the string opens for such
// writes runs out many times within one capacity and across its growths.
TEST(DataStreams, StringOutputKeepsOneByteWritesAcrossRoomAndGrowth) {
    const std::string text = CutText();
    auto output = Quorin::Core::DataOutputString::Create();
    for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_EQ(output->Write(&text[i], 1), 1u);
        // Two checks only, since comparing the whole text after each of 300000 bytes would take
        // quadratic time. The second falls when exactly 131072 bytes, 128 KiB, are written.
        if (i == 70000 || i == 131071) {
            ASSERT_TRUE(output->GetText() == text.substr(0, i + 1)) << "after byte " << i;
        }
    }
    EXPECT_TRUE(output->GetText() == text);
}

TEST(DataStreams, StringInputAndOutput) {
    // The length is given because the text has a null inside; without it the string would end
    // after "ab".
    const std::string text = std::string("ab\0cd", 5);
    auto input = Quorin::Core::DataInputString::Create(&text);
    EXPECT_EQ(input->GetSize(), 5u);
    char buffer[3];
    EXPECT_EQ(input->Read(buffer, 3), 3u);
    // Five bytes through a buffer of three: 3, then the remaining 2, then 0 at the end.
    EXPECT_EQ(input->Read(buffer, 3), 2u);
    EXPECT_EQ(input->Read(buffer, 3), 0u);
    auto output = Quorin::Core::DataOutputString::Create();
    output->Write(text.data(), text.size());
    output->Write("!", 1);
    EXPECT_EQ(output->GetText(), text + "!");
}
