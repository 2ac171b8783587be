/*
 * Judges the presets of a list against the streams of one media file and prints which of them keep
 * the file whole. Judge pairs each preset's streams with the file's by type and order, Compare
 * asks the library about a pair, and LeftOut finds file streams that nothing takes. JudgeAll
 * collects and orders the results, which PrintText or PrintJson then writes. The verdicts hold
 * plain pointers to the presets and media streams, so both inputs must outlive them.
 */
#include "tools/MediaLosslessList.h"

#include <algorithm>
#include <map>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Conf/Presets/StreamLosslessExplanation.h"
#include "tools/LosslessErrorText.h"
#include "tools/PresetFacts.h"
#include "tools/TerminalText.h"
#include "tools/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

// NoSource is where a stream starts and stays when it is not compared. It does not count against
// the preset, whereas Error does.
enum class Verdict { Lossless, NotLossless, NoSource, Error };

struct StreamVerdict {
    std::string type;
    std::string codecId;
    const MediaStream* source = nullptr; // null when the file has no stream to compare
    Verdict verdict = Verdict::NoSource;
    std::string reason;
};

// firstReason is empty exactly when keepsFile is true, since both follow from the same conditions:
// no stream is NotLossless or Error, and leftOut is empty. A change to one needs the same change
// to the other.
struct PresetVerdict {
    const Conf::IPreset* preset = nullptr;
    std::vector<StreamVerdict> streams;
    std::vector<const MediaStream*> leftOut; // streams of the file that no stream of the preset takes
    bool keepsFile = false;
    std::string firstReason;
};

// PrintJson writes these words as the "verdict" values too, so rewording one changes both outputs.
const char* VerdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Lossless:
        return "lossless";
    case Verdict::NotLossless:
        return "not lossless";
    case Verdict::NoSource:
        return "no source";
    default:
        return "error";
    }
}

// Needs `verdict.source` to be set, as it is dereferenced here. An exception from the library
// becomes the verdict of this one stream, so the other streams and presets are still judged.
void Compare(const Conf::IPreset& preset, unsigned int index, StreamVerdict& verdict) {
    try {
        const Conf::LosslessExplanation answer = Conf::ExplainStreamLossless(preset, index, SourceOf(*verdict.source));
        verdict.verdict = answer.lossless ? Verdict::Lossless : Verdict::NotLossless;
        verdict.reason = answer.reason;
    } catch (const Quorin::Exception& error) {
        verdict.verdict = Verdict::Error;
        verdict.reason = CheckErrorText(error, preset.GetStream(index));
    }
}

// The file's streams of each type beyond those that the preset's streams of that type take.
std::vector<const MediaStream*> LeftOut(const MediaFile& media, const std::map<std::string, unsigned int>& taken) {
    std::map<std::string, unsigned int> seen;
    std::vector<const MediaStream*> left;
    for (const MediaStream& stream : media.streams) {
        // Judge pairs no stream without a type, so such a stream is not held against a preset.
        if (stream.type.empty())
            continue;
        const auto found = taken.find(stream.type);
        // `seen` numbers the file's streams within their type, and those at or past the count
        // taken are left. With one audio stream taken and three in the file, 0, 1 and 2 are
        // compared with 1, which leaves the second and third. A type that the preset lacks has a
        // count of 0, so all of its streams are left.
        if (seen[stream.type]++ >= (found == taken.end() ? 0 : found->second))
            left.push_back(&stream);
    }
    return left;
}

// A fault in the preset's own streams goes before a stream left out, and only the first one found
// is named.
std::string FirstReason(const PresetVerdict& verdict, const MediaFile& media) {
    for (std::size_t i = 0; i < verdict.streams.size(); ++i) {
        const StreamVerdict& stream = verdict.streams[i];
        if (stream.verdict == Verdict::NotLossless || stream.verdict == Verdict::Error)
            return "stream " + std::to_string(i) + ": " + stream.reason;
    }
    if (verdict.leftOut.empty())
        return "";
    const MediaStream& left = *verdict.leftOut.front();
    return "leaves out stream " + std::to_string(left.index) + " of " + Escaped(media.path) + " (" + left.type + " " +
           StreamText(left) + ")";
}

PresetVerdict Judge(const Conf::IPreset& preset, const MediaFile& media) {
    PresetVerdict verdict;
    verdict.preset = &preset;
    std::map<std::string, unsigned int> taken;
    bool allLossless = true;
    for (unsigned int i = 0; i < preset.GetStreamCount(); ++i) {
        StreamVerdict stream;
        stream.type = StreamTypeOf(preset.GetStream(i));
        stream.codecId = StreamCodecOf(preset.GetStream(i));
        // The counter passes 0 for the first stream of a type and 1 for the second, so streams
        // pair up in order. It rises even when the file has no such stream; LeftOut then finds
        // none of that type to spare.
        if (!stream.type.empty())
            stream.source = NthStreamOfType(media, stream.type, taken[stream.type]++);
        if (stream.source != nullptr)
            Compare(preset, i, stream);
        // A stream with nothing to take changes none of the file's streams.
        allLossless = allLossless && (stream.verdict == Verdict::Lossless || stream.verdict == Verdict::NoSource);
        verdict.streams.push_back(stream);
    }
    // Has to wait for the loop to end, when `taken` is complete. The two lines after it read its
    // result, FirstReason through `verdict`.
    verdict.leftOut = LeftOut(media, taken);
    verdict.keepsFile = allLossless && verdict.leftOut.empty();
    verdict.firstReason = FirstReason(verdict, media);
    return verdict;
}

