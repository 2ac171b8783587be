/*
 * Checks that the JSON preset serializer writes exact text, that its output loads back as the same
 * presets, and that it refuses what it cannot write before a byte goes out. Many tests build
 * property trees, turn them into presets and pass them through the Save and Load helpers, which
 * make a new serializer for each call and work on strings in memory. Others hand the serializer an
 * output that records the size of each write and can throw, to see when bytes leave. Number text
 * is held against the C library's printf and strtod. Two tests change process-wide state, the C
 * locale and SCHEMA_VERSION, and restore it before comparing the text.
 */
#include "Conf/Presets/PresetSerializerJson.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetDoubleText.h"
#include "Core/JsonQuorinStreamOut.h"
#include "PresetFixtures.h"
#include "TestSupport.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"
#include "host/FileDataOutput.h"
#include "host/RefCounted.h"

using namespace Quorin;
using Conf::IPreset;
using Conf::PresetSerializerJson;
using Core::DataOutputString;
using Core::Property;
using Presets = std::vector<boost::intrusive_ptr<IPreset>>;
using ConstPresets = std::vector<boost::intrusive_ptr<const IPreset>>;
using QuorinTest::PresetTree;
using QuorinTest::Stream;

namespace {

// The lines take 2, 24, 18 and 1 bytes with their line breaks, 45 in all; no line break follows
// the last brace.
const char kEmptyDocument[] = "{\n    \"schemaVersion\": 0,\n    \"presets\": []\n}";

// A new serializer and output for each call mean that whatever one save leaves behind for the next
// can only live in the presets or in static state.
std::string Save(const Presets& presets) {
    const auto output = DataOutputString::Create();
    PresetSerializerJson::Create()->Save(output, presets);
    return output->GetText();
}

// The input gets the address of the caller's string. In Load(Save(...)) that string is a
// temporary, which lives until the whole expression ends, so it outlasts the load.
Presets Load(const std::string& text) {
    Presets presets;
    PresetSerializerJson::Create()->Load(Core::DataInputString::Create(&text), presets);
    return presets;
}

// The text a save gives one double.
std::string SavedDouble(double value) {
    Property tree = PresetTree();
    tree.SetChildT<double>("x", value);
    const std::string text = Save({Conf::Preset::Create(tree)});
    // The 5 is the length of the searched text: quote, x, quote, colon, space. The number starts
    // right behind it.
    const auto start = text.find("\"x\": ") + 5;
    // Stopping at a comma or a line break finds the end of the number whether or not another
    // member follows it.
    return text.substr(start, text.find_first_of(",\n", start) - start);
}

// What "%#g" writes in the C locale: six significant digits, point kept.
std::string AlternateG(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%#g", value);
    return text;
}

// Binary mode keeps line breaks as stored. A file that cannot be opened gives an empty string, so
// the comparison in the caller fails instead of an exception being thrown here.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two presets that hold every kind of node, awkward strings and doubles.
Presets SamplePresets() {
    // The saved_presets.json comparison depends on each name, value and order used below, so a
    // change here needs the same change in that file.
    Property tree = PresetTree("builtin_mkv", "Matroska \"HD\"");
    tree.SetChildT<std::string>(IPreset::KEY_BASE_ID, "base/id");
    Property video = Stream("video", IPreset::STREAM_TYPE_VIDEO);
    Property& codec = video.SetChild(IPreset::KEY_FILTER_VIDEO_CODEC);
    codec.SetChildT<std::string>(Conf::IFormatCodec::TAG_CODEC_ID, "h264");
    codec.SetChildT<long long>("bitrate", 8000000);
    codec.SetChildT<long long>("offset", -1);
    codec.SetChildT<long long>("huge", std::numeric_limits<long long>::max());
    codec.SetChildT<bool>("cabac", true);
    codec.SetChildT<bool>("interlaced", false);
    video.SetChild("filterFrameRate").SetChildT<boost::rational<long long>>("fps", {30000, 1001});
    video.SetChild("noSettings");
    Property audio = Stream("audio", IPreset::STREAM_TYPE_AUDIO);
    Property& numbers = audio.SetChild("numbers");
    // Some values lose digits when saved: 1234567.0 becomes 1.23457e+06, and 99999.96 rounds up to
    // 100000.0. The round-trip test allows for that by rounding its expected numbers first.
    const std::pair<const char*, double> doubles[] = {
        {"one", 1.0},           {"tenth", 0.1},          {"fps", 29.97},
        {"million", 1234567.0}, {"sixDigits", 100000.0}, {"below", 99999.96},
        {"small", 0.0001},      {"smaller", 0.00001},    {"negative", -2.5},
        {"zero", 0.0},          {"large", 1e300},        {"roundsUp", 999999.5},
    };
    for (const auto& [name, value] : doubles)
        numbers.SetChildT<double>(name, value);
    Property& texts = audio.SetChild("texts");
    texts.SetChildT<std::string>("escapes", "q\" b\\ \b\t\n\f\r \x01\x1F\x7F /");
    texts.SetChildT<std::string>("utf8", "\xC3\xA9\xE2\x82\xAC");
    // The explicit length 3 keeps the byte after the zero; built from the literal alone, the
    // string would end at "a".
    texts.SetChildT<std::string>("zero", std::string("a\0b", 3));
    texts.SetChildT<std::string>("", "empty name");
    const auto first = Conf::Preset::Create(tree);
    first->AddStream(video);
    first->AddStream(audio);
    first->AddTag("video");
    first->AddTag("Über");
    const auto second = Conf::Preset::Create(PresetTree("builtin_flac", "FLAC", "flac"));
    return {first, second};
}

// An output that raises on its Nth write.
class FailingOutput : public RefCounted<Core::IDataOutput> {
public:
    // The count starts at one, so a failAt of 0 never matches: the output then only records, and
    // an empty sizes list proves that nothing was written.
    explicit FailingOutput(int failAt) : m_failAt(failAt) {}
    std::uint64_t Write(const void*, std::uint64_t size) override {
        // The size is stored before the throw, so the failing write is counted too: with failAt
        // 10, sizes ends up with ten entries.
        sizes.push_back(size);
        if (static_cast<int>(sizes.size()) == m_failAt)
            throw std::runtime_error("disk full");
        return size;
    }
    std::vector<std::uint64_t> sizes;

private:
    int m_failAt;
};

// A preset whose container holds a chain of `levels` nodes named "a".
boost::intrusive_ptr<IPreset> ChainPreset(int levels) {
    Property tree = PresetTree();
    Property* node = &tree[Conf::IFormatFile::TAG_CONTAINER];
    // Each step goes down into the node just added, so 2 levels give container, a, a, with the
    // leaf inside the last one. With 0 levels the leaf sits directly in the container.
    for (int i = 0; i < levels; ++i)
        node = &node->SetChild("a");
    node->SetChildT<std::string>("leaf", "values add no level");
    return Conf::Preset::Create(tree);
}

// The slot of a virtual member function in its class's table, read from the
// Itanium C++ ABI form of a pointer to member: 1 + the slot's byte offset.
template <class F>
std::ptrdiff_t SlotOf(F function) {
    struct Representation {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } representation;
    // The memcpy below copies both words, so a compiler whose member pointers have another size
    // must stop here.
    static_assert(sizeof function == sizeof representation, "not the Itanium ABI form");
    std::memcpy(&representation, &function, sizeof representation);
    // With 8-byte pointers, a stored 17 gives (17 - 1) / 8 = slot 2.
    return static_cast<std::ptrdiff_t>((representation.pointer - 1) / sizeof(void*));
}

} // namespace

