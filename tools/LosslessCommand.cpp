/*
 * Implements the subcommand that judges one stream of a preset against a source described in JSON.
 * AddLosslessCommand binds the arguments to shared options and stores an action; that action runs
 * RunLossless, which loads the list, finds the preset, checks the stream index, reads the source
 * and asks ExplainStreamLossless. The answer is printed and also becomes the exit status, while
 * problems found here leave as ToolError.
 */
#include "tools/LosslessCommand.h"

#include <iostream>
#include <memory>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "Conf/Presets/StreamLosslessExplanation.h"
#include "tools/ErrorText.h"
#include "tools/FileBytes.h"
#include "tools/PresetFacts.h"
#include "tools/PresetFile.h"
#include "tools/ToolError.h"

namespace Quorin {
namespace Tool {

namespace {

struct LosslessOptions {
    std::string file;
    std::string id;
    Conf::Index stream = 0;
    std::string source;
};

// "line 3, column 7" of a byte offset into `text`, both counted from 1.
std::string Place(const std::string& text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Converting a value recurses once a level; the loader's depth limit keeps
// a hostile description from exhausting the stack.
bool NestedDeeperThan(const rapidjson::Value& value, int depth) {
    if (!value.IsObject())
        return false;
    // `depth` is the number of object levels still allowed below this one: with 1, {"a":1} passes
    // and {"a":{}} is too deep. The recursion stops there as well, so it is bounded by the limit
    // it checks.
    if (depth == 0)
        return true;
    for (const auto& member : value.GetObject())
        if (NestedDeeperThan(member.value, depth - 1))
            return true;
    return false;
}

// The source description as a property tree, read as preset elements are.
Core::Property ReadSource(const std::string& path) {
    const std::string text = ReadFileBytes(path);
    rapidjson::Document document;
    // The iterative parser keeps its state off the call stack, so deep nesting cannot exhaust the
    // stack before the depth check below has run.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    if (document.HasParseError())
        throw ToolError(path + ": " + Place(text, document.GetErrorOffset()) + ": " +
                        rapidjson::GetParseError_En(document.GetParseError()));
    if (!document.IsObject())
        throw ToolError(path + ": a source description is a JSON object (\"codecId\", \"width\", ...)");
    // Has to stay ahead of CreateProperty, the conversion that this limit protects.
    if (NestedDeeperThan(document, Conf::PresetSerializerJson::MAX_PRESET_DEPTH))
        throw ToolError(path + ": the source description is nested too deeply");
    Core::Property source("root");
    auto serializer = boost::dynamic_pointer_cast<Conf::PresetSerializerJson>(Conf::PresetSerializerJson::Create());
    serializer->CreateProperty(document, "root", source);
    return source;
}

void RequireStream(const LosslessOptions& options, const Conf::IPreset& preset) {
    const unsigned int count = preset.GetStreamCount();
    if (options.stream < count)
        return;
    // The last index is computed only for two streams or more, so count - 1 cannot wrap around at
    // 0. A count of 3 gives "3 streams (0 to 2)".
    const std::string streams = count == 0   ? std::string("no streams")
                                : count == 1 ? std::string("1 stream (0)")
                                             : std::to_string(count) + " streams (0 to " + std::to_string(count - 1) + ")";
    throw ToolError(options.file + ": preset " + options.id + " has " + streams + "; there is no stream " +
                    std::to_string(options.stream));
}

int RunLossless(const LosslessOptions& options) {
    const PresetFile file = PresetFile::Load(options.file);
    const Conf::IPreset& preset = *file.GetPresets()[file.Find(options.id)];
    // Comes before ReadSource, so a bad index is reported without reading SOURCE, and the
    // comparison is not asked about a stream that the preset lacks.
    RequireStream(options, preset);
    const Core::Property source = ReadSource(options.source);
    Conf::LosslessExplanation verdict;
    try {
        verdict = Conf::ExplainStreamLossless(preset, options.stream, source);
    } catch (const Quorin::Exception& e) {
        // Adds the file, preset and stream to the library's message. Only the comparison is inside
        // the try block, so errors from the steps above pass through unchanged.
        throw ToolError(options.file + ": preset " + options.id + ", stream " + std::to_string(options.stream) +
                        ": " + ErrorText(e));
    }
    std::cout << (verdict.lossless ? "lossless" : "not lossless: " + verdict.reason) << '\n';
    return verdict.lossless ? 0 : 1;
}

} // namespace

void AddLosslessCommand(CLI::App& app, Action& action) {
    // Shared, because parsing fills it in after this function has returned; the lambdas below hold
    // copies of the pointer and keep it alive.
    auto options = std::make_shared<LosslessOptions>();
    CLI::App* lossless =
        app.add_subcommand("lossless", "Would a preset's stream leave a source stream unchanged?");
    lossless->add_option("FILE", options->file, "Preset list file")->required();
    lossless->add_option("ID", options->id, "Id of the preset")->required();
    lossless->add_option("STREAM", options->stream, "Index of the stream, from 0 (see 'show')")->required();
    lossless->add_option("SOURCE", options->source, "JSON file describing the source stream")->required();
    lossless->footer("SOURCE is a JSON object: \"codecId\", \"codecIds\" (an object whose values are\n"
                     "further codec ids), \"width\", \"height\". Prints \"lossless\" (exit status 0) or\n"
                     "\"not lossless: \" and the reason (exit status 1).\n"
                     "Example:\n  quorin-presets lossless examples/presets.json archive_ffv1_flac 0 "
                     "examples/sources/ffv1_1080p.json");
    // The callback only records the work, which runs when `action` is called. `action` is captured
    // by reference, so it must outlive the parsing.
    lossless->callback([options, &action] { action = [options] { return RunLossless(*options); }; });
}

} // namespace Tool
} // namespace Quorin
