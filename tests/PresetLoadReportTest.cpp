/*
 * Checks what a load tells about a JSON text besides the presets: which elements it skipped and
 * why, where each element stands, what content the loaded ones lose, and why a whole document was
 * refused. The tests go mainly through LoadReporting, which fills a preset list and a report from
 * one text. A bad element costs only itself and the load goes on; a fault of the document raises
 * JsonException, and the report then says what was wrong. Lines and columns count from 1, with 0
 * for no place; an element's end offset is one past its last character.
 */
#include "Conf/Presets/PresetLoadReport.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>

#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "TestSupport.h"
#include "host/DataInputString.h"

using namespace Quorin;
using Conf::IPreset;
using Conf::PresetLoadReport;
using Conf::PresetSerializerJson;
using Conf::SkippedPreset;
using Core::JsonException;
using Presets = std::vector<boost::intrusive_ptr<IPreset>>;
using QuorinTest::LogCapture;

namespace {

// Puts the elements on the single line of the document. The frame before them takes 33 characters,
// so the first element starts at column 34, which the case of the too big number below relies on.
std::string Document(const std::string& elements) { return R"({"schemaVersion": 0, "presets": [)" + elements + "]}"; }

// The Load that fills a report is reached through the concrete class, so the result of Create is
// cast. A failed cast raises here instead of leaving a null pointer for the callers to use.
boost::intrusive_ptr<PresetSerializerJson> Serializer() {
    const auto serializer = boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create());
    if (!serializer)
        throw std::logic_error("Create gives no PresetSerializerJson");
    return serializer;
}

// The input is given the address of the text, which the caller's argument keeps alive until Load
// returns.
void LoadReporting(const std::string& text, Presets& presets, PresetLoadReport& report) {
    Serializer()->Load(Core::DataInputString::Create(&text), presets, report);
}

std::vector<std::string> IdsOf(const Presets& presets) {
    std::vector<std::string> ids;
    for (const auto& preset : presets)
        ids.push_back(preset->GetId());
    return ids;
}

// The log, each message without its call stack record, whose frames above
// the library differ from caller to caller.
std::vector<std::pair<google::LogSeverity, std::string>> Lines(const LogCapture& log) {
    // A record of the message starts with its tag in brackets, and the next one starts with a
    // bracket on a new line.
    const std::string stackTag = "[Quorin::TagCallStack*] = ";
    std::vector<std::pair<google::LogSeverity, std::string>> lines;
    for (const auto& entry : log.entries) {
        std::string text = entry.text;
        const auto stack = text.find(stackTag);
        if (stack != std::string::npos) {
            const auto next = text.find("\n[", stack);
            // Cuts from the tag through the line feed before the next record, or to the end if
            // this is the last. In "m\n[Quorin::TagCallStack*] = f\n[E]" stack is 2 and next is
            // 29, so 28 characters go and "m\n[E]" remains.
            text.erase(stack, next == std::string::npos ? std::string::npos : next + 1 - stack);
        }
        lines.emplace_back(entry.severity, text);
    }
    return lines;
}

// Two good elements around bad ones of every kind, at positions 1, 3, 4, 5, 6, 7 and 8.
const std::string kMixed = Document(R"({"id": "first", "name": "n", "container": {}},)"
                                    R"({"id": "noName", "container": {}},)"
                                    R"({"id": "second", "name": "n", "container": {}},)"
                                    R"({"id": "nullContainer", "name": "n", "container": null},)"
                                    R"("a string",)"
                                    R"({"id": 5, "name": "n", "container": {}},)"
                                    R"({"id": "clash", "name": "n", "container": {}, "k": 1, "k": {"a": 1}},)"
                                    R"({"id": "deep", "name": "n", "container": )" +
                                    std::string(300, '[') + std::string(300, ']') +
                                    "},"
                                    R"({"id": "a\u0000b", "name": 1, "container": {}},)"
                                    R"({"id": "last", "name": "n", "container": {}})");

} // namespace

TEST(PresetLoadReport, TheSerializerIsReachedFromCreateByCast) {
    EXPECT_TRUE(boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create()));
}