TEST(PresetSerializerSave, AnEmptyListIsExactlyThe45ByteDocument) {
    const std::string text = Save({});
    EXPECT_EQ(text.size(), 45u);
    EXPECT_EQ(text, kEmptyDocument);
}

TEST(PresetSerializerSave, WritesTheExpectedTextByteForByte) {
    EXPECT_EQ(Save(SamplePresets()), ReadFile(QUORIN_TEST_DATA_DIR "/saved_presets.json"));
}

TEST(PresetSerializerSave, BothOverloadsWriteTheSameAndRepeatsAreWrittenTwice) {
    const Presets presets = SamplePresets();
    const auto output = DataOutputString::Create();
    // Holds the same preset objects through pointers to const, not copies, so a difference in text
    // can only come from the overload.
    const ConstPresets constPresets(presets.begin(), presets.end());
    PresetSerializerJson::Create()->Save(output, constPresets);
    EXPECT_EQ(output->GetText(), Save(presets));

    // The same pointer twice: the save must not drop the repeat, and the load makes two presets
    // with equal trees.
    const Presets twice = {presets[1], presets[1]};
    const Presets loaded = Load(Save(twice));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->GetPropertyTree(), loaded[1]->GetPropertyTree());
}

TEST(PresetSerializerSave, LoadOfSaveGivesTheSamePresetsAndTheSameBytesAgain) {
    const Presets presets = SamplePresets();
    const std::string text = Save(presets);
    const Presets loaded = Load(text);
    ASSERT_EQ(loaded.size(), presets.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        // Held locally so that the numbers of the expected tree can be replaced by what six digits
        // leave of them: 1234567.0 becomes 1234570. That AlternateG may give "100000." or "1.e+06"
        // does no harm, since strtod reads both.
        Property expected = presets[i]->GetPropertyTree();
        Property actual = loaded[i]->GetPropertyTree();
        // Doubles come back with the six digits written; compare the rest exactly.
        if (i == 0)
            for (Property& number :
                 expected[Conf::IFormatFile::TAG_CONTAINER][IPreset::KEY_STREAMS]["audio"]["numbers"])
                number = std::strtod(AlternateG(number.GetDouble()).c_str(), nullptr);
        EXPECT_EQ(actual, expected) << "preset " << i;
    }
    // Rounding happens once: the loaded numbers already have six digits, so a second save must
    // give the same bytes.
    EXPECT_EQ(Save(loaded), text);
}

