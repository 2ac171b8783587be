#include "tools/cli/Completion.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "tools/cli/CommandNames.h"
#include "tools/cli/ToolError.h"
#include "tools/files/FileBytes.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/TerminalText.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

bool IsOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

bool StartsWith(const std::string& word, const std::string& prefix) {
    return word.compare(0, prefix.size(), prefix) == 0;
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

unsigned DigitValue(char c) {
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(std::tolower(c) - 'a' + 10);
}

// `point` in UTF-8; nothing for a value past U+10FFFF.
void AppendUtf8(std::string& text, unsigned long point) {
    const auto byte = [&](unsigned long value) { text += static_cast<char>(value); };
    if (point < 0x80) {
        byte(point);
    } else if (point < 0x800) {
        byte(0xC0 | (point >> 6));
        byte(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        byte(0xE0 | (point >> 12));
        byte(0x80 | ((point >> 6) & 0x3F));
        byte(0x80 | (point & 0x3F));
    } else if (point <= 0x10FFFF) {
        byte(0xF0 | (point >> 18));
        byte(0x80 | ((point >> 12) & 0x3F));
        byte(0x80 | ((point >> 6) & 0x3F));
        byte(0x80 | (point & 0x3F));
    }
}

// Reads the escape of a $'...' word that `text` begins with (just after its
// backslash) onto `word`, as bash reads it; returns the characters it took.
std::size_t ReadDollarEscape(std::string_view text, std::string& word) {
    if (text.empty())
        return 0;
    const char kind = text[0];
    const std::string_view letters = "abefnrtvE\\'\"?";
    const char meanings[] = "\a\b\x1b\f\n\r\t\v\x1b\\'\"?";
    if (letters.find(kind) != std::string_view::npos) {
        word += meanings[letters.find(kind)];
        return 1;
    }
    const bool octal = kind >= '0' && kind <= '7';
    const std::size_t most = octal ? 3 : kind == 'x' ? 2 : kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
    std::size_t length = octal ? 0 : 1;
    unsigned long value = 0;
    for (; length < text.size() && length < most + (octal ? 0 : 1); ++length) {
        const char digit = text[length];
        if (octal ? digit < '0' || digit > '7' : !IsHexDigit(digit))
            break;
        value = value * (octal ? 8 : 16) + DigitValue(digit);
    }
    if (most == 0 || (!octal && length == 1)) { // not an escape: bash keeps the backslash
        word += '\\';
        word += kind;
        return 1;
    }
    if (octal || kind == 'x')
        word += static_cast<char>(value & 0xFF);
    else
        AppendUtf8(word, value);
    return length;
}

// What a backslash quotes inside "...": elsewhere there it stands for itself.
bool EscapesInDouble(char c) { return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n'; }

// The character that closes the quoting `open`; NUL for none.
char QuoteCharacter(ShellQuote open) {
    return open == ShellQuote::Double ? '"' : open == ShellQuote::None ? '\0' : '\'';
}

// Reads what `rest` begins with inside the quoting `open` onto `word`, or
// closes `open` at its quote character; returns the characters it took.
std::size_t ReadQuoted(std::string_view rest, ShellQuote& open, std::string& word) {
    const char next = rest.size() > 1 ? rest[1] : '\0';
    if (rest[0] == QuoteCharacter(open)) {
        open = ShellQuote::None;
        return 1;
    }
    if (rest[0] == '\\' && open == ShellQuote::Double && EscapesInDouble(next)) {
        if (next != '\n') // a backslash and a line feed join two lines
            word += next;
        return 2;
    }
    if (rest[0] == '\\' && open == ShellQuote::Dollar)
        return 1 + ReadDollarEscape(rest.substr(1), word);
    word += rest[0];
    return 1;
}

// Reads what `rest`, no blank, begins with outside quotes onto `word`, or
// opens `open` at a quote; returns the characters it took. A "~/" that
// begins the word (`atStart`) stands for `home`.
std::size_t ReadUnquoted(std::string_view rest, bool atStart, const std::string& home, ShellQuote& open,
                         std::string& word) {
    const char next = rest.size() > 1 ? rest[1] : '\0';
    if (rest[0] == '\'' || rest[0] == '"') {
        open = rest[0] == '\'' ? ShellQuote::Single : ShellQuote::Double;
        return 1;
    }
    if (rest[0] == '$' && (next == '\'' || next == '"')) {
        open = next == '\'' ? ShellQuote::Dollar : ShellQuote::Double;
        return 2;
    }
    if (rest[0] == '\\') {
        if (next != '\n' && next != '\0')
            word += next;
        return 2;
    }
    if (rest[0] == '~' && atStart && next == '/' && !home.empty())
        word += home;
    else
        word += rest[0];
    return 1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

} // namespace

ShellLine SplitShellLine(std::string_view line, const std::string& home) {
    ShellLine split;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size();) {
        const std::string_view rest = line.substr(i);
        if (split.open != ShellQuote::None) {
            i += ReadQuoted(rest, split.open, word);
        } else if (IsBlank(rest[0])) {
            if (inWord)
                split.words.push_back(word);
            word.clear();
            inWord = false;
            ++i;
        } else {
            i += ReadUnquoted(rest, !inWord, home, split.open, word);
            inWord = true;
        }
    }
    split.words.push_back(word);
    return split;
}

namespace {

// ASCII that bash takes as it is in a word wherever it stands.
bool IsPlainAscii(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("_-.,/+@%:=").find(c) != std::string_view::npos;
}

// What ShellQuoted quotes alike: controls, printable ASCII, and bytes of
// the rest of UTF-8 (or of no valid UTF-8).
enum class ByteKind { Control, Printable, Wide };

ByteKind KindOf(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F ? ByteKind::Control : byte < 0x80 ? ByteKind::Printable : ByteKind::Wide;
}

// The bytes at the start of `text` that are quoted as one: a printable
// character alone, else every byte of the same kind.
std::string_view RunAtStart(std::string_view text) {
    const ByteKind kind = KindOf(text[0]);
    if (kind == ByteKind::Printable)
        return text.substr(0, 1);
    const auto end = std::find_if(text.begin(), text.end(), [&](char c) { return KindOf(c) != kind; });
    return text.substr(0, static_cast<std::size_t>(end - text.begin()));
}

// A printable ASCII character in the quoting `open`, which it leaves open.
std::string QuotedAscii(char c, ShellQuote open) {
    const std::string alone(1, c);
    switch (open) {
    case ShellQuote::None:
        return IsPlainAscii(c) ? alone : "\\" + alone;
    case ShellQuote::Single:
        return c == '\'' ? "'\\''" : alone;
    case ShellQuote::Double:
        // History expansion sees a '!' inside "...", a backslash there stays.
        return c == '!'                                                       ? "\"'!'\""
               : std::string_view("$`\"\\").find(c) != std::string_view::npos ? "\\" + alone
                                                                              : alone;
    case ShellQuote::Dollar:
        return c == '\\' ? "\\\\" : c == '\'' ? "\\x27" : alone;
    }
    return alone;
}

// Bytes written as $'\xHH...' in the quoting `open`, which they leave open.
std::string QuotedBytes(std::string_view bytes, ShellQuote open) {
    std::string escapes;
    for (const char byte : bytes) {
        const char* const digits = "0123456789abcdef";
        const auto value = static_cast<unsigned char>(byte);
        escapes += {'\\', 'x', digits[value >> 4], digits[value & 0xF]};
    }
    switch (open) {
    case ShellQuote::None:
        return "$'" + escapes + "'";
    case ShellQuote::Single:
        return "'$'" + escapes + "''";
    case ShellQuote::Double:
        return "\"$'" + escapes + "'\"";
    case ShellQuote::Dollar:
        return escapes;
    }
    return escapes;
}

} // namespace

std::string ShellQuoted(std::string_view text, ShellQuote open) {
    std::string quoted;
    while (!text.empty()) {
        const std::string_view run = RunAtStart(text);
        const ByteKind kind = KindOf(run[0]);
        if (kind == ByteKind::Printable)
            quoted += QuotedAscii(run[0], open);
        else if (kind == ByteKind::Wide && Escaped(run) == run) // a run of whole UTF-8 sequences, shown as they are
            quoted += run;
        else
            quoted += QuotedBytes(run, open);
        text.remove_prefix(run.size());
    }
    const char quote = QuoteCharacter(open);
    if (quote != '\0' && !quoted.empty() && quoted.back() == quote)
        quoted += quote;
    return quoted;
}

namespace {

const CLI::Option* OptionNamed(const CLI::App& command, const std::string& word) {
    if (!IsOption(word))
        return nullptr;
    for (const CLI::Option* option : command.get_options())
        if (option->check_name(word))
            return option;
    return nullptr;
}

bool TakesValue(const CLI::App& command, const std::string& word) {
    const CLI::Option* option = OptionNamed(command, word);
    return option != nullptr && option->get_items_expected_min() > 0;
}

// The words of a command before the last one, as its parser reads them.
struct CommandWords {
    std::vector<std::string> positionals;
    bool optionsEnded = false; ///< a "--" came, after which every word is positional
    std::string valueOf;       ///< the option whose value the last word is, if any
};

CommandWords ReadWords(const CLI::App& command, const std::vector<std::string>& words) {
    CommandWords read;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const bool option = !read.optionsEnded && IsOption(words[i]);
        if (option && words[i] == "--") {
            read.optionsEnded = true;
        } else if (option && TakesValue(command, words[i])) {
            if (i + 2 == words.size())
                read.valueOf = words[i];
            ++i;
        } else if (!option) {
            read.positionals.push_back(words[i]);
        }
    }
    return read;
}

// The ids of a file, or its tags; nothing when it cannot be read.
std::vector<std::string> FileWords(const std::string& path, bool tags) {
    std::vector<std::string> words;
    // Completing must not take what a pipe or standard input holds.
    if (IsWrittenInPlace(path) || IsStandardStream(path))
        return words;
    try {
        const LoadedPresetList file = LoadedPresetList::Read(path);
        for (const auto& preset : file.GetPresets()) {
            const std::list<std::string> found = tags ? TagsOf(*preset) : std::list<std::string>{IdOf(*preset)};
            words.insert(words.end(), found.begin(), found.end());
        }
    } catch (const std::exception&) {
    }
    return words;
}

// The names in the folder that `prefix` names a part of, each a word that
// begins with `prefix`, a folder's with a '/'. Names that begin with '.' only
// where `prefix` asks for them.
std::vector<std::string> FileNames(const std::string& prefix) {
    const std::string folder = prefix.substr(0, prefix.rfind('/') + 1);
    const std::string start = prefix.substr(folder.size());
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code unknown; // a link to nothing is a name, no folder
        if (StartsWith(name, start) && (name[0] != '.' || StartsWith(start, ".")))
            names.push_back(folder + name + (entry->is_directory(unknown) ? "/" : ""));
    }
    return names;
}

// The kind that the word at `index` of the command's operands is declared
// to be; Text past the last word the command takes.
ValueKind OperandKind(const CLI::App& command, const ValueKinds& kinds, std::size_t index) {
    for (const CLI::Option* operand : command.get_options([](const CLI::Option* o) { return o->get_positional(); })) {
        const auto words = static_cast<std::size_t>(operand->get_items_expected_max());
        if (index < words)
            return kinds.Of(operand, index);
        index -= words;
    }
    return ValueKind::Text;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The words of kind `kind` that may complete `current`; `file` is the FILE
// given, the command's first operand.
std::vector<std::string> Offered(const CLI::App& app, ValueKind kind, const std::string& current,
                                 const std::string& file) {
    switch (kind) {
    case ValueKind::File:
        return FileNames(current);
    case ValueKind::FileOrId:
        return Joined(FileNames(current), FileWords(file, false));
    case ValueKind::Id:
        return FileWords(file, false);
    case ValueKind::Tag:
        return FileWords(file, true);
    case ValueKind::Command:
        return CommandNames(app);
    case ValueKind::Text:
        break;
    }
    return {};
}

// What the line asks of one command: the tool, what each option and operand
// takes, and the command chosen.
struct CommandLine {
    const CLI::App& app;
    const ValueKinds& kinds;
    const CLI::App& command;
};

// The value of the option `option`, begun as `value`.
std::vector<std::string> OptionValues(const CommandLine& line, const std::string& option, const std::string& value,
                                      const std::string& file) {
    return Offered(line.app, line.kinds.Of(OptionNamed(line.command, option)), value, file);
}

std::vector<std::string> CompleteOperand(const CommandLine& line, const CommandWords& read,
                                         const std::string& current) {
    const std::string file = read.positionals.empty() ? "" : read.positionals.front();
    return Offered(line.app, OperandKind(line.command, line.kinds, read.positionals.size()), current, file);
}

std::vector<std::string> CompleteCommand(const CommandLine& line, const std::vector<std::string>& words) {
    const std::string& current = words.back();
    const CommandWords read = ReadWords(line.command, words);
    const std::string file = read.positionals.empty() ? "" : read.positionals.front();
    if (!read.valueOf.empty())
        return OptionValues(line, read.valueOf, current, file);
    if (read.optionsEnded)
        return CompleteOperand(line, read, current);
    const std::string option = current.substr(0, current.find('='));
    if (StartsWith(current, "--") && option != current && TakesValue(line.command, option)) {
        // "--output=FILE": the value in the same word
        std::vector<std::string> values = OptionValues(line, option, current.substr(option.size() + 1), file);
        for (std::string& value : values)
            value.insert(0, option + "=");
        return values;
    }
    if (IsOption(current) || current == "-")
        return OptionNames(line.command);
    return CompleteOperand(line, read, current);
}

} // namespace

std::vector<std::string> Complete(const CLI::App& app, const ValueKinds& kinds, const std::vector<std::string>& words) {
    std::vector<std::string> found;
    const auto command =
        std::find_if(words.begin(), words.end() - 1, [](const std::string& w) { return !IsOption(w); });
    const std::vector<std::string> names = CommandNames(app);
    if (command == words.end() - 1)
        found = IsOption(words.back()) ? OptionNames(app) : names;
    else if (std::find(names.begin(), names.end(), *command) != names.end())
        found = CompleteCommand({app, kinds, *app.get_subcommand(*command)}, {command + 1, words.end()});
    // A word holds no NUL: the shell could not pass it on.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const std::string& w) {
                                   return !StartsWith(w, words.back()) || w.find('\0') != std::string::npos;
                               }),
                found.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

int PrintCompletions(const CLI::App& app, const ValueKinds& kinds, const std::vector<std::string>& arguments) {
    if (arguments.size() != 1)
        throw ToolError("__complete takes the command line up to the cursor as one argument", ToolError::USAGE);
    const char* const home = std::getenv("HOME");
    const ShellLine line = SplitShellLine(arguments.front(), home == nullptr ? "" : home);
    if (line.words.size() < 2) // the tool's own name is being typed
        return 0;
    const std::vector<std::string> words(line.words.begin() + 1, line.words.end());
    for (const std::string& word : Complete(app, kinds, words))
        PrintLine(ShellQuoted(std::string_view(word).substr(words.back().size()), line.open));
    return 0;
}

} // namespace Tool
} // namespace Quorin
