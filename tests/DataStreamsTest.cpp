#include "host/FileDataOutput.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "host/DataInputString.h"
#include "host/DataOutputString.h"
#include "host/DataStreamException.h"
#include "host/FileDataInput.h"

namespace fs = std::filesystem;
using Quorin::Core::DataStreamException;
using Quorin::Core::FileDataInput;
using Quorin::Core::FileDataOutput;

namespace {

class FileDataOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorin-streams-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_target = (m_dir / "presets.json").string();
        Write(m_target, m_old);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {})); }

    fs::path m_dir;
    std::string m_target;
    const std::string m_old = "old content\n";
    const std::string m_new = std::string(200000, 'n');
};

} // namespace

TEST_F(FileDataOutputTest, CommitReplacesTheTargetAndKeepsItsMode) {
    ASSERT_EQ(chmod(m_target.c_str(), 0640), 0);
    auto output = FileDataOutput::Create(m_target);
    for (char c : m_new)
        output->Write(&c, 1);
    EXPECT_EQ(Read(m_target), m_old) << "nothing reaches the target before commit";
    output->Commit();
    EXPECT_EQ(Read(m_target), m_new);
    struct stat info {};
    ASSERT_EQ(stat(m_target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesInDir(), 1u);
    EXPECT_THROW(output->Write("x", 1), DataStreamException);
}

TEST_F(FileDataOutputTest, DroppedWithoutCommitLeavesTheTargetUntouched) {
    {
        auto output = FileDataOutput::Create(m_target);
        output->Write(m_new.data(), m_new.size());
    }
    EXPECT_EQ(Read(m_target), m_old);
    EXPECT_EQ(FilesInDir(), 1u) << "the temporary file is removed";
}

TEST_F(FileDataOutputTest, AWriteErrorRaisesAndLeavesTheTargetUntouched) {
    // A file size limit makes write(2) fail with EFBIG once the buffer is flushed.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool raised = false;
    try {
        auto output = FileDataOutput::Create(m_target);
        for (char c : m_new)
            output->Write(&c, 1);
        output->Commit();
    } catch (const DataStreamException&) {
        raised = true;
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(raised);
    EXPECT_EQ(Read(m_target), m_old);
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(FileDataOutputTest, MissingDirectoryRaisesOnCreate) {
    EXPECT_THROW(FileDataOutput::Create((m_dir / "no" / "such.json").string()), DataStreamException);
}

TEST_F(FileDataOutputTest, FileInputReadsWhatIsThereAndRefusesWhatIsNot) {
    auto input = FileDataInput::Create(m_target);
    EXPECT_EQ(input->GetSize(), m_old.size());
    std::string buffer(64, '\0');
    EXPECT_EQ(input->Read(buffer.data(), buffer.size()), m_old.size());
    EXPECT_EQ(buffer.substr(0, m_old.size()), m_old);
    EXPECT_EQ(input->Read(buffer.data(), buffer.size()), 0u);
    EXPECT_THROW(FileDataInput::Create((m_dir / "missing").string()), DataStreamException);
    EXPECT_THROW(FileDataInput::Create(m_dir.string()), DataStreamException);
}

TEST(DataStreams, StringInputAndOutput) {
    const std::string text = std::string("ab\0cd", 5);
    auto input = Quorin::Core::DataInputString::Create(&text);
    EXPECT_EQ(input->GetSize(), 5u);
    char buffer[3];
    EXPECT_EQ(input->Read(buffer, 3), 3u);
    EXPECT_EQ(input->Read(buffer, 3), 2u);
    EXPECT_EQ(input->Read(buffer, 3), 0u);
    auto output = Quorin::Core::DataOutputString::Create();
    output->Write(text.data(), text.size());
    output->Write("!", 1);
    EXPECT_EQ(output->GetText(), text + "!");
}
