/*
 * Pins the text that Describe makes of an exception and checks that it agrees with what a preset
 * load leaves in its report. A failing action is wrapped in a Raised, which runs it and passes the
 * caught exception to a reader function. Loads write into a report captured by reference, so the
 * action has to run before the report is looked at. Expected strings are compared whole, so a
 * change to a record's wording, order or punctuation breaks these tests.
 */
#include "Conf/Presets/ExceptionText.h"

#include <functional>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "PresetFixtures.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"
#include "host/FileDataInput.h"

using Quorin::Describe;
using Quorin::DescribeRefusal;
using Quorin::Conf::Preset;
using Quorin::Conf::PresetLoadReport;
using Quorin::Conf::PresetSerializerJson;
using QuorinTest::Property;

namespace {

using Presets = std::vector<boost::intrusive_ptr<Quorin::Conf::IPreset>>;

// What `read` makes of the exception that `raise` throws.
class Raised {
public:
    explicit Raised(std::function<void()> raise) : m_raise(std::move(raise)) {}

    // Runs the action anew on each call, so its side effects, such as filling a captured report,
    // happen again. A type outside Quorin::Exception is not caught here and goes on to gtest.
    template <class Read>
    std::string operator()(Read read) const {
        try {
            m_raise();
        } catch (const Quorin::Exception& e) {
            return read(e);
        }
        return "(nothing raised)";
    }

private:
    std::function<void()> m_raise;
};

std::string Described(const Quorin::Exception& e) { return Describe(e); }

void LoadText(const std::string& text, Presets& presets, PresetLoadReport& report) {
    // The stream is given the address of this copy, which stays alive until Load has returned or
    // thrown.
    std::string bytes = text;
    boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create())
        ->Load(Quorin::Core::DataInputString::Create(&bytes), presets, report);
}

void Load(const std::string& text) {
    Presets presets;
    PresetLoadReport report;
    LoadText(text, presets, report);
}

// Hangs `depth` nested nodes named "n" below the tree's root and puts a number in the innermost: a
// depth of 2 gives root, n, n, leaf, and 0 puts the leaf right under the root.
Property NestedTree(int depth) {
    Property tree = QuorinTest::PresetTree();
    Property* node = &tree;
    for (int i = 0; i < depth; ++i)
        node = &node->SetChild("n");
    node->SetChildT<long long>("leaf", 1);
    return tree;
}

void SetChildOnText() {
    Property node("name");
    node.SetChildT<std::string>("k", "text");
    // SetChild gives back the existing text node "k" instead of a fresh one, so the call chained
    // to it is what raises.
    node.SetChild("k").SetChildT<std::string>("inner", "x");
}

} // namespace

// Every kind of raise of the library and its host layer, as a host sees it.
TEST(ExceptionText, OneLineWithTheTypeAndTheRecordsInTheirOrder) {
    Property bad = QuorinTest::PresetTree();
    bad.SetChild(QuorinTest::IFormatFile::TAG_CONTAINER)
        .SetChild(QuorinTest::IPreset::KEY_STREAMS)
        .SetChild("s")
        .SetChildT<std::string>(QuorinTest::IPreset::KEY_TYPE_ID, "hologram");
    const struct {
        const char* name;
        std::function<void()> raise;
        // The type name comes first, then a colon and the records, joined by a semicolon where
        // there are two, as in the case that fails in Save. A raise with no record leaves the bare
        // type name, and a parse error stands without its type.
        std::string expected;
    } cases[] = {
        {"keys not found", [] { Preset::Create(Property("root")); },
         "Quorin::Conf::PresetBadStructure: One or more required tags from (containernameid) not found in initial "
         "Property"},
        {"description", [&] { Preset::Create(bad)->GetStreamMediaType(0); },
         "Quorin::Conf::PresetBadStructure: Mediatype of stream 0 is undefined"},
        {"method on node", SetChildOnText, "Quorin::Core::MethodIsNotApplicable: SetChildT on node \"k\" (type 4)"},
        {"description before method",
         [] {
             // The expected text names Save, so the 300 levels get through Preset::Create and are
             // refused only on writing.
             PresetSerializerJson::Create()->Save(Quorin::Core::DataOutputString::Create(),
                                                  Presets{Preset::Create(NestedTree(300))});
         },
         "Quorin::Core::MethodIsNotApplicable: Preset is nested too deeply; PresetSerializerJson::Save on node \"n\" "
         "(type 6)"},
        {"parse error alone", [] { Load("[]"); }, "Root is not an object"},
        {"host description", [] { Quorin::Core::FileDataInput::Create("/nonexistent/presets.json"); },
         "Quorin::Core::DataStreamException: Cannot open /nonexistent/presets.json: No such file or directory"},
        {"no record", [] { BOOST_THROW_EXCEPTION(Quorin::Conf::PresetException()); }, "Quorin::Conf::PresetException"},
    };
    for (const auto& c : cases) {
        const auto raised = Raised(c.raise);
        EXPECT_EQ(raised(Described), c.expected) << c.name;
        // The call stack, which every raise but the loader's carries, stays out.
        EXPECT_EQ(raised([](const Quorin::Exception& e) {
                      const std::string* stack = boost::get_error_info<Quorin::CallStackInfo>(e);
                      const bool shown = stack != nullptr && Describe(e).find(*stack) != std::string::npos;
                      return std::string(shown ? "call stack shown" : "");
                  }),
                  "")
            << c.name;
    }
}