TEST(PresetSerializerSave, CopiesOfOneStreamSurviveASaveAndLoadInOrder) {
    const auto preset = Conf::Preset::Create(PresetTree());
    Property stream = Stream("stream", IPreset::STREAM_TYPE_AUDIO);
    // The same node is added three times with only the codec ID changed, so a lost, merged or
    // reordered copy shows when the streams are compared by index.
    for (const char* codec : {"aac", "opus", "flac"}) {
        stream.SetChildT<std::string>(Conf::IFormatCodec::TAG_CODEC_ID, codec);
        preset->AddStream(stream);
    }
    const Presets loaded = Load(Save({preset}));
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_EQ(loaded[0]->GetStreamCount(), 3u);
    for (Conf::Index i = 0; i < 3; ++i)
        EXPECT_EQ(loaded[0]->GetStream(i), preset->GetStream(i));
}

// A refused preset stays refused: its failed check marks nothing.
TEST(PresetSerializerSave, AConversionFailureWritesNothing) {
    Property tree = PresetTree();
    // JSON has no form for NaN, so the conversion of this tree has to fail.
    tree.SetChildT<double>("broken", std::nan(""));
    // The sound preset comes first: a save that wrote each preset as soon as it was converted
    // would have sent bytes before it met the broken one.
    const Presets presets = {Conf::Preset::Create(PresetTree()), Conf::Preset::Create(tree)};
    // Both rounds use the same preset objects. If the first refusal had marked the broken one as
    // checked, the second save would let it through.
    for (int save = 0; save < 2; ++save) {
        const boost::intrusive_ptr<FailingOutput> output(new FailingOutput(0));
        EXPECT_THROW(PresetSerializerJson::Create()->Save(output, presets), Core::MethodIsNotApplicable) << save;
        EXPECT_TRUE(output->sizes.empty()) << save;
    }
}