// Compares two texts for each skipped element. The reason is shared by different faults, such as a
// missing name and an id that is a number; the problem tells them apart. Where the fault has no
// closer wording, as for "clash", both are the same.
TEST(PresetLoadReport, EachSkippedElementComesWithItsPositionIdAndReason) {
    const std::string missing = "Not all required nodes are found in current preset";
    const std::string clash = "Quorin::Core::MethodIsNotApplicable: SetChildT on node \"k\" (type 2)";
    // The empty braces stand for the element's place, which is not compared here. The id with a
    // zero character is built with its length, 3, because the literal alone would end at that
    // character.
    const SkippedPreset expected[] = {
        {1, true, "noName", missing, {}, R"("name" is missing)"},
        {3,
         true,
         "nullContainer",
         "Quorin::Conf::PresetBadStructure: One or more required tags from (containernameid) not found in initial "
         "Property",
         {},
         R"("container" is null)"},
        {4, false, "", missing, {}, R"(a preset must be an object, found text "a string")"},
        {5, false, "", missing, {}, R"("id" must be text, found a number)"},
        {6, true, "clash", clash, {}, clash},
        {7, true, "deep", "Preset is nested too deeply", {}, "the preset is nested deeper than 256 levels"},
        {8, true, std::string("a\0b", 3), missing, {}, R"("name" must be text, found a number)"},
    };
    Presets presets;
    PresetLoadReport report;
    LoadReporting(kMixed, presets, report);
    EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"first", "second", "last"}));
    EXPECT_FALSE(report.refused);
    // Stops the test on a wrong count, since the loop below indexes the report by the expected
    // entries.
    ASSERT_EQ(report.skipped.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(report.skipped[i].position, expected[i].position) << i;
        EXPECT_EQ(report.skipped[i].hasId, expected[i].hasId) << i;
        EXPECT_EQ(report.skipped[i].id, expected[i].id) << i;
        EXPECT_EQ(report.skipped[i].reason, expected[i].reason) << i;
        EXPECT_EQ(report.skipped[i].problem, expected[i].problem) << i;
    }
}

// A text of many bad elements repeats a few problems; entries in a row with
// the same words share one text, so that the report stays small.
TEST(PresetLoadReport, EqualProblemsInARowShareOneText) {
    Presets presets;
    PresetLoadReport report;
    LoadReporting(Document(R"(0, 1, {"id": "x"}, 2)"), presets, report);
    ASSERT_EQ(report.skipped.size(), 4u);
    EXPECT_EQ(report.skipped[0].problem, "a preset must be an object, found a number");
    // Compares addresses, not words: the two neighbours must refer to one string object. The last
    // entry has the same words too, but another problem stands between, so only equality is asked
    // of it.
    EXPECT_EQ(&report.skipped[0].problem.str(), &report.skipped[1].problem.str());
    EXPECT_NE(report.skipped[2].problem, report.skipped[1].problem);
    EXPECT_EQ(report.skipped[3].problem, report.skipped[0].problem);
}

TEST(PresetLoadReport, ThePlainLoadLogsAndLoadsAlike) {
    LogCapture plainLog;
    Presets plain;
    PresetSerializerJson::Create()->Load(Core::DataInputString::Create(&kMixed), plain);
    // Taken before the second load, while plainLog has seen nothing but the first.
    const auto plainLines = Lines(plainLog);

    LogCapture reportingLog;
    Presets reporting;
    PresetLoadReport report;
    LoadReporting(kMixed, reporting, report);
    EXPECT_EQ(IdsOf(reporting), IdsOf(plain));
    EXPECT_EQ(Lines(reportingLog), plainLines);
    // One line announces the load and one follows for each skipped element, 1 + 7 = 8 for kMixed.
    ASSERT_EQ(plainLines.size(), 1 + report.skipped.size());
    EXPECT_EQ(plainLines[0].second, "Loading presetsD");
}