// The load report names a skipped element by the same text as Describe gives
// the exception that skipped it, raised here again outside the loader.
TEST(ExceptionText, AgreesWithTheReasonsOfTheLoadReport) {
    const struct {
        const char* element;
        std::function<void()> raise;
    } cases[] = {
        {R"({"id": "x", "name": "n", "container": null})",
         [] {
             Property root("root");
             root.SetChildT<std::string>("id", "x");
             root.SetChildT<std::string>("name", "n");
             Preset::Create(root);
         }},
        {R"({"id": "x", "name": "n", "container": {}, "k": 1, "k": {"a": 1}})",
         [] {
             // The key "k" comes twice: SetChild finds the number set first, and putting "a" below
             // a number raises.
             Property root("root");
             root.SetChildT<long long>("k", 1);
             root.SetChild("k").SetChildT<long long>("a", 1);
         }},
    };
    for (const auto& c : cases) {
        Presets presets;
        PresetLoadReport report;
        LoadText(std::string(R"({"schemaVersion": 0, "presets": [)") + c.element + "]}", presets, report);
        ASSERT_EQ(report.skipped.size(), 1u) << c.element;
        EXPECT_EQ(report.skipped[0].reason, Raised(c.raise)(Described)) << c.element;
    }
    // A refused document: the report's frame error is Describe's text of the raise.
    for (const char* text : {"[]", "{}", R"({"schemaVersion": 0})"}) {
        Presets presets;
        PresetLoadReport report;
        const auto raised = Raised([&] { LoadText(text, presets, report); });
        // EXPECT_EQ takes frameError by reference, so it compares what the load has just written,
        // whichever argument is evaluated first.
        EXPECT_EQ(raised(Described), report.frameError) << text;
    }
}

TEST(ExceptionText, AParseErrorTellsWhereTheParserStopped) {
    Presets presets;
    PresetLoadReport report;
    const std::string text = "{\n    \"schemaVersion\": 0\n    \"presets\": []\n}";
    const auto described = Raised([&] { LoadText(text, presets, report); });
    EXPECT_EQ(described([&](const Quorin::Exception& e) { return Describe(e, report); }),
              "Parse error at line 3, column 5: Missing a comma or '}' after an object member.");
    EXPECT_EQ(DescribeRefusal(report),
              "Parse error at line 3, column 5: Missing a comma or '}' after an object member.");
    EXPECT_EQ(described(Described), "Parse error");
    EXPECT_EQ(DescribeRefusal(PresetLoadReport()), "");

    // A report of another, refused load says nothing of a failure to open a file.
    const auto missing = Raised([] { Quorin::Core::FileDataInput::Create("/nonexistent/presets.json"); });
    // `report` still holds the parse error of the loads above, so text taken from it would make
    // the two sides differ.
    EXPECT_EQ(missing([&](const Quorin::Exception& e) { return Describe(e, report); }), missing(Described));
}
