#pragma once

// The folder of one tool test, removed after it, and what the tests of the
// tool do in it: run the tool, place files, read what it listed.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "tests/tool/support/ToolRunner.h"

namespace QuorinTest {

/// The lines of `text`, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

/// True when one of the lines of `text` is `line`.
bool HasLine(const std::string& text, const std::string& line);

/// A preset list element: the three members a preset needs, then `rest`.
std::string Element(const std::string& id, const std::string& rest = "");

/// A preset list document of `elements`, one a line.
std::string Document(const std::vector<std::string>& elements);

/// A test with a temporary folder of its own.
class ToolFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the tool with its output caught in the test's folder.
    ToolResult Run(const std::vector<std::string>& arguments, const std::vector<std::string>& prefix = {}) const;
    /// Runs a bash script with the tool's path as $1.
    ToolResult Bash(const std::string& script) const;

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    /// Writes `text` to `name` in the test's folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;
    /// A copy of `source` in the test's folder, to be changed by the tool.
    std::string Copy(const std::string& source, const std::string& name = "presets.json") const;

    /// The presets of a file as `list --json` gives them.
    rapidjson::Document ListJson(const std::string& file) const;
    /// Their ids, in order.
    std::vector<std::string> Ids(const std::string& file) const;

    std::string m_dir;
};

} // namespace QuorinTest
