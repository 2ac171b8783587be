/*
 * Checks that a list of presets can be edited inside its own JSON text. Edits are made on a text
 * held in memory and the whole result is compared with one put together by hand; saving is tried
 * on a real file in a temporary directory. The file tests mostly open a document, perhaps edit it,
 * let something else touch the path, and then save or ask whether the file is unchanged. Two
 * numberings meet here: a preset's index counts the loaded presets, while its position counts the
 * elements of the array, skipped ones included.
 */
#include "Conf/Presets/PresetListDocument.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <thread>

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "Core/Exceptions.h"
#include "host/DataOutputString.h"
#include "host/DataStreamException.h"

namespace fs = std::filesystem;
using namespace Quorin;
using Conf::PresetListDocument;

namespace {

using Losses = PresetListDocument::Losses;
using Locking = PresetListDocument::Locking;

// Builds a second preset from the tree of the first, so the original can be compared or renamed
// again. The edit test renames one preset twice, for the expected text and in the edit, and needs
// the same id both times.
boost::intrusive_ptr<Conf::IPreset> Renamed(const Conf::IPreset& preset, const std::string& name) {
    auto copy = Conf::Preset::Create(preset.GetPropertyTree());
    copy->SetName(name);
    return copy;
}

// Binary mode keeps CRLF line ends as they are, which the byte comparisons need. A file that
// cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the text is written out before the
// next step of a test. An existing file is truncated in place and keeps its inode and mode, unlike
// in ReplaceFile below.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A text as a person or another program leaves it: CRLF line ends, tabs, a
// member of the document before and after the list, a skipped element
// between good ones, members in another order, no final line end.
const std::string kHandMade = "{\"note\": \"kept\",\r\n"
                              "\t\"presets\": [\r\n"
                              "\t\t{\"name\": \"One\", \"id\": \"a\", \"container\": {\"container\": \"mp4\"}},\r\n"
                              "\t\t{\"id\": \"skipped\"},\r\n"
                              "\t\t{\"id\": \"b\", \"name\": \"Two\", \"container\": {}, \"tags\": {\"t\": {}}}\r\n"
                              "\t],\r\n"
                              "\t\"schemaVersion\": 0, \"later\": [1, 2]\r\n"
                              "}";

} // namespace

TEST(PresetListDocument, UntouchedTextComesBackByteForByte) {
    const PresetListDocument document = PresetListDocument::FromText(kHandMade);
    // Of the three elements, the one with nothing but an id is skipped; an empty container is
    // enough for "b" to load.
    ASSERT_EQ(document.Presets().size(), 2u);
    EXPECT_EQ(document.Report().skipped.size(), 1u);
    EXPECT_EQ(document.Text(), kHandMade);
    EXPECT_FALSE(document.IsChanged());
    // Index 1 is the second loaded preset, "b". The skipped element before it still counts in the
    // array, hence position 2.
    EXPECT_EQ(document.PositionOf(1), 2u);
}