TEST(PresetLoadReport, ARefusedDocumentIsReportedAndStillRaises) {
    struct Case {
        std::string text;
        const char* frameError;
        const char* parserMessage;
        std::size_t line, column;
    };
    const Case cases[] = {
        {"{\n    \"schemaVersion\": 0,\n    \"presets\": [1.]\n}", "Parse error", "Miss fraction part in number.", 3,
         19},
        {"   ", "Parse error", "The document is empty.", 1, 4},
        {"\n :{}", "Parse error", "Invalid value.", 2, 2},
        // An escaped line feed is no line of the text, before the fault or in the string it is in.
        {"{\"a\": \"x\\ny\",\n \"b\": 1.}", "Parse error", "Miss fraction part in number.", 2, 9},
        {"{\"a\": \"x\\ny\\q\"}", "Parse error", "Invalid escape character in string.", 1, 12},
        {"{\"a\" 1}", "Parse error", "Missing a colon after a name of object member.", 1, 6},
        {"{}\r\n{}", "Parse error", "The document root must not be followed by other values.", 2, 1},
        {R"({"schemaVersion": 0, "presets": [1.00000e+310]})", "Parse error", "Number too big to be stored in double.",
         1, 34},
        {"\n  42", "Parse error", "The document root is not an object or an array.", 2, 3},
        {"[]", "Root is not an object", "", 0, 0},
        {"{}", "Unknown schema version", "", 0, 0},
        {R"({"schemaVersion": 0})", "Not all required nodes are found", "", 0, 0},
    };
    for (const Case& c : cases) {
        Presets presets;
        PresetLoadReport report;
        // The raised exception must carry the same words as the report's frameError.
        EXPECT_RAISES_RECORD(LoadReporting(c.text, presets, report), JsonException, JsonException::ParseErrorInfo,
                             c.frameError)
            << c.text;
        EXPECT_TRUE(presets.empty());
        EXPECT_TRUE(report.refused) << c.text;
        EXPECT_EQ(report.frameError, c.frameError) << c.text;
        EXPECT_EQ(report.parserMessage, c.parserMessage) << c.text;
        EXPECT_EQ(report.line, c.line) << c.text;
        EXPECT_EQ(report.column, c.column) << c.text;
    }
}

// Uses one report for several loads in a row. The refused text comes first, so that its error,
// message and line would show up in the next load if they were not cleared.
TEST(PresetLoadReport, EachLoadStartsAFreshReport) {
    Presets presets;
    PresetLoadReport report;
    EXPECT_THROW(LoadReporting("   ", presets, report), JsonException);
    LoadReporting(kMixed, presets, report);
    EXPECT_FALSE(report.refused);
    EXPECT_TRUE(report.frameError.empty());
    EXPECT_TRUE(report.parserMessage.empty());
    EXPECT_EQ(report.line, 0u);
    LoadReporting(Document(""), presets, report);
    EXPECT_TRUE(report.skipped.empty());
    LoadReporting("", presets, report);
    EXPECT_FALSE(report.refused);
}

namespace {

// Elements on several lines, with brackets, quotes and escaped line feeds
// inside strings and nested arrays; loaded ones at 0 and 5.
const std::string kPlacedElements[] = {
    R"({"id": "a", "name": "[not\n]", "container": {"s": "}]\"{"}})",
    "7",
    R"("x]\n")",
    R"({"id": "b", "container": {"l": [[1, [2]], "]"]}})",
    R"([1, [2, "]"]])",
    R"({"id": "c", "name": "n", "container": {}})",
};

// The uneven spacing puts elements on shared lines and at different columns. The argument is added
// right after the last element, so another element must bring its own comma.
std::string PlacedDocument(const std::string& more = "") {
    const auto& e = kPlacedElements;
    return "{\"schemaVersion\": 0,\n \"presets\": [\n  " + e[0] + ",\n  " + e[1] + ",  " + e[2] + ",\n    " + e[3] +
           ",\n  " + e[4] + ", " + e[5] + more + "\n ]\n}";
}

// What a place should be, with element as the index into kPlacedElements, which is also the
// position in the array.
struct ExpectedPlace {
    std::size_t element, line, column;
};
const ExpectedPlace kLoadedPlaces[] = {{0, 3, 3}, {5, 6, 18}};
const ExpectedPlace kSkippedPlaces[] = {{1, 4, 3}, {2, 4, 7}, {3, 5, 5}, {4, 6, 3}};

