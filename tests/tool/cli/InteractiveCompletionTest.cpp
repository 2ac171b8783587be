// The bash completion as a person meets it: an interactive bash on a
// pseudo-terminal with the completion sourced, a line typed with a Tab in
// it, then Enter. What the Tab put on the line is what the tool receives.
#include "tests/tool/support/ToolFixture.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tools/output/TerminalText.h"

extern char** environ;

namespace fs = std::filesystem;
using QuorinTest::Document;

namespace {

// The prompt, which the line that sets it shows as [q''p]$.
const std::string kPrompt = "[qp]$ ";

// The environment of the test with the directory of the built tool first
// on PATH, `folder` as HOME, a terminal without features, no start-up
// files, history or prompt command, and a UTF-8 locale.
std::vector<std::string> BashEnvironment(const std::string& folder) {
    const char* const path = std::getenv("PATH");
    std::vector<std::string> environment = {"PATH=" + fs::path(QUORIN_TOOL_PATH).parent_path().string() + ":" +
                                                (path == nullptr ? "/usr/bin:/bin" : path),
                                            "HOME=" + folder,
                                            "TERM=dumb",
                                            "INPUTRC=/dev/null",
                                            "HISTFILE=",
                                            "PROMPT_COMMAND=",
                                            "LC_ALL=C.UTF-8"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string name = std::string(*variable).substr(0, std::string(*variable).find('=') + 1);
        if (std::none_of(environment.begin(), environment.end(),
                         [&](const std::string& set) { return set.rfind(name, 0) == 0; }))
            environment.push_back(*variable);
    }
    return environment;
}

// An interactive bash in `folder` on a terminal of its own.
class InteractiveBash {
public:
    explicit InteractiveBash(const std::string& folder) {
        std::vector<std::string> environment = BashEnvironment(folder);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>("bash"), const_cast<char*>("--norc"), const_cast<char*>("--noprofile"),
                        const_cast<char*>("-i"), nullptr};
        winsize size{};
        size.ws_row = 50;
        size.ws_col = 500; // no line wraps
        m_pid = forkpty(&m_terminal, nullptr, nullptr, &size);
        if (m_pid == 0) {
            if (chdir(folder.c_str()) == 0)
                execve("/bin/bash", argv, envp.data());
            _exit(127);
        }
    }

    ~InteractiveBash() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_terminal >= 0)
            close(m_terminal);
    }

    InteractiveBash(const InteractiveBash&) = delete;
    InteractiveBash& operator=(const InteractiveBash&) = delete;

    bool Started() const { return m_pid > 0; }

    /// Types `keys` and returns what the terminal showed until it ends with
    /// `ending`, bash's prompt unless told; when it does not within a while,
    /// that text and "<not shown>", after a Ctrl-C that brings the prompt
    /// back for the next line.
    std::string Type(const std::string& keys, const std::string& ending = kPrompt) {
        if (write(m_terminal, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            return "<cannot type>";
        std::string shown = ReadTo(ending);
        if (!EndsWith(shown, ending)) {
            shown += "<not shown>";
            if (write(m_terminal, "\x03", 1) == 1)
                ReadTo(kPrompt);
        }
        return shown;
    }

private:
    static bool EndsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    std::string ReadTo(const std::string& ending) {
        std::string shown;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!EndsWith(shown, ending)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{m_terminal, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[4096];
            const ssize_t got = read(m_terminal, buffer, sizeof buffer);
            if (got <= 0)
                break;
            shown.append(buffer, static_cast<std::size_t>(got));
        }
        return shown;
    }

    pid_t m_pid = -1;
    int m_terminal = -1;
};

class InteractiveCompletionTest : public QuorinTest::ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        m_bash = std::make_unique<InteractiveBash>(m_dir);
        ASSERT_TRUE(m_bash->Started()) << "no pseudo-terminal for bash";
        const std::string started = m_bash->Type("PS1='[q''p]$ '; bind 'set bell-style none'; source '" +
                                                 std::string(QUORIN_COMPLETION_SCRIPT) + "'\n");
        ASSERT_EQ(started.find("<not shown>"), std::string::npos) << started;
    }

    void TearDown() override {
        m_bash.reset();
        ToolFixture::TearDown();
    }

    /// What the terminal showed for `keys` up to `ending`, checked to hold `expected`.
    std::string ExpectShown(const std::string& keys, const std::string& expected, const std::string& ending = kPrompt) {
        const std::string shown = m_bash->Type(keys, ending);
        EXPECT_NE(shown.find(expected), std::string::npos)
            << "typed: " << Quorin::Tool::Escaped(keys) << "\nshown: " << Quorin::Tool::Escaped(shown);
        m_shown += shown;
        return shown;
    }

    std::unique_ptr<InteractiveBash> m_bash;
    std::string m_shown; ///< everything the terminal showed
};

} // namespace