// A preset read from text, or checked by an earlier save, is written without
// the check; each change of its container or streams brings the check back,
// before the first byte.
TEST(PresetSerializerSave, AChangedPresetIsCheckedAgain) {
    Property broken = QuorinTest::Stream("broken", IPreset::STREAM_TYPE_AUDIO);
    broken.SetChildT<double>("x", std::nan(""));
    Property brokenContainer = PresetTree()[Conf::IFormatFile::TAG_CONTAINER];
    brokenContainer.SetChildT<double>("x", std::numeric_limits<double>::infinity());
    // Each change puts a NaN or an infinity into a preset by a different setter. SetStream
    // replaces index 0, so it needs a preset that already has a stream, as the first sample has.
    const std::pair<const char*, std::function<void(IPreset&)>> changes[] = {
        {"AddStream", [&](IPreset& preset) { preset.AddStream(broken); }},
        {"SetStream", [&](IPreset& preset) { preset.SetStream(0, broken); }},
        {"SetContainer", [&](IPreset& preset) { preset.SetContainer(brokenContainer); }},
        {"SetFormat", [&](IPreset& preset) { preset.SetFormat(brokenContainer); }},
    };
    // Each origin returns presets that have already passed or may skip the check, so a refusal
    // after the change shows that the change itself brought the check back.
    const std::pair<const char*, std::function<Presets()>> origins[] = {
        {"read from text", [] { return Load(Save(SamplePresets())); }},
        {"saved before",
         [] {
             const Presets presets = SamplePresets();
             Save(presets);
             return presets;
         }},
        {"written as an element before",
         [] {
             const Presets presets = SamplePresets();
             // The returned text is dropped; the call is made for what it leaves behind in the
             // preset.
             PresetSerializerJson::ElementText(*presets[0], "", "\n");
             return presets;
         }},
    };
    for (const auto& [origin, make] : origins) {
        for (const auto& [name, change] : changes) {
            // Made anew for each pair of origin and change, 3 times 4 in all, because the change
            // spoils the preset for the next round.
            const Presets presets = make();
            ASSERT_EQ(presets.size(), 2u);
            change(*presets[0]);
            const boost::intrusive_ptr<FailingOutput> output(new FailingOutput(0));
            EXPECT_THROW(PresetSerializerJson::Create()->Save(output, presets), Core::MethodIsNotApplicable)
                << origin << ", " << name;
            EXPECT_TRUE(output->sizes.empty()) << origin << ", " << name;
        }
    }
}

// A host's document may hold what text cannot: its presets are checked.
TEST(PresetSerializerSave, APresetFromAHostDocumentIsChecked) {
    rapidjson::Document document;
    document.Parse(R"({"presets": [{"id": "a", "name": "A", "container": {"x": 1}}]})");
    // Text cannot spell an infinity as a plain JSON number, so x is parsed as 1 and overwritten in
    // the parsed document.
    document["presets"][0]["container"]["x"].SetDouble(std::numeric_limits<double>::infinity());
    Presets presets;
    // The cast reaches LoadVersion0, which takes a parsed document rather than an input of text.
    // Loading accepts the infinity; the refusal is expected from the save.
    boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create())->LoadVersion0(document, presets);
    ASSERT_EQ(presets.size(), 1u);
    const boost::intrusive_ptr<FailingOutput> output(new FailingOutput(0));
    EXPECT_THROW(PresetSerializerJson::Create()->Save(output, presets), Core::MethodIsNotApplicable);
    EXPECT_TRUE(output->sizes.empty());
}

TEST(PresetSerializerSave, AWriteErrorStopsTheSaveAtThatByte) {
    const boost::intrusive_ptr<FailingOutput> output(new FailingOutput(10));
    // Presets is spelled out because a bare {} would fit both Save overloads and not compile.
    EXPECT_THROW(PresetSerializerJson::Create()->Save(output, Presets{}), std::runtime_error);
    // Ten entries of 1: the bytes go out one at a time, the tenth write throws, and none follows
    // it although the document has 45 bytes.
    EXPECT_EQ(output->sizes, std::vector<std::uint64_t>(10, 1));
}

// An output that keeps every byte and the size of every write.
class RecordingOutput : public RefCounted<Core::IDataOutput> {
public:
    std::uint64_t Write(const void* data, std::uint64_t size) override {
        sizes.push_back(size);
        text.append(static_cast<const char*>(data), size);
        return size;
    }
    std::vector<std::uint64_t> sizes;
    std::string text;
};

