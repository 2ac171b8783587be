/*
 * Checks saving, loading and comparing preset list files on a real directory. Each test gets a
 * fresh temporary folder and two presets from the fixture, and takes the serializer's own output
 * as the expected bytes. Failures matter as much as successes here: a save that throws must leave
 * the old file and no extra entry, and a refused load must still fill the report.
 */
#include "Conf/Presets/PresetFiles.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "Core/Exceptions.h"
#include "PresetFixtures.h"
#include "host/DataOutputString.h"
#include "host/DataStreamException.h"

namespace fs = std::filesystem;
using Quorin::Conf::LoadPresetFile;
using Quorin::Conf::Preset;
using Quorin::Conf::PresetLoadReport;
using Quorin::Conf::SavePresetFile;
using Quorin::Core::DataStreamException;
using Quorin::Core::JsonException;

namespace {

using Presets = std::vector<boost::intrusive_ptr<Quorin::Conf::IPreset>>;
using ConstPresets = std::vector<boost::intrusive_ptr<const Quorin::Conf::IPreset>>;

class PresetFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorin-files-XXXXXX").string();
        // ASSERT stops the setup at once when no folder could be made, so `dir` is never set from
        // an unfilled pattern.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        presets = {Preset::Create(QuorinTest::PresetTree("a", "First")),
                   Preset::Create(QuorinTest::PresetTree("b", "Second", "mp4"))};
        presets[1]->AddTag("web");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode on both sides keeps line ends untranslated, which the byte comparisons depend
    // on.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read right after.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // What the serializer writes for `list`.
    static std::string SavedText(const Presets& list) {
        const auto output = Quorin::Core::DataOutputString::Create();
        Quorin::Conf::PresetSerializerJson::Create()->Save(output, list);
        return output->GetText();
    }
    // Counts direct entries only; the tests use it to notice a file left behind by a save.
    std::size_t EntriesInDir() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }

    fs::path dir;
    Presets presets;
};

} // namespace

TEST_F(PresetFilesTest, SaveWritesWhatTheSerializerWritesAndLoadReadsItBack) {
    const fs::path file = dir / "presets.json";
    // The file exists beforehand with other content, so the save has to replace it and not merely
    // create it.
    Write(file, "old");
    SavePresetFile(file.string(), presets);
    EXPECT_EQ(Read(file), SavedText(presets));
    EXPECT_EQ(EntriesInDir(), 1u) << "no temporary file is left beside the list";

    const Presets loaded = LoadPresetFile(file.string());
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->GetId(), "a");
    EXPECT_EQ(loaded[1]->GetName(), "Second");
    EXPECT_TRUE(loaded[1]->HasTag("web"));
    // A count of 1 means that the returned list is the sole owner and the loader kept no
    // reference.
    EXPECT_EQ(loaded[0]->GetRefCount(), 1);

    const fs::path constFile = dir / "const.json";
    // Pointers to const presets are accepted too and must give the same bytes.
    SavePresetFile(constFile.string(), ConstPresets(presets.begin(), presets.end()));
    EXPECT_EQ(Read(constFile), Read(file));
}

TEST_F(PresetFilesTest, AFailedSaveLeavesTheFileAsItWas) {
    const fs::path file = dir / "presets.json";
    Write(file, "the old list");
    // A double without a JSON form, in the second preset: the save raises
    // after the first preset could have been written.
    presets[1]->AddStream([] {
        // NaN has no JSON number, so writing this stream throws.
        QuorinTest::Property stream = QuorinTest::Stream("s", "audio");
        stream.SetChildT<double>("broken", std::nan(""));
        return stream;
    }());
    EXPECT_THROW(SavePresetFile(file.string(), presets), Quorin::Core::MethodIsNotApplicable);
    EXPECT_EQ(Read(file), "the old list");
    EXPECT_EQ(EntriesInDir(), 1u);

    // The folder is not created on demand: a missing one is a stream error, a different type from
    // the one a preset that cannot be written raises.
    EXPECT_THROW(SavePresetFile((dir / "missing" / "presets.json").string(), presets), DataStreamException);
}

TEST_F(PresetFilesTest, IsSavedTextHoldsForTheSavedBytesAlone) {
    const std::string saved = SavedText(presets);
    std::string changed = saved;
    // Changes one byte and keeps the length: a space becomes a tab and anything else a space, so
    // the result differs whatever stood there. A comparison of sizes alone would miss it.
    changed[saved.size() / 2] = changed[saved.size() / 2] == ' ' ? '\t' : ' ';
    const struct {
        const char* what;
        std::string text;
        bool same;
    } cases[] = {
        {"the saved text", saved, true},
        {"a byte in the middle changed", changed, false},
        {"the last byte missing", saved.substr(0, saved.size() - 1), false},
        {"a byte more at the end", saved + "\n", false},
        {"no text", "", false},
    };
    // Equality is exact in both directions, so a lost last byte and one added newline both count
    // as different.
    for (const auto& c : cases)
        EXPECT_EQ(Quorin::Conf::IsSavedText(c.text, presets), c.same) << c.what;
    // An empty list still has a saved text of its own, and that text has to match.
    EXPECT_TRUE(Quorin::Conf::IsSavedText(SavedText({}), {})) << "a list of no presets";

    presets[1]->AddStream([] {
        QuorinTest::Property stream = QuorinTest::Stream("s", "audio");
        stream.SetChildT<double>("broken", std::nan(""));
        return stream;
    }());
    EXPECT_THROW(Quorin::Conf::IsSavedText(saved, presets), Quorin::Core::MethodIsNotApplicable)
        << "what the save raises for a preset, the check raises";
}

TEST_F(PresetFilesTest, LoadWithAReportTellsWhatWasSkippedOrRefused) {
    const fs::path file = dir / "presets.json";
    // The second element has neither name nor container, so it is skipped while the list itself
    // still loads.
    Write(file, R"({"schemaVersion": 0, "presets": [{"id": "a", "name": "n", "container": {}}, {"id": "b"}]})");
    PresetLoadReport report;
    report.refused = true; // left from another load: cleared first
    const Presets loaded = LoadPresetFile(file.string(), report);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->GetId(), "a");
    EXPECT_FALSE(report.refused);
    ASSERT_EQ(report.skipped.size(), 1u);
    // The id is reported even though the element did not become a preset.
    EXPECT_EQ(report.skipped[0].id, "b");

    Write(file, "[]");
    // The report is an output argument, so what it learned about the refusal stays readable after
    // the exception.
    EXPECT_THROW(LoadPresetFile(file.string(), report), JsonException);
    EXPECT_TRUE(report.refused);
    EXPECT_EQ(report.frameError, "Root is not an object");
    // The overload without a report refuses the same file with the same exception.
    EXPECT_THROW(LoadPresetFile(file.string()), JsonException);

    // Here no text can be read at all, which is a stream error and not a refusal. The report still
    // says refused from the load above, so this also checks that it is reset when the file cannot
    // be opened.
    EXPECT_THROW(LoadPresetFile((dir / "absent.json").string(), report), DataStreamException);
    EXPECT_FALSE(report.refused) << "the refusal of the load before is not this failure's";
    EXPECT_THROW(LoadPresetFile(dir.string()), DataStreamException) << "a folder is no preset list";
}
