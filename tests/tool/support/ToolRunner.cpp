/*
 * Starts a child process with its standard streams redirected, waits for it to end, then reads the
 * two capture files back into the result. Each spawn truncates those files and they are read only
 * after the wait, so two runs that share a capture folder must not overlap.
 */
#include "tests/tool/support/ToolRunner.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace QuorinTest {

namespace {

int Spawn(const std::vector<std::string>& command, const std::string& outPath, const std::string& errPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // These pointers borrow the strings of `command`, which must stay unchanged until the spawn
    // returns. posix_spawn needs the closing null to find the end of the list, and it does not
    // search PATH, so the first word has to be a path.
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The wait comes only after a successful spawn: with `child` still 0, waitpid would wait for
    // any child in the caller's process group.
    if (error != 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ToolResult RunTool(const std::string& captureDir, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& prefix) {
    std::vector<std::string> command(prefix);
    command.push_back(QUORIN_TOOL_PATH);
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::string outPath = captureDir + "/tool.out";
    const std::string errPath = captureDir + "/tool.err";
    ToolResult result;
    result.status = Spawn(command, outPath, errPath);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

} // namespace QuorinTest