// The library's outputs take a string's plain characters as runs with room
// made ahead, the file's only up to its buffer: strings shorter and longer
// than a run of room, with the escapes that end runs, give the same text
// through each of them as through one virtual one-byte Write a character.
TEST(PresetSerializerSave, StringsOfEveryLengthGiveTheSameTextThroughEveryOutput) {
    Property tree = PresetTree();
    Property& container = tree[Conf::IFormatFile::TAG_CONTAINER];
    // The lengths lie just below, at and above 16, just below and at 65536, and well beyond both.
    for (const std::size_t length : {1u, 15u, 16u, 17u, 65535u, 65536u, 70000u, 300000u}) {
        std::string plain(length, 'p');
        // A byte above 0x7F with no continuation byte after it; it has to pass through unchanged.
        plain[length / 2] = static_cast<char>(0xC3);
        std::string escaped = plain;
        // At length 15 the escapes land at 0, 5 and 14, around the high byte at 7. At length 1 all
        // of them hit index 0 and the last one wins, leaving a single line break.
        escaped[0] = '"';
        escaped[length / 3] = '\\';
        escaped[length - 1] = '\n';
        container.SetChildT<std::string>("plain" + std::to_string(length), plain);
        // The escaped string is the name as well as the value, so names go through the same
        // lengths and escapes.
        container.SetChildT<std::string>(escaped, escaped);
    }
    const Presets presets = {Conf::Preset::Create(tree)};

    const boost::intrusive_ptr<RecordingOutput> recorded(new RecordingOutput());
    PresetSerializerJson::Create()->Save(recorded, presets);
    // As many writes as bytes, each of size 1, shows that this output was never given a longer
    // run.
    EXPECT_EQ(recorded->sizes, std::vector<std::uint64_t>(recorded->text.size(), 1));
    EXPECT_EQ(Load(recorded->text).size(), 1u);

    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts, which are over 1.5
    // million bytes long.
    EXPECT_TRUE(Save(presets) == recorded->text);

    // The process ID keeps test processes that run at the same time from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quorin_save_test_" + std::to_string(::getpid()) + ".json"))
            .string();
    const auto file = Core::FileDataOutput::Create(path);
    PresetSerializerJson::Create()->Save(file, presets);
    // The file is read back only after Commit. The check after it does not leave the test when it
    // fails, so the file is still removed.
    file->Commit();
    EXPECT_TRUE(ReadFile(path) == recorded->text);
    std::filesystem::remove(path);
}

// The writer indents by fours, so Save alone never reaches the tail of the
// stream's PutN: runs of every length, over the inlined and the virtual Write.
TEST(PresetSerializerSave, IndentRunsOfAnyLengthArriveAsOneByteWrites) {
    // 0, 4 and 8 leave no tail, the others leave one or three: 11 is two fours and three over.
    for (const std::size_t count : {0u, 1u, 3u, 4u, 5u, 8u, 11u}) {
        const auto text = DataOutputString::Create();
        Core::JsonQuorinStreamOut<DataOutputString> inlined(text);
        // Called without a namespace so that argument-dependent lookup picks the PutN that belongs
        // to the stream's type.
        PutN(inlined, ' ', count);
        EXPECT_EQ(text->GetText(), std::string(count, ' ')) << count;

        const boost::intrusive_ptr<FailingOutput> recorded(new FailingOutput(0));
        Core::JsonQuorinStreamOut<> virtualWrites(recorded);
        PutN(virtualWrites, ' ', count);
        EXPECT_EQ(recorded->sizes, std::vector<std::uint64_t>(count, 1)) << count;
    }
}

TEST(PresetSerializerSave, DoublesIgnoreTheCLocale) {
    Property tree = PresetTree();
    tree.SetChildT<double>("fps", 29.97);
    const Presets presets = {Conf::Preset::Create(tree)};
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup.sh installs this locale";
    char decimal[8];
    // Proof that the locale really changes printf: without it, the test could pass with a point as
    // decimal sign all along.
    std::snprintf(decimal, sizeof decimal, "%.1f", 0.5);
    const std::string text = Save(presets);
    // Restored before the checks, so that they and later tests run under the earlier locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_STREQ(decimal, "0,5") << "the locale is in force";
    EXPECT_NE(text.find("\"fps\": 29.9700"), std::string::npos) << text;
}