// Each edit writes the library's layout at the neighbours' indentation with
// the text's own line end; every other byte stays.
TEST(PresetListDocument, EditsKeepEveryByteTheyDoNotName) {
    // The pointer keeps the preset alive after the temporary document is gone.
    const auto one = PresetListDocument::FromText(kHandMade).Presets()[0];
    // Renaming preset "a" gives it an id that starts with "user_" and records "a" as its baseId.
    // The rest of the id comes from a renamed copy, where substr(5) cuts off the five characters
    // of the prefix. The element starts at its neighbours' two tabs and its members stand four
    // spaces further in.
    const std::string written =
        "{\r\n\t\t    \"name\": \"Renamed\",\r\n\t\t    \"id\": \"user_" + Renamed(*one, "Renamed")->GetId().substr(5) +
        "\",\r\n\t\t    \"container\": {\r\n\t\t        \"container\": \"mp4\"\r\n\t\t    },\r\n"
        "\t\t    \"baseId\": \"a\",\r\n\t\t    \"tags\": {}\r\n\t\t}";
    // The edit is a plain function pointer, so its lambda can capture nothing and gets the preset
    // as an argument.
    struct Case {
        const char* name;
        void (*edit)(PresetListDocument&, const Conf::IPreset&);
        std::string expected;
    };
    // With the tabs and separators put back between them, head, first, skipped, second and tail
    // add up to kHandMade.
    const std::string head = "{\"note\": \"kept\",\r\n\t\"presets\": [\r\n";
    const std::string first = "{\"name\": \"One\", \"id\": \"a\", \"container\": {\"container\": \"mp4\"}}";
    const std::string skipped = "{\"id\": \"skipped\"}";
    const std::string second = "{\"id\": \"b\", \"name\": \"Two\", \"container\": {}, \"tags\": {\"t\": {}}}";
    const std::string tail = "\r\n\t],\r\n\t\"schemaVersion\": 0, \"later\": [1, 2]\r\n}";
    const Case cases[] = {
        {"replace the first",
         [](PresetListDocument& d, const Conf::IPreset& p) { d.Replace(0, *Renamed(p, "Renamed")); },
         head + "\t\t" + written + ",\r\n\t\t" + skipped + ",\r\n\t\t" + second + tail},
        {"insert after the last",
         [](PresetListDocument& d, const Conf::IPreset& p) { d.InsertAfter(1, *Renamed(p, "Renamed")); },
         head + "\t\t" + first + ",\r\n\t\t" + skipped + ",\r\n\t\t" + second + ",\r\n\t\t" + written + tail},
        {"append",
         [](PresetListDocument& d, const Conf::IPreset& p) {
             // The last loaded preset is also the last element here, so END gives the same text as
             // inserting after index 1.
             d.InsertAfter(PresetListDocument::END, *Renamed(p, "Renamed"));
         },
         head + "\t\t" + first + ",\r\n\t\t" + skipped + ",\r\n\t\t" + second + ",\r\n\t\t" + written + tail},
        {"insert after the first",
         [](PresetListDocument& d, const Conf::IPreset& p) { d.InsertAfter(0, *Renamed(p, "Renamed")); },
         head + "\t\t" + first + ",\r\n\t\t" + written + ",\r\n\t\t" + skipped + ",\r\n\t\t" + second + tail},
        {"remove the first", [](PresetListDocument& d, const Conf::IPreset&) { d.Remove(0); },
         head + "\t\t" + skipped + ",\r\n\t\t" + second + tail},
        {"remove the last", [](PresetListDocument& d, const Conf::IPreset&) { d.Remove(1); },
         head + "\t\t" + first + ",\r\n\t\t" + skipped + tail},
        {"remove the skipped", [](PresetListDocument& d, const Conf::IPreset&) { d.RemoveSkipped(); },
         head + "\t\t" + first + ",\r\n\t\t" + second + tail},
        {"remove all",
         [](PresetListDocument& d, const Conf::IPreset&) {
             // Presets go from the back, so that index 0 still names the first one at the last
             // call. The emptied list closes as "[]": starting the tail at its first comma leaves
             // out the line end, the tab and the bracket before it.
             d.RemoveSkipped();
             d.Remove(1);
             d.Remove(0);
         },
         "{\"note\": \"kept\",\r\n\t\"presets\": []" + tail.substr(tail.find(','))},
        {"replace by an equal preset", [](PresetListDocument& d, const Conf::IPreset& p) { d.Replace(0, p); },
         kHandMade},
    };
    for (const Case& row : cases) {
        // A fresh document for each row, so that no edit builds on another.
        PresetListDocument document = PresetListDocument::FromText(kHandMade);
        row.edit(document, *one);
        EXPECT_EQ(document.Text(), row.expected) << row.name;
        // The edited text must also parse again to as many presets as the document says it holds.
        EXPECT_EQ(PresetListDocument::FromText(document.Text()).Presets().size(), document.Presets().size())
            << row.name;
    }
}

TEST(PresetListDocument, NewElementsOfAnEmptyListStandOneLevelIn) {
    PresetListDocument document = PresetListDocument::FromText("{\n  \"schemaVersion\": 0,\n  \"presets\": []\n}\n");
    const auto preset = Renamed(*PresetListDocument::FromText(kHandMade).Presets()[1], "Two");
    document.InsertAfter(PresetListDocument::END, *preset);
    // The member "presets" is indented by two spaces, so its new element goes four further, to
    // six. ElementText gets that indentation for the lines after its first; the first line's own
    // indentation is written ahead of it.
    EXPECT_EQ(document.Text(), "{\n  \"schemaVersion\": 0,\n  \"presets\": [\n      " +
                                   Conf::PresetSerializerJson::ElementText(*preset, "      ") + "\n  ]\n}\n");
    ASSERT_EQ(PresetListDocument::FromText(document.Text()).Presets().size(), 1u);
}

