/*
 * Gives each tool test a temporary folder of its own and the helpers to fill it, run the tool and
 * read the results. SetUp makes the folder, Write and Copy put files there and hand back their
 * paths for use as arguments, and Run and Bash pass the folder on to RunTool. TearDown removes it
 * with its contents.
 */
#include "tests/tool/support/ToolFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace QuorinTest {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The line must match in full; a part of a longer line does not count.
bool HasLine(const std::string& text, const std::string& line) {
    const auto lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// `rest` is raw JSON, such as "\"tags\": {}", added as further members; the id serves as the name
// too.
std::string Element(const std::string& id, const std::string& rest) {
    return "{\"id\": \"" + id + "\", \"name\": \"" + id +
           "\", \"container\": {\"container\": \"mp4\", \"streams\": {}}" + (rest.empty() ? "" : ", " + rest) + "}";
}

std::string Document(const std::vector<std::string>& elements) {
    std::string text = "{\"schemaVersion\": 0, \"presets\": [";
    for (std::size_t i = 0; i < elements.size(); ++i)
        text += (i == 0 ? "\n    " : ",\n    ") + elements[i];
    return text + "\n]}\n";
}

void ToolFixture::SetUp() {
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array.
    char pattern[] = "/tmp/quorin-tool-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
}

// A test may have taken the permissions of a folder away.
void ToolFixture::TearDown() {
    // The name is empty when SetUp failed or a derived fixture skipped the test before calling it.
    if (m_dir.empty())
        return;
    // The iterator yields a folder before it goes inside, so the permissions are back by the time
    // it has to be read.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir))
        if (entry.is_directory())
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(m_dir);
}

ToolResult ToolFixture::Run(const std::vector<std::string>& arguments, const std::vector<std::string>& prefix) const {
    return RunTool(m_dir, arguments, prefix);
}

ToolResult ToolFixture::Bash(const std::string& script) const {
    // The last "bash" fills $0, so what RunTool adds begins at $1 in the script.
    return RunTool(m_dir, {}, {"/bin/bash", "-c", script, "bash"});
}

std::string ToolFixture::Write(const std::string& name, const std::string& text) const {
    WriteFile(Path(name), text);
    return Path(name);
}

std::string ToolFixture::Copy(const std::string& source, const std::string& name) const {
    const std::string target = Path(name);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target;
}

rapidjson::Document ToolFixture::ListJson(const std::string& file) const {
    const ToolResult result = Run({"list", file, "--json"});
    // EXPECT is used because ASSERT returns without a value and only works in void functions.
    EXPECT_EQ(result.status, 0) << result.err;
    rapidjson::Document document;
    document.Parse(result.out.c_str());
    EXPECT_TRUE(document.IsArray()) << result.out;
    return document;
}

std::vector<std::string> ToolFixture::Ids(const std::string& file) const {
    std::vector<std::string> ids;
    const rapidjson::Document presets = ListJson(file);
    // GetArray on another type would trip an assertion in RapidJSON; after a failed listing the
    // ids are simply empty.
    if (presets.IsArray())
        for (const auto& preset : presets.GetArray())
            ids.push_back(preset["id"].GetString());
    return ids;
}

} // namespace QuorinTest