TEST(PresetSerializerSave, DoublesAreWrittenAsAlternateGeneralFormat) {
    // The exponent after rounding to six digits picks the form: 0.0001 has -4 and stays fixed,
    // 0.00001 has -5 and gets an exponent. 9999995.0 rounds up to the next power of ten, and -0.0
    // keeps its sign.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.00000"},           {0.1, "0.100000"},
        {29.97, "29.9700"},         {1234567.0, "1.23457e+06"},
        {9999995.0, "1.00000e+07"}, {0.0001, "0.000100000"},
        {0.00001, "1.00000e-05"},   {-2.5, "-2.50000"},
        {0.0, "0.00000"},           {-0.0, "-0.00000"},
        {1e300, "1.00000e+300"},    {12345.6, "12345.6"},
        {5e-324, "4.94066e-324"},   {1.7976931348623157e308, "1.79769e+308"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(SavedDouble(value), text) << value;
        EXPECT_EQ(AlternateG(value), text) << "the C library agrees on " << value;
    }
    // Rounding up into a seventh digit keeps all six digits; glibc's "%#g"
    // writes "1.e+06" here, dropping the zeros the format promises.
    EXPECT_EQ(SavedDouble(999999.5), "1.00000e+06");
}

TEST(PresetSerializerSave, TheLargestDoublesStayReadable) {
    for (double value : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
        Property tree = PresetTree();
        tree.SetChildT<double>("x", value);
        const Presets loaded = Load(Save({Conf::Preset::Create(tree)}));
        ASSERT_EQ(loaded.size(), 1u) << value;
        // The largest double, 1.7976931348623157e308, rounds down to six digits. Rounded up,
        // 1.79770e+308 would be out of range and could not be read as a finite number.
        EXPECT_EQ(loaded[0]->GetPropertyTree()["x"].GetDouble(), value > 0 ? 1.79769e308 : -1.79769e308);
    }
}