void ExpectPlace(const std::string& text, const Conf::ElementPlace& place, const ExpectedPlace& expected) {
    const std::string& element = kPlacedElements[expected.element];
    // Both offsets are unsigned, so a start past the end would wrap to a huge length in the substr
    // below.
    ASSERT_LE(place.offset, place.end) << expected.element;
    EXPECT_EQ(text.substr(place.offset, place.end - place.offset), element) << expected.element;
    EXPECT_EQ(place.line, expected.line) << expected.element;
    EXPECT_EQ(place.column, expected.column) << expected.element;
}

void ExpectPlaces(const std::string& text, const PresetLoadReport& report) {
    ASSERT_EQ(report.loaded.size(), std::size(kLoadedPlaces));
    for (std::size_t i = 0; i < std::size(kLoadedPlaces); ++i)
        ExpectPlace(text, report.loaded[i], kLoadedPlaces[i]);
    // At least, not exactly: the deeply nested document adds one skipped element after these.
    ASSERT_GE(report.skipped.size(), std::size(kSkippedPlaces));
    for (std::size_t i = 0; i < std::size(kSkippedPlaces); ++i) {
        EXPECT_EQ(report.skipped[i].position, kSkippedPlaces[i].element);
        ExpectPlace(text, report.skipped[i].place, kSkippedPlaces[i]);
    }
    const Conf::ElementPlace& array = report.presetsArray;
    EXPECT_EQ(text[array.offset], '[');
    // After the list only a line feed and the closing brace follow, so the last bracket of the
    // text is the one that closes the list.
    EXPECT_EQ(array.end, text.rfind(']') + 1);
    EXPECT_EQ(array.line, 2u);
    EXPECT_EQ(array.column, 13u);
}

} // namespace

TEST(PresetLoadReport, EachElementComesWithItsPlaceInTheText) {
    const std::string text = PlacedDocument();
    Presets presets;
    PresetLoadReport report;
    LoadReporting(text, presets, report);
    EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"a", "c"}));
    // Exact here, because ExpectPlaces accepts more skipped elements than it knows.
    EXPECT_EQ(report.skipped.size(), std::size(kSkippedPlaces));
    ExpectPlaces(text, report);
}

// Every depth of nesting up to past the limit of an element: the tree is
// read whole, the places after it hold, and a fault at the deepest point is
// reported where it stands, whichever way the parser reached it.
TEST(PresetLoadReport, EveryDepthOfNestingIsReadAndRefusedWhereItStands) {
    const int limit = PresetSerializerJson::MAX_PRESET_DEPTH;
    const std::string after = R"({"id": "after", "name": "n", "container": {}})";
    // Runs past the limit on purpose. With the element itself as the first level, the last depth
    // that loads is limit - 1, while limit and limit + 1 are skipped.
    for (int depth = 1; depth <= limit + 1; ++depth) {
        std::string objects;
        for (int i = 0; i < depth; ++i)
            objects += R"({"n": )";
        const std::string arrays(static_cast<std::size_t>(depth), '[');
        const auto text = [&](const std::string& opened, const std::string& inner, char close) {
            return Document(R"({"id": "deep", "name": "n", "container": {}, "d": )" + opened + "\n" + inner +
                            std::string(static_cast<std::size_t>(depth), close) + "}, " + after);
        };
        for (const std::string& opened : {objects, arrays}) {
            const char close = opened == objects ? '}' : ']';
            const std::string fine = text(opened, "1", close);
            Presets presets;
            PresetLoadReport report;
            LoadReporting(fine, presets, report);
            // The element is the first level.
            const bool loads = depth + 1 <= limit;
            EXPECT_EQ(IdsOf(presets),
                      loads ? (std::vector<std::string>{"deep", "after"}) : (std::vector<std::string>{"after"}))
                << depth;
            // Only the objects can be followed down: arrays are not kept in the tree, and a
            // skipped element leaves no preset to look at.
            if (loads && close == '}') {
                const Core::Property tree = presets[0]->GetPropertyTree();
                const Core::Property* node = &tree["d"];
                // The value of "d" is already the outermost object, so depth - 1 steps reach the
                // innermost one, whose "n" is 1. At depth 1 the loop does not run.
                for (int i = 1; i < depth; ++i)
                    node = &(*node)["n"];
                EXPECT_EQ((*node)["n"].GetInt64(), 1) << depth;
            }
            ASSERT_FALSE(report.loaded.empty());
            const Conf::ElementPlace& last = report.loaded.back();
            // The element after the nested one must be placed correctly whether the nested one was
            // loaded or skipped.
            EXPECT_EQ(last.offset, fine.find(after)) << depth;
            EXPECT_EQ(last.end, fine.find(after) + after.size()) << depth;
            EXPECT_EQ(last.line, 2u) << depth;

            const std::string faulty = text(opened, "1 2", close);
            EXPECT_THROW(LoadReporting(faulty, presets, report), JsonException) << depth;
            EXPECT_EQ(report.parserMessage, close == '}' ? "Missing a comma or '}' after an object member."
                                                         : "Missing a comma or ']' after an array element.")
                << depth;
            EXPECT_EQ(report.line, 2u) << depth;
            EXPECT_EQ(report.column, 3u) << depth;
        }
    }
}

