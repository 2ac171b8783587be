// The files of tests/data/corpus, as this version writes them and as people
// and other programs make them, each with its expected load beside it
// (NAME.expected): every later version must load each the same way and keep
// its untouched elements byte for byte through the document. After a
// deliberate change, QUORIN_WRITE_CORPUS_EXPECTATIONS=1 writes the
// expectations anew, to be read and committed with the change.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetListDocument.h"
#include "Conf/Presets/PresetSerializerJson.h"

namespace fs = std::filesystem;
using namespace Quorin;
using Conf::PresetListDocument;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Place(const Conf::ElementPlace& place) {
    return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

// The load of a text, one line per preset, skip and loss.
std::string Summary(const PresetListDocument& document) {
    const Conf::PresetLoadReport& report = document.Report();
    if (report.refused)
        return "refused: " + DescribeRefusal(report) + " (schemaVersion " +
               (report.schemaVersion ? std::to_string(*report.schemaVersion) : "none") + ")\n";
    std::string text = std::to_string(document.Presets().size()) + " presets\n";
    for (std::size_t i = 0; i < document.Presets().size(); ++i)
        text += "presets[" + std::to_string(document.PositionOf(i)) + "] at " + Place(report.loaded[i]) + ": " +
                Conf::PresetSerializerJson::ElementText(*document.Presets()[i]) + "\n";
    for (const Conf::SkippedPreset& skipped : report.skipped)
        text += "skipped presets[" + std::to_string(skipped.position) + "] at " + Place(skipped.place) + ": " +
                skipped.problem.str() + "\n";
    for (const Conf::ContentLoss& loss : report.losses)
        text += "loss " + loss.path + " at " + Place(loss.place) + ": " + Describe(loss) + "\n";
    return text;
}

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(QUORIN_TEST_DATA_DIR "/corpus"))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(PresetCorpus, EveryFileLoadsAsExpected) {
    const bool write = std::getenv("QUORIN_WRITE_CORPUS_EXPECTATIONS") != nullptr;
    const std::vector<fs::path> files = CorpusFiles();
    ASSERT_GE(files.size(), 10u);
    for (const fs::path& file : files) {
        const std::string summary = Summary(PresetListDocument::FromText(Read(file)));
        fs::path expected = file;
        expected.replace_extension(".expected");
        if (write)
            std::ofstream(expected, std::ios::binary) << summary;
        EXPECT_EQ(summary, Read(expected)) << file.filename();
    }
}

// Each loaded element but the last stays byte for byte when the last is
// written anew and another preset added after it.
TEST(PresetCorpus, UntouchedElementsStayByteForByte) {
    for (const fs::path& file : CorpusFiles()) {
        const std::string text = Read(file);
        PresetListDocument document = PresetListDocument::FromText(text);
        EXPECT_EQ(document.Text(), text) << file.filename();
        const std::size_t count = document.Presets().size();
        if (count == 0)
            continue;
        auto renamed = Conf::Preset::Create(document.Presets()[count - 1]->GetPropertyTree());
        renamed->SetName("Renamed");
        document.Replace(count - 1, *renamed, PresetListDocument::Losses::Accept);
        document.InsertAfter(PresetListDocument::END, *renamed);
        const PresetListDocument edited = PresetListDocument::FromText(document.Text());
        ASSERT_EQ(edited.Presets().size(), count + 1) << file.filename();
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const Conf::ElementPlace& before = document.Report().loaded[i];
            const Conf::ElementPlace& after = edited.Report().loaded[i];
            EXPECT_EQ(document.Text().substr(after.offset, after.end - after.offset),
                      text.substr(before.offset, before.end - before.offset))
                << file.filename() << " presets " << i;
        }
        EXPECT_EQ(edited.Presets()[count - 1]->GetName(), "Renamed") << file.filename();
    }
}