// Each double as saved loads back as the double its text names (C's strtod
// reads it correctly rounded), and a second save writes the same text.
TEST(PresetSerializerSave, EveryDoubleSavedLoadsBackExactly) {
    constexpr int kCount = 40000;
    // The fixed seed gives the same bit patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(20261225);
    Property tree = PresetTree();
    Property& numbers = tree.SetChild("numbers");
    for (int i = 0; i < kCount; ++i) {
        double value = 0;
        // Random bits spread the values over the whole exponent range. Patterns that mean NaN or
        // infinity are drawn again, since the save would refuse them.
        do {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        numbers.SetChildT<double>("d" + std::to_string(i), value);
    }
    const std::string saved = Save({Conf::Preset::Create(tree)});
    const Presets loaded = Load(saved);
    ASSERT_EQ(loaded.size(), 1u);
    const Property read = loaded[0]->GetPropertyTree()["numbers"];
    int compared = 0;
    // Walks the saved text from one name beginning with d to the next, so each number is compared
    // with its own written text.
    for (std::size_t at = saved.find("\"d"); at != std::string::npos; at = saved.find("\"d", at + 1), ++compared) {
        const std::size_t colon = saved.find("\": ", at);
        // With the opening quote of "d7" at 100, colon is 103, the closing quote: the name is the
        // 2 characters from 101, and the number starts at 106.
        const std::string name = saved.substr(at + 1, colon - at - 1);
        const std::string text = saved.substr(colon + 3, saved.find_first_of(",\n", colon) - colon - 3);
        const double expected = std::strtod(text.c_str(), nullptr);
        const double got = read[name].GetDouble();
        // Compared as bits because == takes 0.0 and -0.0 for equal.
        ASSERT_EQ(QuorinTest::BitsOf(got), QuorinTest::BitsOf(expected)) << text << " read as " << std::hexfloat << got;
    }
    // Shows that the search found each number once and no other string that begins with d.
    EXPECT_EQ(compared, kCount);
    EXPECT_EQ(Save({loaded[0]}), saved);
}

// "%#g" as the C standard defines it, from the C library's "%e" and "%f":
// the exponent of "%.5e" picks the form (glibc's own "%#g" drops the zeros
// where rounding carries into a new digit: "1.e+06" for 999999.5).
std::string GeneralByDefinition(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5e", value);
    // Taken from the rounded text, not from the value: 999999.5 prints as 1.00000e+06, so its
    // exponent is 6 and the scientific form is returned.
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    if (exponent < -4 || exponent >= 6)
        return text;
    // 5 - exponent decimals make six significant digits: 29.97 has exponent 1 and gets four,
    // giving 29.9700; 0.0001 has -4 and gets nine.
    std::snprintf(text, sizeof text, "%#.*f", 5 - exponent, value);
    std::string fixed = text;
    // At exponent 5 no decimals are left and '#' keeps a bare point: 99999.96 gives "100000.",
    // which becomes "100000.0".
    if (fixed.back() == '.')
        fixed += '0';
    return fixed;
}

// Where the fixed form is picked (exponents -4 to 5 after rounding) and
// around its edges, where rounding moves the exponent.
TEST(PresetSerializerSave, DoublesMatchTheCLibraryAcrossTheFixedRange) {
    std::mt19937_64 random(20270101);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    int compared = 0;
    // Goes three powers of ten past each end of the fixed range, so both changes of form are
    // crossed.
    for (int exponent = -7; exponent <= 8; ++exponent) {
        const double scale = std::pow(10.0, exponent);
        // Values on both sides of the point where the sixth digit carries: 9.9999949 stays at
        // 9.99999, while 9.99999500001 becomes 10.0000 and raises the exponent by one.
        std::vector<double> values = {scale, 9.999995 * scale, 9.9999949 * scale, 9.99999500001 * scale,
                                      1.0000005 * scale};
        for (int i = 0; i < 2000; ++i)
            values.push_back(mantissa(random) * scale);
        for (const double value : values) {
            for (const double signedValue : {value, -value}) {
                char text[Conf::PRESET_DOUBLE_ROOM];
                // The string is bounded by what FormatPresetDouble returns, so the buffer needs no
                // terminating zero.
                const std::string ours(text, Conf::FormatPresetDouble(signedValue, text));
                ASSERT_EQ(ours, GeneralByDefinition(signedValue)) << std::hexfloat << signedValue;
                ++compared;
            }
        }
    }
    // 16 exponents, 5 edge values plus 2000 random ones, and two signs: 64160 comparisons.
    EXPECT_EQ(compared, 16 * 2005 * 2);
}

TEST(PresetSerializerSave, SixIntegerDigitsGetADigitAfterThePoint) {
    // "%#g" would end these in a bare point, which JSON does not allow.
    for (const auto& [value, text] : {std::pair<double, const char*>{100000.0, "100000.0"},
                                      {99999.96, "100000.0"},
                                      {123456.0, "123456.0"},
                                      {-999999.0, "-999999.0"}}) {
        EXPECT_EQ(SavedDouble(value), text) << value;
        EXPECT_EQ(AlternateG(value) + "0", text) << "where \"%#g\" ends with the point";
        Property tree = PresetTree();
        tree.SetChildT<double>("x", value);
        const Presets loaded = Load(Save({Conf::Preset::Create(tree)}));
        ASSERT_EQ(loaded.size(), 1u) << text << " reads back";
        // The added ".0" must also keep the number a double; without a fraction or exponent it
        // would have the form of an integer.
        EXPECT_EQ(loaded[0]->GetPropertyTree()["x"].GetType(), PROPERTY_TYPE_DOUBLE);
        EXPECT_EQ(loaded[0]->GetPropertyTree()["x"].GetDouble(), std::strtod(text, nullptr));
    }
}

TEST(PresetSerializerSave, WhatSaveWritesLoadsBackOrIsRefusedBeforeTheFirstByte) {
    // The root and the container are two levels; the loader reads up to
    // MAX_PRESET_DEPTH levels of objects.
    const int chainAtLimit = PresetSerializerJson::MAX_PRESET_DEPTH - 2;
    for (int levels : {chainAtLimit - 1, chainAtLimit}) {
        const Presets presets = {ChainPreset(levels)};
        const Presets loaded = Load(Save(presets));
        ASSERT_EQ(loaded.size(), 1u) << levels;
        EXPECT_EQ(loaded[0]->GetPropertyTree(), presets[0]->GetPropertyTree()) << levels;
    }
    for (int levels : {chainAtLimit + 1, 5000}) {
        // Again a sound preset goes first, so that an empty sizes list shows the depth of the
        // whole list was checked before writing.
        const Presets presets = {Conf::Preset::Create(PresetTree()), ChainPreset(levels)};
        const boost::intrusive_ptr<FailingOutput> output(new FailingOutput(0));
        // Both overloads have to refuse. One call checks the description in the exception, the
        // other the property name, which is that of a chain node.
        EXPECT_RAISES_RECORD(PresetSerializerJson::Create()->Save(output, presets), Core::MethodIsNotApplicable,
                             DescriptionInfo, "Preset is nested too deeply")
            << levels;
        EXPECT_RAISES_RECORD(PresetSerializerJson::Create()->Save(output, ConstPresets(presets.begin(), presets.end())),
                             Core::MethodIsNotApplicable, Core::PropertyException::PropertyNameInfo, "a")
            << levels;
        EXPECT_TRUE(output->sizes.empty()) << levels;
    }
}

TEST(PresetSerializerSave, KeysAndTagsWithZeroBytesComeBackWhole) {
    Property tree = PresetTree();
    // Cut at its zero byte, this name would collide with the plain "k" below; the tags repeat the
    // trap.
    tree.SetChildT<long long>(std::string("k\0a", 3), 1);
    tree.SetChildT<long long>("k", 2);
    const auto preset = Conf::Preset::Create(tree);
    preset->AddTag(std::string("t\0x", 3));
    preset->AddTag("t");
    const Presets loaded = Load(Save({preset}));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->GetPropertyTree(), preset->GetPropertyTree());
    std::list<std::string> tags;
    EXPECT_EQ(loaded[0]->GetTags(tags), 2);
    // The tag with the zero byte was added first and has to come back first; sorting would put "t"
    // ahead of it.
    EXPECT_EQ(tags, (std::list<std::string>{std::string("t\0x", 3), "t"}));
}