TEST(PresetLoadReport, PlacesHoldInADocumentNestedThousandsDeep) {
    // An array is no preset, so this element is skipped like the others. It starts on a line of
    // its own, the seventh.
    const std::string deep = std::string(2000, '[') + std::string(2000, ']');
    const std::string text = PlacedDocument(",\n" + deep);
    Presets presets;
    PresetLoadReport report;
    LoadReporting(text, presets, report);
    ExpectPlaces(text, report);
    ASSERT_EQ(report.skipped.size(), std::size(kSkippedPlaces) + 1);
    const Conf::ElementPlace& last = report.skipped.back().place;
    EXPECT_EQ(text.substr(last.offset, last.end - last.offset), deep);
    EXPECT_EQ(last.line, 7u);
    EXPECT_EQ(last.column, 1u);
}

TEST(PresetLoadReport, ARefusedDocumentHasNoPlaces) {
    Presets presets;
    PresetLoadReport report;
    // The fault comes after the whole list, when its elements have already been read. Their places
    // must still not remain in the report.
    EXPECT_THROW(LoadReporting(PlacedDocument() + "x", presets, report), JsonException);
    EXPECT_TRUE(report.loaded.empty());
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(report.presetsArray.end, 0u);
}

TEST(PresetLoadReport, OfTwoIdMembersTheFirstNamesTheSkippedElement) {
    // No element here has a container, so each of them is skipped. The first member named exactly
    // "id" decides: if it is not text, the entry has no id, even if a later one is text. An "id"
    // inside another object does not count, and neither does "ID".
    const struct {
        const char* element;
        bool hasId;
        const char* id;
    } cases[] = {
        {R"({"id": "first", "id": "second", "name": "n"})", true, "first"},
        {R"({"id": "first", "name": "n", "id": {}})", true, "first"},
        {R"({"id": 5, "id": "second", "name": "n"})", false, ""},
        {R"({"id": {"id": "inner"}, "id": "second"})", false, ""},
        {R"({"name": "n", "ID": "x", "id": "late", "id": "later"})", true, "late"},
    };
    for (const auto& c : cases) {
        Presets presets;
        PresetLoadReport report;
        LoadReporting(Document(c.element), presets, report);
        ASSERT_EQ(report.skipped.size(), 1u) << c.element;
        EXPECT_EQ(report.skipped[0].hasId, c.hasId) << c.element;
        EXPECT_EQ(report.skipped[0].id, c.id) << c.element;
    }
}

TEST(PresetLoadReport, AnEntryCopiedOutOfTheReportOutlivesIt) {
    std::vector<SkippedPreset> kept;
    {
        Presets presets;
        PresetLoadReport report;
        LoadReporting(kMixed, presets, report);
        // Copies the entries before the block ends and destroys the report together with the texts
        // its entries share.
        kept.assign(report.skipped.begin(), report.skipped.end());
        SkippedPreset assigned;
        // Covers copy assignment over an existing entry; the push_back below then covers the move.
        assigned = report.skipped[0];
        kept.push_back(std::move(assigned));
    }
    // Seven skipped elements of kMixed and the assigned copy of the first.
    ASSERT_EQ(kept.size(), 8u);
    EXPECT_EQ("presets[" + std::to_string(kept[0].position) + "] (id \"" + kept[0].id + "\"): " + kept[0].reason,
              "presets[1] (id \"noName\"): Not all required nodes are found in current preset");
    EXPECT_EQ(kept[4].reason.str(), "Quorin::Core::MethodIsNotApplicable: SetChildT on node \"k\" (type 2)");
    EXPECT_EQ(kept[7].id, kept[0].id);
    EXPECT_TRUE(kept[2].id.empty());
}