std::vector<PresetVerdict> JudgeAll(const PresetFile& file, const MediaFile& media) {
    std::vector<PresetVerdict> verdicts;
    for (const auto& preset : file.GetPresets())
        verdicts.push_back(Judge(*preset, media));
    // Puts the presets that keep the file first; being stable, it leaves the order of the list
    // intact within both groups.
    std::stable_partition(verdicts.begin(), verdicts.end(), [](const PresetVerdict& v) { return v.keepsFile; });
    return verdicts;
}

std::string StreamsText(const PresetVerdict& verdict) {
    std::string text;
    for (std::size_t i = 0; i < verdict.streams.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(i) + " " + VerdictText(verdict.streams[i].verdict);
    return text.empty() ? "no streams" : text;
}

std::string MediaStreamsText(const MediaFile& media) {
    std::string text;
    for (const MediaStream& stream : media.streams)
        text += (text.empty() ? "" : ", ") + std::to_string(stream.index) + " " +
                (stream.type.empty() ? std::string("other") : stream.type) + " " + StreamText(stream);
    return text;
}

using Row = std::vector<std::string>;

void PrintText(const std::vector<PresetVerdict>& verdicts, const MediaFile& media) {
    PrintLine("streams of " + media.path + ": " + MediaStreamsText(media));
    std::vector<Row> rows{{"ID", "NAME", "STREAMS", "FIRST REASON"}};
    for (const PresetVerdict& verdict : verdicts)
        rows.push_back({IdOf(*verdict.preset), NameOf(*verdict.preset), StreamsText(verdict), verdict.firstReason});
    PrintTable(rows);
    const auto keeping =
        std::count_if(verdicts.begin(), verdicts.end(), [](const PresetVerdict& v) { return v.keepsFile; });
    // The verb follows the number that keep the file, not the total: 1 takes "keeps", while 0 and
    // 2 take "keep".
    PrintLine(std::to_string(keeping) + " of " + Counted(verdicts.size(), "preset") +
              (keeping == 1 ? " keeps" : " keep") + " every stream of " + media.path);
}

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void WriteText(JsonWriter& writer, const char* key, const std::string& text) {
    writer.Key(key);
    // Empty text is written as null, so a reader must expect null for "reason", and for
    // "firstReason" when the preset keeps the file.
    if (text.empty())
        writer.Null();
    else
        writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

void WriteStream(JsonWriter& writer, unsigned int index, const StreamVerdict& stream) {
    writer.StartObject();
    writer.Key("index");
    writer.Uint(index);
    WriteText(writer, "type", stream.type);
    WriteText(writer, "codecId", stream.codecId);
    // The file's own index of the paired stream, unlike "index", which counts the preset's
    // streams. It is null for a stream that was not compared.
    writer.Key("mediaStream");
    if (stream.source == nullptr)
        writer.Null();
    else
        writer.Int(stream.source->index);
    WriteText(writer, "verdict", VerdictText(stream.verdict));
    WriteText(writer, "reason", stream.reason);
    writer.EndObject();
}

void WritePreset(JsonWriter& writer, const PresetVerdict& verdict) {
    writer.StartObject();
    WriteText(writer, "id", IdOf(*verdict.preset));
    WriteText(writer, "name", NameOf(*verdict.preset));
    writer.Key("keepsEveryStream");
    writer.Bool(verdict.keepsFile);
    writer.Key("streams");
    writer.StartArray();
    for (std::size_t i = 0; i < verdict.streams.size(); ++i)
        WriteStream(writer, static_cast<unsigned int>(i), verdict.streams[i]);
    writer.EndArray();
    writer.Key("leftOut");
    writer.StartArray();
    // These are the file's own indexes, numbered as "mediaStream" is.
    for (const MediaStream* stream : verdict.leftOut)
        writer.Int(stream->index);
    writer.EndArray();
    WriteText(writer, "firstReason", verdict.firstReason);
    writer.EndObject();
}

void PrintJson(const std::vector<PresetVerdict>& verdicts) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    for (const PresetVerdict& verdict : verdicts)
        WritePreset(writer, verdict);
    writer.EndArray();
    // The qualified name reaches the PrintJson declared directly in Tool; unqualified, the lookup
    // would stop at this function.
    Tool::PrintJson(buffer.GetString());
}

} // namespace

int PrintLosslessList(const PresetFile& file, const MediaFile& media, bool json) {
    const std::vector<PresetVerdict> verdicts = JudgeAll(file, media);
    if (json)
        PrintJson(verdicts);
    else
        PrintText(verdicts, media);
    // The status is the same for both output forms. An empty list gives 1, since any_of finds
    // nothing in it.
    const bool any = std::any_of(verdicts.begin(), verdicts.end(), [](const PresetVerdict& v) { return v.keepsFile; });
    return any ? 0 : 1;
}

} // namespace Tool
} // namespace Quorin