TEST(PresetSerializerSave, WritesTheSchemaVersionThatHoldsAtTheCall) {
    const int previous = PresetSerializerJson::SCHEMA_VERSION;
    // SCHEMA_VERSION is static and shared by the whole process, so it is put back before any
    // check. The last check confirms that a new save follows the restored value.
    PresetSerializerJson::SCHEMA_VERSION = 7;
    const std::string text = Save({});
    PresetSerializerJson::SCHEMA_VERSION = previous;
    EXPECT_EQ(text, "{\n    \"schemaVersion\": 7,\n    \"presets\": []\n}");
    EXPECT_EQ(Save({}), kEmptyDocument);
}

TEST(PresetSerializerSave, InterfaceSlotsAreLoadThenSaveOfChangeableThenOfConstantPresets) {
    using Conf::IPresetSerializer;
    using Output = boost::intrusive_ptr<Core::IDataOutput>;
    // Code compiled against the interface calls these methods by slot number. Reordering them, or
    // adding a virtual method between them, would send such callers to the wrong method without a
    // compile error.
    const auto load = SlotOf(&IPresetSerializer::Load);
    // Save is overloaded, so the cast to an exact signature selects which one's address is taken.
    const auto saveChangeable =
        SlotOf(static_cast<void (IPresetSerializer::*)(Output, const Presets&)>(&IPresetSerializer::Save));
    const auto saveConstant =
        SlotOf(static_cast<void (IPresetSerializer::*)(Output, const ConstPresets&)>(&IPresetSerializer::Save));
    EXPECT_EQ(saveChangeable, load + 1);
    EXPECT_EQ(saveConstant, load + 2);
}