// The list writer and the element writer are one: Save's elements are
// ElementText's at eight spaces.
TEST(PresetListDocument, SaveWritesEachElementAsElementTextDoes) {
    const PresetListDocument document = PresetListDocument::FromText(kHandMade);
    auto output = Core::DataOutputString::Create();
    Conf::PresetSerializerJson::Create()->Save(output, document.Presets());
    const std::string indent(8, ' ');
    // The skipped element and the members "note" and "later" are absent, because Save is given the
    // presets and not the text they came from.
    EXPECT_EQ(output->GetText(), "{\n    \"schemaVersion\": 0,\n    \"presets\": [\n" + indent +
                                     Conf::PresetSerializerJson::ElementText(*document.Presets()[0], indent) + ",\n" +
                                     indent + Conf::PresetSerializerJson::ElementText(*document.Presets()[1], indent) +
                                     "\n    ]\n}");
}

TEST(PresetListDocument, AReplaceThatWouldLoseContentIsRefusedUnlessAccepted) {
    const std::string text = "{\"schemaVersion\": 0, \"presets\": [\n"
                             "{\"id\": \"a\", \"name\": \"n\", \"container\": {\"fps\": 29.97002997}, \"x\": null}]}";
    PresetListDocument document = PresetListDocument::FromText(text);
    const auto renamed = Renamed(*document.Presets()[0], "m");
    ASSERT_EQ(document.LossesOf(0).size(), 2u);
    try {
        document.Replace(0, *renamed);
        ADD_FAILURE() << "no refusal";
    } catch (const Conf::PresetContentLoss& e) {
        const std::string* description = boost::get_error_info<DescriptionInfo>(e);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(*description, "replacing the preset \"a\" (presets[0]) would lose what its element holds and the "
                                "preset does not keep: /presets/0/container/fps (line 2, column 40): a rewrite "
                                "changes 29.97002997 to 29.9700; /presets/0/x (line 2, column 61): a rewrite drops "
                                "it (null).");
    }
    EXPECT_EQ(document.Text(), text);
    // The refused call left the text alone, so the same edit can be repeated with Accept. The
    // element then holds the library's own writing, which has nothing left to lose.
    document.Replace(0, *renamed, Losses::Accept);
    EXPECT_EQ(document.Presets()[0]->GetName(), "m");
    EXPECT_TRUE(document.LossesOf(0).empty());
}

TEST(PresetListDocument, ARefusedTextIsKeptButNotEdited) {
    PresetListDocument document = PresetListDocument::FromText("{\"schemaVersion\": 1, \"presets\": []}");
    EXPECT_TRUE(document.Report().refused);
    EXPECT_EQ(document.Report().schemaVersion, 1);
    EXPECT_TRUE(document.Presets().empty());
    // Raises although the list has nothing to remove: the refused text itself bars the edit.
    EXPECT_THROW(document.RemoveSkipped(), Core::JsonException);
}

// Gives each test a directory of its own with list.json in it, so that links and side files made
// by a test are removed along with it.
class PresetListDocumentFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorin-document-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so pattern holds the real name
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "list.json";
        Write(file, kHandMade);
        ::chmod(file.c_str(), 0640);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir, file;
};

TEST_F(PresetListDocumentFile, SaveReplacesTheFileKeepingItsModeAndWritesNothingUnchanged) {
    PresetListDocument document = PresetListDocument::Open(file.string(), PresetListDocument::Locking::Exclusive);
    struct stat before {};
    ::stat(file.c_str(), &before);
    // Save returns false when there is nothing to write, and the equal inode below shows that the
    // file was not replaced either.
    EXPECT_FALSE(document.Save());
    struct stat untouched {};
    ::stat(file.c_str(), &untouched);
    EXPECT_EQ(untouched.st_ino, before.st_ino);

    document.Remove(0);
    const std::string text = document.Text();
    EXPECT_TRUE(document.Save());
    EXPECT_EQ(Read(file), text);
    struct stat after {};
    ::stat(file.c_str(), &after);
    // A new inode means that another file took over the path, so the mode had to be carried over
    // to it. The mask 07777 strips the file type bits from st_mode.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // After a save, the saved text counts as the opened one.
    EXPECT_EQ(document.OpenedText(), text);
}