namespace {

// The line and column of `offset` in `text`, counted afresh.
std::pair<std::size_t, std::size_t> LineAndColumn(const std::string& text, std::size_t offset) {
    const std::string before = text.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n') == std::string::npos ? 0 : before.rfind('\n') + 1;
    return {1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')), offset - lineStart + 1};
}

// Megabytes of loaded elements, each with an escaped line feed and ending
// in pages of numbers on lines of their own.
std::string LongFiller() {
    std::string numbers;
    for (int i = 0; i < 2000; ++i)
        numbers += "0,\n";
    std::string filler;
    // Each element is a little over 6000 characters, so it takes more than 800 of them to pass 5
    // MiB. Each ends with a comma, a line feed and two spaces, so the caller must add one more
    // element.
    for (int i = 0; filler.size() < 5u * 1024 * 1024; ++i)
        filler +=
            R"({"id": "f)" + std::to_string(i) + R"(", "name": "a\nb", "container": {}, "n": [)" + numbers + "0]},\n  ";
    return filler;
}

} // namespace

// The loader gives back the input it has read past: what it reports of the
// text beyond still comes from the whole text.
TEST(PresetLoadReport, PlacesAndLinesHoldPastMegabytesOfElements) {
    const std::string filler = LongFiller();
    const std::string text = Document(filler + R"({"id": "late"},)"
                                               "\n"
                                               R"( 7)");
    Presets presets;
    PresetLoadReport report;
    LoadReporting(text, presets, report);
    ASSERT_EQ(report.skipped.size(), 2u);
    // All filler elements load, so their number is also the position of the first skipped one.
    EXPECT_EQ(presets.size(), report.skipped[0].position);
    EXPECT_EQ(report.skipped[0].id, "late");
    for (const SkippedPreset& skipped : report.skipped) {
        const Conf::ElementPlace& place = skipped.place;
        // The expected place is counted from the whole text, independently of the loader. Each
        // filler element has an escaped line feed in its name, which must not count as a line.
        EXPECT_EQ(std::make_pair(place.line, place.column), LineAndColumn(text, place.offset));
        EXPECT_EQ(text.substr(place.offset, place.end - place.offset),
                  skipped.id == "late" ? R"({"id": "late"})" : "7");
    }

    // The bare x is no JSON value. It is also the last x of the text, which is how its offset is
    // found below.
    const std::string refused = Document(filler + "\n " + R"({"id": "late", "name": x})");
    EXPECT_THROW(LoadReporting(refused, presets, report), JsonException);
    EXPECT_EQ(std::make_pair(report.line, report.column), LineAndColumn(refused, refused.rfind('x')));
}

namespace {

using Conf::ContentLoss;
using LossKind = ContentLoss::Kind;

// A loss in comparable form. It leaves out the position of the element, which the test of several
// elements checks by itself.
struct ExpectedLoss {
    LossKind kind;
    std::string path;
    std::size_t line, column;
    std::string text, written;
};

// Keeps the order of the report, so comparing the vectors also compares the order of the losses.
std::vector<ExpectedLoss> LossesOf(const PresetLoadReport& report) {
    std::vector<ExpectedLoss> losses;
    for (const ContentLoss& loss : report.losses)
        losses.push_back({loss.kind, loss.path, loss.place.line, loss.place.column, loss.text, loss.written});
    return losses;
}

// Needed to compare vectors of losses in EXPECT_EQ.
bool operator==(const ExpectedLoss& a, const ExpectedLoss& b) {
    return a.kind == b.kind && a.path == b.path && a.line == b.line && a.column == b.column && a.text == b.text &&
           a.written == b.written;
}

// Lets a failed comparison print the losses in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ExpectedLoss& loss) {
    return out << static_cast<int>(loss.kind) << " " << loss.path << " " << loss.line << ":" << loss.column << " "
               << loss.text << " -> " << loss.written;
}

} // namespace

