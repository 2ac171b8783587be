// The lock that serialises edits of one file, and its check that nobody
// without it changed the file meanwhile.
#include "tools/FileLock.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "ToolFixture.h"

#include "tools/ToolError.h"

namespace fs = std::filesystem;
using Quorin::Tool::FileLock;
using Quorin::Tool::ToolError;

namespace {

class FileLockTest : public QuorinTest::ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        m_file = Write("presets.json", "{}");
    }

    // What an editor does that takes no lock: a new file renamed over the old one.
    void Replace(const std::string& text) const {
        QuorinTest::WriteFile(m_file + ".new", text);
        ASSERT_EQ(std::rename((m_file + ".new").c_str(), m_file.c_str()), 0);
    }

    std::string m_file;
};

} // namespace

TEST_F(FileLockTest, AChangeByAnotherProgramBetweenReadAndSaveIsRefused) {
    EXPECT_NO_THROW(FileLock::Take(m_file).RequireUnchanged());

    struct Case {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"written in place", [&] { std::ofstream(m_file, std::ios::app) << " "; }},
        {"replaced by a file of the same size", [&] { Replace("[]"); }},
        {"removed", [&] { fs::remove(m_file); }},
    };
    for (const Case& c : cases) {
        QuorinTest::WriteFile(m_file, "{}");
        const FileLock lock = FileLock::Take(m_file);
        c.make();
        try {
            lock.RequireUnchanged();
            ADD_FAILURE() << c.change;
        } catch (const ToolError& error) {
            EXPECT_EQ(std::string(error.what()), m_file + ": changed by another program since it was read; nothing "
                                                          "was written (run the command again)")
                << c.change;
        }
    }
}

// The first holder saves by renaming a new file over the path; the one that
// waited must lock that new file, not the old one it opened.
TEST_F(FileLockTest, AWaitingEditLocksTheFileThatReplacedTheOneItWaitedFor) {
    auto first = std::make_unique<FileLock>(FileLock::Take(m_file));
    bool waited = false;
    std::thread second([&] {
        const FileLock lock = FileLock::Take(m_file);
        waited = true;
        EXPECT_NO_THROW(lock.RequireUnchanged());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(waited);
    Replace("{\"saved\": true}");
    first.reset();
    second.join();
    EXPECT_TRUE(waited);
}

TEST_F(FileLockTest, CountsTheNamesOfTheFile) {
    EXPECT_EQ(FileLock::Take(m_file).Links(), 1u);
    fs::create_hard_link(m_file, m_dir + "/second.json");
    EXPECT_EQ(FileLock::Take(m_file).Links(), 2u);
    EXPECT_THROW(FileLock::Take(m_dir + "/missing.json"), ToolError);
}