TEST_F(PresetListDocumentFile, AFileChangedSinceItWasOpenedIsNotWritten) {
    PresetListDocument document = PresetListDocument::Open(file.string());
    document.Remove(0);
    // Stands for another program writing between the open and the save. One more line feed is
    // enough for a refusal, and that program's text must survive it.
    Write(file, kHandMade + "\n");
    EXPECT_THROW(document.Save(), Conf::PresetFileChanged);
    EXPECT_EQ(Read(file), kHandMade + "\n");
    EXPECT_EQ(fs::directory_iterator(dir)->path(), file); // no temporary file left
}

TEST_F(PresetListDocumentFile, SaveAsAnotherNameOfTheFileIsSave) {
    const fs::path link = dir / "link.json";
    fs::create_symlink(file, link);
    PresetListDocument document = PresetListDocument::Open(file.string());
    document.Remove(0);
    // Without this change SaveAs would have no reason to refuse, and the test could not tell that
    // the link is followed to the opened file.
    Write(file, kHandMade + "\n");
    EXPECT_THROW(document.SaveAs(link.string()), Conf::PresetFileChanged);

    PresetListDocument again = PresetListDocument::Open(file.string());
    again.Remove(0);
    const fs::path other = dir / "other.json";
    // A path that is another file is written without touching the opened one, which keeps its
    // text.
    EXPECT_TRUE(again.SaveAs(other.string()));
    EXPECT_EQ(Read(other), again.Text());
    EXPECT_EQ(Read(file), kHandMade + "\n");
}

namespace {

// What an editor does that takes no lock: a new file renamed over the old one.
void ReplaceFile(const fs::path& file, const std::string& text) {
    // Both names lie in one directory, so the rename replaces the old file in a single step and
    // the path gets another inode.
    Write(file.string() + ".new", text);
    ASSERT_EQ(std::rename((file.string() + ".new").c_str(), file.c_str()), 0);
}

} // namespace

TEST_F(PresetListDocumentFile, AChangeByAnotherProgramSinceTheOpenIsSeen) {
    // As long as the list itself, so that the size alone cannot give the replacement away.
    const std::string same = std::string(kHandMade.size(), ' ');
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"written in place", [&] { std::ofstream(file, std::ios::app) << " "; }},
        {"replaced by a file of the same size", [&] { ReplaceFile(file, same); }},
        {"removed", [&] { fs::remove(file); }},
    };
    for (const Case& c : cases) {
        // Puts the list back for each case, also after a change that left another file at the
        // path.
        Write(file, kHandMade);
        const PresetListDocument document = PresetListDocument::Open(file.string(), Locking::Exclusive);
        EXPECT_NO_THROW(document.RequireUnchanged()) << c.change;
        c.make();
        EXPECT_THROW(document.RequireUnchanged(), Conf::PresetFileChanged) << c.change;
    }
}

// The first holder saves by renaming a new file over the path; the one that
// waited must lock that new file, not the old one it opened.
TEST_F(PresetListDocumentFile, AWaitingOpenLocksTheFileThatReplacedTheOneItWaitedFor) {
    // Held by pointer so that reset can end the document, and its lock with it, while the test
    // goes on.
    auto first = std::make_unique<PresetListDocument>(PresetListDocument::Open(file.string(), Locking::Exclusive));
    first->Remove(0);
    std::atomic<bool> opened{false};
    std::thread second([&] {
        const PresetListDocument document = PresetListDocument::Open(file.string(), Locking::Exclusive);
        opened = true;
        EXPECT_NO_THROW(document.RequireUnchanged());
        // One preset instead of two shows that the second opening read the saved text and not the
        // one it waited on.
        EXPECT_EQ(document.Presets().size(), 1u);
    });
    // Gives the other thread time to reach the lock; had it not been held up there, opened could
    // already be true.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(first->Save());
    first.reset();
    second.join();
    EXPECT_TRUE(opened);
}

TEST_F(PresetListDocumentFile, CountsTheNamesOfTheFile) {
    EXPECT_EQ(PresetListDocument::Open(file.string()).Links(), 1u);
    // A hard link is one more name of the same file, so the count rises to 2. A document made from
    // a text has no file and still counts 1.
    fs::create_hard_link(file, dir / "second.json");
    EXPECT_EQ(PresetListDocument::Open(file.string()).Links(), 2u);
    EXPECT_EQ(PresetListDocument::FromText(kHandMade).Links(), 1u);
    EXPECT_THROW(PresetListDocument::Open((dir / "missing.json").string()), Core::DataStreamException);
}
