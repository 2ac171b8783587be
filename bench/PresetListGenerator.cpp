/*
 * Makes preset lists from a seeded random engine and gives them to the benchmarks in three forms:
 * presets, the text the library saves for them, and that text without white space. MakePresets
 * builds one property tree after another, and the settings within a tree are drawn with Pick and
 * Chance, so adding, removing or reordering a draw changes what is made after it. CompactText is
 * built from ListText and ListText from Presets; each keeps its result for a count until the
 * process ends. These caches take no lock, so calls must not overlap on several threads.
 */
#include "bench/PresetListGenerator.h"

#include <cstdio>
#include <map>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataOutputString.h"
#include "host/FormatKeys.h"
#include "host/ProcessingKeys.h"

namespace Quorin {
namespace Bench {

const std::uint32_t PresetListGenerator::SEED = 20240807;

namespace {

using Conf::IFormatCodec;
using Conf::IFormatCodecAudio;
using Conf::IFormatCodecVideo;
using Conf::IPreset;
using Ratio = boost::rational<long long>;

struct Container {
    const char* name;
    const char* label;
};

const Container kContainers[] = {{"matroska", "MKV"}, {"mp4", "MP4"}, {"mov", "QuickTime"}, {"webm", "WebM"},
                                 {"mpegts", "TS"},    {"avi", "AVI"}, {"ogg", "Ogg"}};
const char* const kVideoCodecs[] = {"h264", "hevc", "vp9", "av1", "mpeg4", "prores"};
const char* const kAudioCodecs[] = {"aac", "opus", "mp3", "flac", "ac3", "vorbis", "pcm_s16le"};
const char* const kTextSubtitleCodecs[] = {"srt", "ass", "webvtt", "mov_text"};
const char* const kVideoSubtitleCodecs[] = {"dvdsub", "pgs", "dvbsub"};
const char* const kBitrateModes[] = {"auto", "vbr", "cbr", "crf"};
const char* const kLanguages[] = {"eng", "deu", "fra", "spa", "jpn", "ita", "rus"};
const char* const kLayouts[] = {"stereo", "mono", "5.1", "7.1", "unknown"};
const char* const kTags[] = {"video",  "audio",   "hd",        "4k",       "web",    "archive",
                             "mobile", "builtin", "streaming", "lossless", "device", "favourite"};
const Ratio kFrameRates[] = {Ratio(30000, 1001), Ratio(25, 1), Ratio(24000, 1001),
                             Ratio(60, 1),       Ratio(50, 1), Ratio(0, 1)};

// The label goes into the name of every preset, while width and height are written only where a
// video stream has resize settings.
struct FrameSize {
    long long width;
    long long height;
    const char* label;
};

const FrameSize kFrameSizes[] = {
    {3840, 2160, "2160p"}, {1920, 1080, "1080p"}, {1280, 720, "720p"}, {854, 480, "480p"}, {640, 360, "360p"}};
const long long kSampleRates[] = {44100, 48000, 96000, -1};

std::string Hex(std::uint32_t value) {
    // Eight digits and the closing zero byte: 0x1A2B becomes "00001A2B".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned int>(value));
    return text;
}

} // namespace

PresetListGenerator::PresetListGenerator(std::uint32_t seed) : m_engine(seed) {}

// Gives 0 to choices - 1 and uses up one number of the engine; choices must not be zero. An engine
// value of 1,234 with 100 choices gives 34.
std::uint32_t PresetListGenerator::Pick(std::uint32_t choices) {
    return static_cast<std::uint32_t>(m_engine() % choices);
}

// With 20 it holds for the rolls 0 to 19; 0 never holds and 100 always does.
bool PresetListGenerator::Chance(std::uint32_t percent) { return Pick(100) < percent; }

Core::Property PresetListGenerator::MakePresetTree() {
    // The number is taken once per tree and goes up over all calls on one generator, which keeps
    // its "builtin_" ids distinct.
    const unsigned long number = m_made++;
    const Container& container = kContainers[Pick(std::size(kContainers))];
    const FrameSize& size = kFrameSizes[Pick(std::size(kFrameSizes))];
    Core::Property tree("root");
    if (Chance(20)) {
        tree.SetChildT<std::string>(IPreset::KEY_ID,
                                    "user_" + Hex(m_engine()) + Hex(m_engine()) + Hex(m_engine()) + Hex(m_engine()));
        // Whole division lets neighbouring numbers share a base: 14 to 20 all give "builtin_2".
        tree.SetChildT<std::string>(IPreset::KEY_BASE_ID, "builtin_" + std::to_string(number / 7));
    } else {
        tree.SetChildT<std::string>(IPreset::KEY_ID, "builtin_" + std::to_string(number));
    }
    tree.SetChildT<std::string>(IPreset::KEY_NAME,
                                std::string(container.label) + " " + size.label + " #" + std::to_string(number));
    Core::Property& format = tree.SetChild(Conf::IFormatFile::TAG_CONTAINER);
    format.SetChildT<std::string>(Conf::IFormatFile::TAG_CONTAINER, container.name);
    Core::Property& streams = format.SetChild(IPreset::KEY_STREAMS);
    // 2 streams most often, 5 seldom.
    const std::uint32_t roll = Pick(100);
    // Of the 100 rolls, 0 to 74 give 2 streams, 75 to 92 give 3, 93 to 96 give 4 and 97 to 99 give
    // 5.
    const unsigned int count = roll < 75 ? 2 : roll < 93 ? 3 : roll < 97 ? 4 : 5;
    for (unsigned int i = 0; i < count; ++i) {
        // The first stream is fixed as video and the second as audio; BM_IsStreamLossless relies
        // on this when it asks about stream 0. A later one is any of the four kinds, so a preset
        // may hold a second video stream.
        const std::uint32_t kind = i == 0 ? 0 : i == 1 ? 1 : Pick(4);
        const std::string& type = kind == 0   ? IPreset::STREAM_TYPE_VIDEO
                                  : kind == 1 ? IPreset::STREAM_TYPE_AUDIO
                                  : kind == 2 ? IPreset::STREAM_TYPE_SUBTITLES_TEXT
                                              : IPreset::STREAM_TYPE_SUBTITLES_VIDEO;
        streams.Add(MakeStream(type, i));
        // AddVideoSettings makes the resize node for about one video stream in five but is not
        // given the frame size, so width and height are filled in here. Streams are added in
        // order, which makes i the index of the one just added.
        if (kind == 0 && streams[i].ChildExists(Proc::IFilterResize::CLASS_ID)) {
            Core::Property& resize = streams[i][Proc::IFilterResize::CLASS_ID][Proc::IResize::CLASS_ID];
            resize.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, size.width);
            resize.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, size.height);
        }
    }
    AddTags(tree);
    return tree;
}