// Each id begins with a letter of its own, so that the letter and a Tab
// complete it; the preset that `show` prints proves the id reached the tool
// as it is, in each quoting a word may begin with.
TEST_F(InteractiveCompletionTest, TabPutsAnIdOnTheLineAsTextThatTheShellTakesLiterally) {
    struct Id {
        std::string json; // the id as the file writes it
        std::string name;
    };
    const Id ids[] = {
        {"d$(touch PWNED)", "command substitution"},
        {"b`touch PWNED`", "backticks"},
        {"s;touch PWNED", "a semicolon"},
        {"w y  z", "spaces"},
        {"q'x\\\"!-1y", "quotes and a history event"},
        {"g*?[a]{b,c}~$HOME\\\\", "glob, brace, tilde, parameter, backslash"},
        {"n\\nl\\tt", "a newline and a tab"},
        {"e\\u001b[2J\\u001b]0;forged\\u0007", "terminal escapes"},
        {"r\\u202eRLO\\u200e", "bidirectional formatting"},
        {"u\\u0085nel\\u00e9", "a C1 control and an accent"},
        {"-opt", "a leading dash"},
    };
    std::vector<std::string> elements;
    for (const Id& id : ids)
        elements.push_back("{\"id\": \"" + id.json + "\", \"name\": \"" + id.name +
                           "\", \"container\": {\"container\": \"mp4\", \"streams\": {}}}");
    Write("hostile.json", Document(elements));
    for (const std::string quote : {"", "'", "\"", "$'"}) {
        for (const Id& id : ids) {
            const std::string before = id.json[0] == '-' ? "-- " : "";
            ExpectShown("quorin-presets show hostile.json " + before + quote + id.json[0] + "\t\n",
                        "\r\nname: " + id.name + "\r\n");
        }
    }
    EXPECT_FALSE(fs::exists(Path("PWNED")));
    // The line shows every control and bidirectional character as an escape.
    for (const std::string raw : {"\x1b[2J", "\x1b]0;", "\xe2\x80\xae", "\xe2\x80\x8e", "\xc2\x85", "\x07"})
        EXPECT_EQ(m_shown.find(raw), std::string::npos) << Quorin::Tool::Escaped(raw);
}

// Bash splits the line it hands the completion at ':' and '='; the
// completion reads it whole, as the command will.
TEST_F(InteractiveCompletionTest, TabCompletesEveryIdAndWordsThatHoldColonsOrEquals) {
    Copy(QUORIN_EXAMPLES_DIR "/presets.json", "a:b.json");
    fs::create_directory(Path("sub"));
    Copy(QUORIN_EXAMPLES_DIR "/presets.json", "sub/only.json");
    const std::pair<std::string, std::string> cases[] = {
        {"quorin-presets show a:b.json audio_fl\t\n", "\r\nname: Audio FLAC\r\n"},
        {"quorin-presets show a:\taudio_fl\t\n", "\r\nname: Audio FLAC\r\n"},
        {"quorin-presets show 'a:\taudio_fl\t\n", "\r\nname: Audio FLAC\r\n"},
        {"quorin-presets show su\t\taudio_fl\t\n", "\r\nname: Audio FLAC\r\n"},
        {"quorin-presets show -- a:b.json audio_fl\t\n", "\r\nname: Audio FLAC\r\n"},
        {"quorin-presets show a:b.json -- audio_fl\t\n", "\r\nname: Audio FLAC\r\n"},
        {"quorin-presets list a:b.json --tag=arch\t\n", "\r\n4 of 14 presets\r\n"},
        {"quorin-presets list a:b.json --without-tag=arch\t\n", "\r\n10 of 14 presets\r\n"},
        {"quorin-presets format a:b.json --output=su\tnew.json\n", kPrompt},
        {"quorin-presets tag a:b.json audio_flac web_h264_7\t--add fresh\n", "\r\nweb_h264_720p: tags web, fresh\r\n"},
        {"quorin-presets tag a:b.json audio_flac web_h264_720p audio_m\t--add=fr\t\n",
         "\r\naudio_mp3_320: tags audio, fresh\r\n"},
        {"quorin-presets remove a:b.json audio_flac audio_op\t\n", "\r\nremoved audio_opus_voice"},
    };
    for (const auto& [keys, expected] : cases)
        ExpectShown(keys, expected);
    EXPECT_TRUE(fs::exists(Path("sub/new.json")));
}

// Of several ids, a Tab puts on the line what they begin with, and when
// that is all the line holds, Tab again (and once more) lists them, in the
// same plain characters; more keys and a Tab complete one.
TEST_F(InteractiveCompletionTest, AnAmbiguousTabListsAndInsertsOnlyQuotedText) {
    Write("two.json", Document({QuorinTest::Element("v\\u202ea"), QuorinTest::Element("v\\u202eb"),
                                QuorinTest::Element("k x1"), QuorinTest::Element("k x2")}));
    const std::string line = kPrompt + "quorin-presets show two.json v$'\\xe2\\x80\\xae'";
    const std::string listed = ExpectShown("quorin-presets show two.json v\t\t\t", "v$'\\xe2\\x80\\xae'a", line);
    EXPECT_NE(listed.find("v$'\\xe2\\x80\\xae'b"), std::string::npos) << Quorin::Tool::Escaped(listed);
    ExpectShown("b\t\n", "\r\nname: \"v\\u202eb\"\r\n");
    for (const std::string quote : {"", "'", "\"", "$'"})
        ExpectShown("quorin-presets show two.json " + quote + "k\t2\t\n", "\r\nname: k x2\r\n");
    EXPECT_EQ(m_shown.find("\xe2\x80\xae"), std::string::npos);
}
