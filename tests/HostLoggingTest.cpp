// What a host that routes glog through its own sink receives from the
// loader, and how FLAGS_minloglevel silences it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include "Conf/Presets/PresetFiles.h"

namespace fs = std::filesystem;

namespace {

// A host's sink: keeps severity, source and text of every line.
class HostSink : public google::LogSink {
public:
    struct Line {
        google::LogSeverity severity;
        std::string file;
        int line;
        std::string text;
    };

    // glog keeps a plain pointer to a registered sink, so the destructor must take it off the list
    // again. A HostSink therefore records just the lines logged during its own lifetime, and a
    // test declares it right before the load it watches.
    HostSink() { google::AddLogSink(this); }
    ~HostSink() override { google::RemoveLogSink(this); }

    using google::LogSink::send;
    // glog calls this for each message that passes the minimum level. The unnamed argument is the
    // base file name; the full one is kept because the test checks the path in it.
    void send(google::LogSeverity severity, const char* fullFilename, const char*, int line,
              const google::LogMessageTime&, const char* message, size_t length) override {
        // The text is built from pointer and length, since glog does not promise a terminating
        // null, and copied because the buffer does not outlive the call.
        lines.push_back({severity, fullFilename, line, std::string(message, length)});
    }

    std::vector<Line> lines;
};

class HostLoggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "quorin-logging-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = (dir / "presets.json").string();
        // The first element loads and the second lacks a name, so each load gives one preset and
        // one error line. The temporary stream closes at the end of the statement, so the file is
        // complete before a test reads it.
        std::ofstream(file) << R"({"schemaVersion": 0, "presets": [{"id": "a", "name": "n", "container": {}},
                                  {"id": "nameless", "container": {}}]})";
    }
    void TearDown() override {
        FLAGS_minloglevel = m_minLogLevel;
        fs::remove_all(dir);
    }

    fs::path dir;
    std::string file;

private:
    // gtest builds a new fixture for each test, so this holds the level from before the test body
    // changed the process-wide flag.
    const int m_minLogLevel = FLAGS_minloglevel;
};

} // namespace

TEST_F(HostLoggingTest, TheSinkReceivesEveryLineOfALoadWithItsSource) {
    HostSink sink;
    EXPECT_EQ(Quorin::Conf::LoadPresetFile(file).size(), 1u);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].severity, google::GLOG_INFO);
    EXPECT_EQ(sink.lines[0].text, "Loading presetsD");
    EXPECT_EQ(sink.lines[1].severity, google::GLOG_ERROR);
    EXPECT_NE(sink.lines[1].text.find("Not all required nodes are found in current preset"), std::string::npos);
    EXPECT_NE(sink.lines[1].text.find('\n'), std::string::npos) << "the whole diagnostic text, in one message";
    for (const auto& line : sink.lines) {
        // rfind with position 0 can match at the start alone, which makes this a prefix check.
        EXPECT_EQ(line.file.rfind("Conf/Presets/", 0), 0u) << line.file << ": named from the project root";
        EXPECT_GT(line.line, 0);
    }
}

TEST_F(HostLoggingTest, MinLogLevelSilencesTheLinesBelowIt) {
    const struct {
        int level;
        std::size_t lines;
    } cases[] = {{google::GLOG_WARNING, 1}, {google::GLOG_ERROR, 1}, {google::GLOG_FATAL, 0}};
    // The load logs one INFO and one ERROR line. WARNING drops the first, ERROR still lets the
    // second through, and FATAL drops both, hence 1, 1 and 0.
    for (const auto& c : cases) {
        FLAGS_minloglevel = c.level;
        // Declared inside the loop so that each level starts with an empty list of lines.
        HostSink sink;
        EXPECT_EQ(Quorin::Conf::LoadPresetFile(file).size(), 1u) << "silenced, the load is the same";
        ASSERT_EQ(sink.lines.size(), c.lines) << c.level;
        if (c.lines != 0) {
            EXPECT_EQ(sink.lines[0].severity, google::GLOG_ERROR);
        }
    }
}
