/*
 * Works out what may stand at the last word of a partly typed command line. Unfiltered decides
 * whether that word is still the subcommand or belongs to one, and CompleteCommand then chooses
 * between options, file names, ids and tags from the words before it. Complete drops the
 * candidates that do not begin with the typed text or cannot be printed, and PrintCompletions
 * writes the rest. The word list must hold at least one word, because its last element is read
 * without a check.
 */
#include "tools/Completion.h"

#include <algorithm>

#include "tools/FileBytes.h"
#include "tools/HelpCommand.h"
#include "tools/PresetFacts.h"
#include "tools/PresetFile.h"
#include "tools/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

// A lone "-" is no option here, so before the last word it counts as a positional.
bool IsOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

bool StartsWith(const std::string& word, const std::string& prefix) {
    return word.compare(0, prefix.size(), prefix) == 0;
}

// A word that a terminal or the completion's one-a-line answer would mangle.
bool IsPrintable(const std::string& word) {
    return std::none_of(word.begin(), word.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::vector<std::string> OptionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string& name : option->get_snames())
            names.push_back("-" + name);
    }
    return names;
}

// The test for a leading dash comes first because check_name also matches a positional's own name:
// a plain word such as FILE would otherwise be found as an option. An unknown option gives null
// and is then treated as taking no value.
const CLI::Option* OptionNamed(const CLI::App& command, const std::string& word) {
    if (!IsOption(word))
        return nullptr;
    for (const CLI::Option* option : command.get_options())
        if (option->check_name(word))
            return option;
    return nullptr;
}

// A flag expects no items, so the word after it stays a positional.
bool TakesValue(const CLI::App& command, const std::string& word) {
    const CLI::Option* option = OptionNamed(command, word);
    return option != nullptr && option->get_items_expected_min() > 0;
}

// The command's positional words before the last one, option values skipped.
std::vector<std::string> Positionals(const CLI::App& command, const std::vector<std::string>& words) {
    std::vector<std::string> positionals;
    // With the words "f.json", "--tag", "x" and "", the loop keeps "f.json", jumps over "x" as the
    // value of --tag and never reaches the last word, giving one positional.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (TakesValue(command, words[i]))
            ++i;
        else if (!IsOption(words[i]))
            positionals.push_back(words[i]);
    }
    return positionals;
}

// The ids of a file, or its tags; nothing when it cannot be read.
std::vector<std::string> FileWords(const std::string& path, bool tags) {
    std::vector<std::string> words;
    // Completing must not take what a pipe or standard input holds.
    if (IsWrittenInPlace(path) || IsStandardStream(path))
        return words;
    // A failed read is swallowed, so the user gets no suggestions instead of an error in the
    // middle of typing.
    try {
        const PresetFile file = PresetFile::Read(path);
        for (const auto& preset : file.GetPresets()) {
            const std::list<std::string> found = tags ? TagsOf(*preset) : std::list<std::string>{IdOf(*preset)};
            words.insert(words.end(), found.begin(), found.end());
        }
    } catch (const std::exception&) {
    }
    // Presets can share tags, and unique removes only adjacent repeats, so the sort has to come
    // first.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

bool IsTagOption(const std::string& word) {
    return word == "--tag" || word == "--without-tag" || word == "--add" || word == "--remove";
}

// The name a command gives the positional at `index`; diff's one list of
// words reads "A B" or "FILE ID1 ID2".
std::string PositionalName(const CLI::App& command, std::size_t index) {
    if (command.get_name() == "diff")
        return index == 0 ? "FILE" : index == 1 ? "B or ID1" : "ID2";
    // An index past the last positional gives "", which matches none of the names that
    // CompleteCommand tests, so nothing is suggested.
    const auto positionals = command.get_options([](const CLI::Option* option) { return option->get_positional(); });
    return index < positionals.size() ? positionals[index]->get_name() : "";
}

Completions CompleteCommand(const CLI::App& app, const CLI::App& command, const std::vector<std::string>& words) {
    const std::string& current = words.back();
    if (IsOption(current) || current == "-")
        return {false, OptionNames(command)};
    const std::vector<std::string> positionals = Positionals(command, words);
    const std::string file = positionals.empty() ? "" : positionals.front();
    // An option waiting for its value claims the current word before any positional can. Tag
    // options draw on the file named by the first positional; the others get file names.
    if (words.size() > 1 && TakesValue(command, words[words.size() - 2]))
        return IsTagOption(words[words.size() - 2]) ? Completions{false, FileWords(file, true)} : Completions{true, {}};
    if (command.get_name() == "help")
        return {false, positionals.empty() ? CommandNames(app) : std::vector<std::string>{}};
    // The count of finished positionals is the index of the current one. For diff with "f.json"
    // typed, that is 1, "B or ID1", so both file names and the ids of f.json are offered.
    const std::string name = PositionalName(command, positionals.size());
    if (name == "FILE" || name == "A" || name == "B" || name == "OTHER" || name == "SOURCE")
        return {true, {}};
    if (name == "B or ID1")
        return {true, FileWords(file, false)};
    if (name == "ID" || name == "ID2")
        return {false, FileWords(file, false)};
    return {};
}

Completions Unfiltered(const CLI::App& app, const std::vector<std::string>& words) {
    const auto command =
        std::find_if(words.begin(), words.end() - 1, [](const std::string& w) { return !IsOption(w); });
    // The search stops short of the last word, so reaching it means no subcommand has been
    // finished yet.
    if (command == words.end() - 1)
        return {false, IsOption(words.back()) ? OptionNames(app) : CommandNames(app)};
    const std::vector<std::string> names = CommandNames(app);
    // get_subcommand throws for an unknown name, so the name is checked against the list first.
    if (std::find(names.begin(), names.end(), *command) == names.end())
        return {};
    return CompleteCommand(app, *app.get_subcommand(*command), {command + 1, words.end()});
}

} // namespace

Completions Complete(const CLI::App& app, const std::vector<std::string>& words) {
    Completions completions = Unfiltered(app, words);
    auto& found = completions.words;
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const std::string& w) { return !StartsWith(w, words.back()) || !IsPrintable(w); }),
                found.end());
    return completions;
}

int PrintCompletions(const CLI::App& app, std::vector<std::string> words) {
    // A line with nothing typed becomes one empty word, which every candidate begins with.
    if (words.empty())
        words.emplace_back();
    const Completions completions = Complete(app, words);
    PrintLine(completions.files ? "files" : "words");
    for (const std::string& word : completions.words)
        PrintLine(word);
    return 0;
}

} // namespace Tool
} // namespace Quorin