// Each member of a loaded element that the tree does not keep, once, where
// its name stands; what the tree keeps as the text has it, nowhere.
TEST(PresetLoadReport, EachMemberThatTheTreeDoesNotKeepIsNamedWithItsPlace) {
    struct Case {
        const char* name;
        std::string members; // after "id", "name" and "container" on the element's line
        std::vector<ExpectedLoss> expected;
    };
    // The fixed members before them take 42 characters, so the row's own members start at column
    // 43. For a repeated name the later member is the one reported: in "k": 1, "k": "x" the second
    // name stands at column 51. The largest int64 value is kept and the next integer is a loss. In
    // a path a slash is written ~1 and a tilde ~0. Names are compared past a zero character, so
    // the last row has no repetition.
    const Case cases[] = {
        {"kept as written",
         R"("b": true, "i": -7, "u": 9223372036854775807, "d": 1.5, "e": 2.5e-3, "r": "30000/1001", "t": {"x": {}}, "o": {})",
         {}},
        {"array", R"("a": [1, {"x": null}])", {{LossKind::Array, "/presets/0/a", 2, 43, "", ""}}},
        {"null", R"("n": null)", {{LossKind::Null, "/presets/0/n", 2, 43, "", ""}}},
        {"integer above int64",
         R"("u": 9223372036854775808)",
         {{LossKind::IntegerAboveInt64, "/presets/0/u", 2, 43, "9223372036854775808", ""}}},
        {"double of more digits",
         R"("o": {"fps": 29.97002997})",
         {{LossKind::ShortenedDouble, "/presets/0/o/fps", 2, 49, "29.97002997", "29.9700"}}},
        {"repeated scalar", R"("k": 1, "k": "x")", {{LossKind::RepeatedValue, "/presets/0/k", 2, 51, "", ""}}},
        {"scalar over an object",
         R"("k": {"a": 1}, "k": 2)",
         {{LossKind::RepeatedValue, "/presets/0/k", 2, 58, "", ""}}},
        {"merged objects",
         R"("o": {"a": 1}, "o": {"b": 2})",
         {{LossKind::MergedObject, "/presets/0/o", 2, 58, "", ""}}},
        {"tag values",
         R"("tags": {"t": 1, "u": {"x": 2}, "v": {}})",
         {{LossKind::TagContent, "/presets/0/tags/t", 2, 52, "", ""},
          {LossKind::TagContent, "/presets/0/tags/u/x", 2, 66, "", ""}}},
        {"tags as text", R"("tags": "t")", {{LossKind::TagContent, "/presets/0/tags", 2, 43, "", ""}}},
        {"names escaped as a pointer", R"("a/b~c": null)", {{LossKind::Null, "/presets/0/a~1b~0c", 2, 43, "", ""}}},
        {"a zero character kept in a name", R"("k\u0000x": 1, "k": 2)", {}},
    };
    for (const Case& row : cases) {
        const std::string text = "{\"schemaVersion\": 0, \"presets\": [\n"
                                 "{\"id\": \"a\", \"name\": \"n\", \"container\": {}, " +
                                 row.members + "}]}";
        Presets presets;
        PresetLoadReport report;
        LoadReporting(text, presets, report);
        ASSERT_EQ(presets.size(), 1u) << row.name;
        EXPECT_EQ(LossesOf(report), row.expected) << row.name;
    }
}