Core::Property PresetListGenerator::MakeStream(const std::string& type, unsigned int position) {
    Core::Property stream(type + std::to_string(position));
    stream.SetChildT<std::string>(IPreset::KEY_TYPE_ID, type);
    if (type == IPreset::STREAM_TYPE_VIDEO)
        AddVideoSettings(stream);
    else if (type == IPreset::STREAM_TYPE_AUDIO)
        AddAudioSettings(stream);
    else
        AddSubtitleSettings(stream, type == IPreset::STREAM_TYPE_SUBTITLES_TEXT);
    return stream;
}

void PresetListGenerator::AddVideoSettings(Core::Property& stream) {
    Core::Property& codec = stream.SetChild(IPreset::KEY_FILTER_VIDEO_CODEC);
    codec.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, PickFrom(kVideoCodecs));
    const std::string mode = PickFrom(kBitrateModes);
    codec.SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, mode);
    // Pick(200) gives 0 to 199, so quality runs from 18.0 to 37.9 in tenths; 70 gives 25.0, still
    // stored as a double. A cbr bitrate is a whole number of millions from 1 to 40, and "auto"
    // gets neither setting.
    if (mode == "crf" || mode == "vbr")
        codec.SetChildT<double>("quality", 18.0 + Pick(200) / 10.0);
    else if (mode == "cbr")
        codec.SetChildT<long long>("bitrate", 1000000LL * (1 + Pick(40)));
    if (Chance(20))
        codec.SetChildT<std::string>(IFormatCodec::TAG_MULTIPASS_ENCODING,
                                     Chance(50) ? IFormatCodec::TAG_ONE_PASS_MODE : "twoPass");
    if (Chance(25))
        stream.SetChild(Proc::SettingsFilterFrameRate::CLASS_ID)
            .SetChildT<Ratio>(IFormatCodecVideo::TAG_FPS, kFrameRates[Pick(std::size(kFrameRates))]);
    if (Chance(20)) {
        Core::Property& resize = stream.SetChild(Proc::IFilterResize::CLASS_ID).SetChild(Proc::IResize::CLASS_ID);
        resize.SetChildT<std::string>(Proc::IResize::FRAME_SIZE_MODE,
                                      Chance(30) ? Proc::IResize::FRAME_SIZE_ORIGINAL : "custom");
        resize.SetChildT<std::string>(Proc::IResize::MODE, Chance(50) ? Proc::IResize::MODE_UP_TO : "exact");
    }
}