// The element "b" has no name and is skipped, so its null is no loss. Of the repeated document
// members the first is used and the later one is listed as lost, which is why the version is 0 and
// the list is read despite the 5 at the end.
TEST(PresetLoadReport, LossesAreThoseOfLoadedElementsAndOfTheDocumentInTextOrder) {
    const std::string text = "{\"note\": [1],\n \"schemaVersion\": 0, \"schemaVersion\": 1,\n"
                             " \"presets\": [{\"id\": \"a\", \"name\": \"n\", \"container\": {}, \"x\": null},\n"
                             "  {\"id\": \"b\", \"container\": {}, \"x\": null},\n"
                             "  {\"id\": \"c\", \"name\": \"n\", \"container\": {}, \"y\": []}],\n"
                             " \"presets\": 5}";
    Presets presets;
    PresetLoadReport report;
    LoadReporting(text, presets, report);
    ASSERT_EQ(presets.size(), 2u);
    const std::vector<ExpectedLoss> expected = {
        {LossKind::DocumentMember, "/note", 1, 2, "", ""},
        {LossKind::DocumentMember, "/schemaVersion", 2, 22, "", ""},
        {LossKind::Null, "/presets/0/x", 3, 56, "", ""},
        {LossKind::Array, "/presets/2/y", 5, 45, "", ""},
        {LossKind::DocumentMember, "/presets", 6, 2, "", ""},
    };
    EXPECT_EQ(LossesOf(report), expected);
    EXPECT_EQ(report.losses[2].position, 0u);
    // The position counts skipped elements too: "c" is the second loaded preset but the third
    // element, as its path also says.
    EXPECT_EQ(report.losses[3].position, 2u);
    EXPECT_EQ(report.losses[0].position, ContentLoss::DOCUMENT);
    EXPECT_EQ(report.schemaVersion, 0);
}

TEST(PresetLoadReport, TheVersionFoundIsReportedWhenTheLoadRefusesIt) {
    // Only an integer gives a version. The text "0" and the number 0.0 are refused like a missing
    // member and leave the version empty, while a negative integer is reported as found.
    const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
        {R"({"schemaVersion": 1, "presets": []})", 1},
        {R"({"schemaVersion": -3, "presets": []})", -3},
        {R"({"schemaVersion": "0", "presets": []})", std::nullopt},
        {R"({"schemaVersion": 0.0, "presets": []})", std::nullopt},
        {R"({"presets": []})", std::nullopt},
    };
    for (const auto& [text, version] : cases) {
        Presets presets;
        PresetLoadReport report;
        EXPECT_THROW(LoadReporting(text, presets, report), JsonException) << text;
        EXPECT_EQ(report.frameError, "Unknown schema version") << text;
        EXPECT_EQ(report.schemaVersion, version) << text;
    }
}

// What the first "schemaVersion" member holds, whatever it is, for the words
// of a refusal; nothing of a root that is no object.
TEST(PresetLoadReport, TheVersionMemberIsReportedAsTheTextHoldsIt) {
    using VersionKind = Conf::SchemaVersionMember::Kind;
    // An empty kind means that the report must hold no version member at all, as for a root that
    // is an array. That differs from Missing, which is an object without the member at its top
    // level.
    struct Case {
        std::string text;
        std::optional<VersionKind> kind;
        std::string found;
    };
    // Numbers are given as the text spells them, so 1.50 keeps its last zero, and strings are
    // given unescaped. Null, objects and arrays have a kind but no text.
    const Case cases[] = {
        {R"({"schemaVersion": 0, "presets": []})", VersionKind::Number, "0"},
        {R"({"schemaVersion": 1.50, "schemaVersion": 0, "presets": []})", VersionKind::Number, "1.50"},
        {R"({"schemaVersion": "a\u0000b", "presets": []})", VersionKind::String, std::string("a\0b", 3)},
        {R"({"schemaVersion": null, "presets": []})", VersionKind::Null, ""},
        {R"({"schemaVersion": false, "presets": []})", VersionKind::Boolean, "false"},
        {R"({"schemaVersion": {"v": 0}, "presets": []})", VersionKind::Object, ""},
        {R"({"schemaVersion": [0], "presets": []})", VersionKind::Array, ""},
        {R"({"presets": [], "note": {"schemaVersion": 0}})", VersionKind::Missing, ""},
        {R"([{"schemaVersion": 0}])", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        Presets presets;
        PresetLoadReport report;
        // Some rows load and others are refused. The member must be reported in both cases, so the
        // exception is dropped and only the report is looked at.
        try {
            LoadReporting(c.text, presets, report);
        } catch (const JsonException&) {
        }
        // Must agree before the kind and text are read, since the optional is dereferenced below.
        ASSERT_EQ(report.schemaVersionMember.has_value(), c.kind.has_value()) << c.text;
        if (!c.kind)
            continue;
        EXPECT_EQ(report.schemaVersionMember->kind, *c.kind) << c.text;
        EXPECT_EQ(report.schemaVersionMember->text, c.found) << c.text;
    }
}