void PresetListGenerator::AddAudioSettings(Core::Property& stream) {
    Core::Property& codec = stream.SetChild(IPreset::KEY_FILTER_AUDIO_CODEC);
    codec.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, PickFrom(kAudioCodecs));
    if (Chance(30))
        codec.SetChildT<long long>("bitrate", 32000LL * (2 + Pick(9)));
    if (Chance(10))
        codec.SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
    if (Chance(10)) {
        Core::Property& resample = codec.SetChild(Proc::IFilterResample::CLASS_ID).SetChild(Proc::IResample::CLASS_ID);
        resample.SetChildT<long long>(IFormatCodecAudio::TAG_SAMPLE_RATE, kSampleRates[Pick(std::size(kSampleRates))]);
        resample.SetChildT<std::string>(IFormatCodecAudio::TAG_LAYOUT, PickFrom(kLayouts));
    }
}

void PresetListGenerator::AddSubtitleSettings(Core::Property& stream, bool text) {
    Core::Property& codec = stream.SetChild("subtitlesCodec");
    codec.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID,
                                 text ? PickFrom(kTextSubtitleCodecs) : PickFrom(kVideoSubtitleCodecs));
    if (Chance(30))
        codec.SetChildT<std::string>("language", PickFrom(kLanguages));
    if (Chance(15))
        codec.SetChildT<bool>("forced", true);
}

void PresetListGenerator::AddTags(Core::Property& tree) {
    Core::Property& tags = tree.SetChild("tags");
    // One to three draws; drawing "hd", "web", "hd" leaves two tags.
    const std::uint32_t count = 1 + Pick(3);
    for (std::uint32_t i = 0; i < count; ++i)
        tags.SetChild(PickFrom(kTags)); // a repeated tag stays one child
}

// A second call on the same generator goes on with the engine and the numbering where the first
// stopped, so a repeatable list needs a new generator, as Presets uses.
PresetList PresetListGenerator::MakePresets(std::size_t count) {
    PresetList presets;
    presets.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        presets.push_back(Conf::Preset::Create(MakePresetTree()));
    return presets;
}

const PresetList& PresetListGenerator::Presets(std::size_t count) {
    // A map keeps its elements in place when others are added, so a returned reference stays valid
    // while further counts are asked for. The list is const but its presets are shared by all
    // callers: one that changes a preset must clone it first.
    static std::map<std::size_t, PresetList> made;
    auto found = made.find(count);
    if (found == made.end())
        found = made.emplace(count, PresetListGenerator().MakePresets(count)).first;
    return found->second;
}

const std::string& PresetListGenerator::ListText(std::size_t count) {
    static std::map<std::size_t, std::string> made;
    auto found = made.find(count);
    if (found == made.end()) {
        const auto output = Core::DataOutputString::Create();
        Conf::PresetSerializerJson::Create()->Save(output, Presets(count));
        found = made.emplace(count, output->GetText()).first;
    }
    return found->second;
}

// The first call for a count may also have to make the presets and the saved text, so the load
// benchmarks take the text before their timed loop starts.
const std::string& PresetListGenerator::CompactText(std::size_t count) {
    static std::map<std::size_t, std::string> made;
    auto found = made.find(count);
    if (found == made.end())
        found = made.emplace(count, Compact(ListText(count))).first;
    return found->second;
}

// RapidJSON writes an integral double as "25.0", so each double loads back as one.
std::string PresetListGenerator::Compact(const std::string& text) {
    // Parsing and writing again drops the white space outside strings and keeps the order of
    // members. EveryOtherIdRenamed depends on both, as it looks for objects that open with "id"
    // directly after the brace.
    rapidjson::Document document;
    document.Parse(text.c_str());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace Bench
} // namespace Quorin
