/*
 * Feeds JSON texts to the preset serializer and checks what reaches the preset vector, the log and
 * the load report. Element and Document assemble texts, Load runs them through a string input, and
 * IdsOf, Errors and TreeOf turn the outcome into comparable values; SizedInput plays inputs that
 * misstate their size, arrive in pieces or fail. Two rules recur: a fault in the frame raises and
 * leaves the vector as it was, while a fault in one element is logged and costs that element
 * alone. Later tests hand over documents that a host has parsed itself.
 */
#include "Conf/Presets/PresetSerializerJson.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ios>
#include <limits>
#include <list>

#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "Conf/Presets/Preset.h"
#include "PresetFixtures.h"
#include "TestSupport.h"
#include "host/DataInputString.h"
#include "host/RefCounted.h"

using namespace Quorin;
using Conf::IPreset;
using Conf::PresetSerializerJson;
using Core::JsonException;
using Core::Property;
using Presets = std::vector<boost::intrusive_ptr<IPreset>>;
using QuorinTest::LogCapture;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer by a macro and clang by __has_feature. The latter is called in a
// nested #if because a preprocessor that lacks it could not parse the call, even behind a
// defined() test on the same line.
#define QUORIN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORIN_TEST_ASAN 1
#endif
#endif

#ifdef QUORIN_TEST_ASAN
// ASan's allocator aborts the process on a request it cannot serve unless it
// may return null; the loader's "too large" test needs that null. ASAN_OPTIONS
// given at run time still override the other flags.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

const char* const kHead = R"({"schemaVersion": 0, "presets": [)";
const char* const kTail = "]}";

// The extra members follow the container directly, so they have to bring their own leading comma.
// Neither id nor extra is escaped: quotes or control bytes in them reach the parser raw, which
// some tests rely on.
std::string Element(const std::string& id, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "name": "n", "container": {})" + extra + "}";
}

std::string Document(const std::vector<std::string>& elements) {
    std::string text = kHead;
    for (size_t i = 0; i < elements.size(); ++i)
        text += (i ? ", " : "") + elements[i];
    return text + kTail;
}

void Load(const std::string& text, Presets& presets) {
    PresetSerializerJson::Create()->Load(Core::DataInputString::Create(&text), presets);
}

std::vector<std::string> IdsOf(const Presets& presets) {
    std::vector<std::string> ids;
    for (const auto& preset : presets)
        ids.push_back(preset->GetId());
    return ids;
}

// Leaves out the informational lines, such as the one logged at the start of a load, and keeps the
// order of logging, so that errors[i] can be matched with the i-th refused element.
std::vector<std::string> Errors(const LogCapture& log) {
    std::vector<std::string> errors;
    for (const auto& entry : log.entries)
        if (entry.severity == google::GLOG_ERROR)
            errors.push_back(entry.text);
    return errors;
}

// The tree that one element with these members becomes.
Property TreeOf(const std::string& members) {
    Presets presets;
    Load(Document({Element("t", ", " + members)}), presets);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has to return a tree. After a refused element the caller gets an empty Property
    // instead of an index past the end.
    EXPECT_EQ(presets.size(), 1u) << members;
    return presets.empty() ? Property() : presets[0]->GetPropertyTree();
}

// An input that reports a size of its own choosing, holds only `text` and
// hands out at most `chunk` bytes per Read.
class SizedInput : public RefCounted<Core::IDataInput> {
public:
    // The reported size is independent of the text, so an input can promise more than it holds.
    // With the default chunk, npos, the limit in Read comes from the caller's buffer size alone.
    SizedInput(std::string text, std::uint64_t size, std::size_t chunk = std::string::npos)
        : m_text(std::move(text)), m_size(size), m_chunk(chunk) {}
    std::uint64_t GetSize() const override { return m_size; }
    std::uint64_t Read(void* buffer, std::uint64_t size) override {
        // The call is counted before the check, so failAfter = 10 lets ten reads through and the
        // eleventh throws.
        if (++reads > failAfter)
            throw std::runtime_error("the input failed");
        // string::copy stops at the end of the text and returns 0 once m_read has reached it,
        // which signals the end of the input. Ten bytes with a chunk of 4 come out as 4, 4, 2 and
        // then 0.
        const std::size_t count =
            m_text.copy(static_cast<char*>(buffer), std::min<std::uint64_t>(size, m_chunk), m_read);
        m_read += count;
        return count;
    }
    int reads = 0;
    int failAfter = std::numeric_limits<int>::max(); // Reads, after which Read throws

private:
    std::string m_text;
    std::uint64_t m_size;
    std::size_t m_chunk;
    std::size_t m_read = 0;
};

// The serializer itself, for its loads with a report.
PresetSerializerJson& JsonSerializer() {
    // The static handle keeps the serializer alive between calls, which the returned reference
    // depends on. The cast is needed because the Load with a report is called on the concrete
    // class.
    static const boost::intrusive_ptr<PresetSerializerJson> serializer =
        boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create());
    return *serializer;
}

// Nested("[", "]", 2, "1") gives [[1]]. An empty close leaves the brackets open, which makes a
// text that is cut off at full depth.
std::string Nested(const std::string& open, const std::string& close, size_t depth, const std::string& inner = "") {
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

} // namespace

// An input of no bytes is not an error: it is logged as information and nothing raises. An input
// of blanks alone is a parse error, as the next test shows.
TEST(PresetSerializerLoad, AnEmptyInputLogsAndLoadsNothing) {
    LogCapture log;
    Presets presets = {Conf::Preset::Create(QuorinTest::PresetTree())};
    Load("", presets);
    EXPECT_EQ(presets.size(), 1u);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].severity, google::GLOG_INFO);
    EXPECT_EQ(log.entries[0].text, "Loading presetsD");
    EXPECT_EQ(log.entries[1].severity, google::GLOG_INFO);
    EXPECT_EQ(log.entries[1].text, "Presets file is empty. Nothing to load");
}

TEST(PresetSerializerLoad, FrameErrorsRaiseAndLeaveTheVectorAlone) {
    // The cases follow the order of the checks: grammar, root type, version, presets. {} lacks
    // both required members and is refused for its version, so that check comes first. The version
    // has to be the integer 0, not "0" or 0.0, and of two versions the first counts. A bare 42
    // fails as a parse error, whereas [] gets as far as the root check. The explicit length 3
    // keeps the leading zero byte in its string.
    const std::pair<std::string, const char*> cases[] = {
        {"   ", "Parse error"},
        {std::string("\0{}", 3), "Parse error"},
        {"\xEF\xBB\xBF{\"schemaVersion\": 0, \"presets\": []}", "Parse error"},
        {R"({"schemaVersion": 0, "presets": [],})", "Parse error"},
        {R"({"schemaVersion": 0, "presets": []} x)", "Parse error"},
        {R"({"schemaVersion": 0, /* c */ "presets": []})", "Parse error"},
        {R"({"schemaVersion": 0, "presets": [1e400]})", "Parse error"},
        {"{\"schemaVersion\": 0, \"presets\": [\"\x01\"]}", "Parse error"},
        {R"({"schemaVersion": 0, "presets": [1.]})", "Parse error"},
        {R"({"schemaVersion": 0, "presets": [1.00000e+310]})", "Parse error"},
        {R"({"schemaVersion": 0, "presets": [1.79770e+308]})", "Parse error"},
        {"42", "Parse error"},
        {"[]", "Root is not an object"},
        {"{}", "Unknown schema version"},
        {R"({"schemaVersion": 1, "presets": []})", "Unknown schema version"},
        {R"({"schemaVersion": "0", "presets": []})", "Unknown schema version"},
        {R"({"schemaVersion": 0.0, "presets": []})", "Unknown schema version"},
        {R"({"schemaVersion": 1, "schemaVersion": 0, "presets": []})", "Unknown schema version"},
        {R"({"schemaVersion": 0})", "Not all required nodes are found"},
        {R"({"schemaVersion": 0, "presets": {}})", "Not all required nodes are found"},
        {R"({"schemaVersion": 0, "presets": "[]"})", "Not all required nodes are found"},
    };
    for (const auto& c : cases) {
        const std::string& text = c.first;
        // A preset is already in the vector, so a load that cleared it before failing would be
        // noticed as well as one that appended.
        Presets presets = {Conf::Preset::Create(QuorinTest::PresetTree("kept"))};
        EXPECT_RAISES_RECORD(Load(text, presets), JsonException, JsonException::ParseErrorInfo, c.second) << text;
        EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"kept"})) << text;
    }
}

TEST(PresetSerializerLoad, MemberOrderAndOtherRootMembersDoNotMatter) {
    Presets presets;
    // The elements stand before the version that permits them, so the loader cannot insist on
    // having seen the version first.
    Load(R"({"other": [1], "presets": [)" + Element("a") + R"(], "schemaVersion": 0})", presets);
    EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"a"}));
}

TEST(PresetSerializerLoad, AnEmptyListLogsOnlyTheStart) {
    LogCapture log;
    Presets presets;
    Load(Document({}), presets);
    EXPECT_TRUE(presets.empty());
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "Loading presetsD");
}

TEST(PresetSerializerLoad, BadElementsAreLoggedAndSkippedWhileTheOthersLoadInOrder) {
    LogCapture log;
    Presets presets = {Conf::Preset::Create(QuorinTest::PresetTree("earlier"))};
    // Five of the eight elements are refused, each in its own way. The first three errors belong
    // to the element without a name, the string and the number. The null container is present as a
    // member but makes no tree node, so it fails later, as a bad structure. In "clash" the second
    // k would give children to a node that already holds the number 1.
    Load(Document({Element("first"), R"({"id": "x", "container": {}})", R"("a string")", "7", Element("third"),
                   R"({"id": "nullContainer", "name": "n", "container": null})",
                   Element("clash", R"(, "k": 1, "k": {"a": 1})"), Element("last")}),
         presets);
    EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"earlier", "first", "third", "last"}));
    const auto errors = Errors(log);
    ASSERT_EQ(errors.size(), 5u);
    for (int i : {0, 1, 2})
        EXPECT_NE(errors[i].find("Not all required nodes are found in current preset"), std::string::npos);
    EXPECT_NE(errors[3].find("PresetBadStructure"), std::string::npos) << errors[3];
    EXPECT_NE(errors[3].find("One or more required tags from"), std::string::npos) << errors[3];
    EXPECT_NE(errors[4].find("MethodIsNotApplicable"), std::string::npos) << errors[4];
    EXPECT_NE(errors[0].find("Dynamic exception type: "), std::string::npos) << "the whole diagnostic text";
}

TEST(PresetSerializerLoad, JsonValuesBecomeTreeNodes) {
    using Ratio = boost::rational<long long>;
    // Integers become 64-bit values up to 9223372036854775807. From there to 18446744073709551615
    // they get no node, and from 18446744073709551616 on they become doubles. Null and arrays get
    // no node either. "30000/1001" is in lowest terms and turns into a ratio, while "2/4" is not
    // and stays a string. A repeated scalar is replaced by the later one, but repeated objects
    // merge, so obj ends up with both a and b.
    const Property tree =
        TreeOf(R"("max": 9223372036854775807, "min": -9223372036854775808, "above": 9223372036854775808,)"
               R"("u64max": 18446744073709551615, "two64": 18446744073709551616,)"
               R"("digits23": 12345678901234567890123, "exp": 1e3, "minusOne": -1, "big": 4294967296,)"
               R"("frac": 0.5, "flag": false, "nothing": null, "list": [1, {"a": 2}], "empty": {},)"
               R"("rate": "30000/1001", "notRate": "2/4", "zero": "a\u0000b", "cut\u0000name": 1,)"
               R"("dup": 1, "dup": "later", "obj": {"a": 1}, "obj": {"b": 2}, "utf8": "\u00e9\ud83d\ude00")");
    EXPECT_EQ(tree["max"].GetInt64(), std::numeric_limits<long long>::max());
    EXPECT_EQ(tree["min"].GetInt64(), std::numeric_limits<long long>::min());
    for (const char* absent : {"above", "u64max", "nothing", "list"})
        EXPECT_FALSE(tree.ChildExists(absent)) << absent;
    EXPECT_EQ(tree["two64"].GetDouble(), 18446744073709551616.0);
    EXPECT_EQ(tree["digits23"].GetType(), PROPERTY_TYPE_DOUBLE);
    EXPECT_EQ(tree["exp"].GetDouble(), 1000.0);
    EXPECT_EQ(tree["minusOne"].GetInt64(), -1);
    EXPECT_EQ(tree["big"].GetInt64(), 4294967296LL);
    EXPECT_EQ(tree["frac"].GetDouble(), 0.5);
    EXPECT_EQ(tree["flag"].GetBool(), false);
    EXPECT_EQ(tree["empty"].GetType(), PROPERTY_TYPE_NODE);
    EXPECT_EQ(tree["empty"].Count(), 0);
    EXPECT_EQ(tree["rate"].GetRatio(), Ratio(30000, 1001));
    EXPECT_EQ(tree["notRate"].GetString(), "2/4");
    EXPECT_EQ(tree["zero"].GetString(), std::string("a\0b", 3));
    // The length 8 is spelled out because a plain literal would end at the zero byte and look up
    // "cut", which must not exist.
    EXPECT_EQ(tree[std::string("cut\0name", 8)].GetInt64(), 1);
    EXPECT_FALSE(tree.ChildExists("cut"));
    EXPECT_EQ(tree["dup"].GetString(), "later");
    EXPECT_EQ(tree["obj"].Count(), 2);
    EXPECT_EQ(tree["obj"]["b"].GetInt64(), 2);
    EXPECT_EQ(tree["utf8"].GetString(), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(PresetSerializerLoad, NumbersAreReadCorrectlyRounded) {
    struct Case {
        const char* text;
        double value;
    };
    // The expected values are mostly hexadecimal floats, which state the bits without a decimal
    // conversion of their own. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes
    // to the even one, ...992. 1.000...203125 is 1 + 2^-53, also a tie, and gives 1.0; a last
    // digit of 6 instead of 5 tips it to the next double. Likewise 2.4703282292062328e-324 lies
    // just above half the smallest subnormal and rounds up to it, while ...327e-324 falls to zero.
    const Case cases[] = {
        {"3.04150e+299", 0x1.d1103655b7d78p+994},
        {"3.0415e+299", 0x1.d1103655b7d78p+994},
        {"1.79769e+308", 0x1.ffffc57ca82aep+1023},
        {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
        {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        {"2.2250738585072012e-308", 0x1p-1022},
        {"4.94066e-324", 0x0.0000000000001p-1022},
        {"2.4703282292062328e-324", 0x0.0000000000001p-1022},
        {"2.4703282292062327e-324", 0.0},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"-0.0", -0.0},
        {"0.1", 0x1.999999999999ap-4},
        // Just off the midpoint of two doubles, on either side.
        {"-3.3082628459673530656903186e-71", -0x1.d39d95559f2adp-235},
        {"8.514458707700906551085585556958745343e-104", 0x1.868ed81ee6e16p-343},
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {"1.00000000000000011102230246251565404236316680908203126", 0x1.0000000000001p+0},
        {"9007199254740993.0", 9007199254740992.0},
        {"9007199254740993e0", 9007199254740992.0},
        {"18446744073709551617", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775808.0},
        {"123456789012345678901234567890", 0x1.8ee90ff6c373ep+96},
        {"0.000000000000000000000000000000000000000000001e345", 1e300},
        {"100000000000000000000000000000000000000000000000000e-350", 1e-300},
    };
    for (const Case& row : cases) {
        const Property tree = TreeOf(std::string(R"("x": )") + row.text);
        ASSERT_EQ(tree["x"].GetType(), PROPERTY_TYPE_DOUBLE) << row.text;
        const double read = tree["x"].GetDouble();
        // Compares bits because 0.0 == -0.0 holds for doubles, so a lost sign in "-1e-400" would
        // pass an ordinary comparison.
        EXPECT_EQ(QuorinTest::BitsOf(read), QuorinTest::BitsOf(row.value))
            << row.text << " read as " << std::hexfloat << read;
    }
}

// A string with `byte` at `at` within its plain characters, in a document
// padded to `size` bytes or more.
std::string StringWithByteAt(char byte, std::size_t at, std::size_t size = 0) {
    // The string is a root member beside an empty preset list, so whether the document loads
    // depends on the scan alone. At least 63 plain characters follow the byte: with at = 40 and no
    // size, 104 are written and the byte replaces the one at index 40.
    std::string text = R"({"schemaVersion": 0, "presets": [], "pad": ")";
    const std::size_t start = text.size();
    text.append(std::max(size, start + at + 64) - start, 'a');
    text[start + at] = byte;
    return text + "\"}";
}

// The scan of plain characters takes sixteen at a time, and one at a time
// before the end of a page: a raw control byte is refused wherever it falls.
TEST(PresetSerializerLoad, ARawControlByteInAStringRefusesTheDocument) {
    for (int byte = 0x01; byte < 0x20; ++byte)
        for (std::size_t at : {0u, 1u, 15u, 16u, 17u, 31u, 40u}) {
            Presets presets;
            EXPECT_RAISES_RECORD(Load(StringWithByteAt(static_cast<char>(byte), at), presets), JsonException,
                                 JsonException::ParseErrorInfo, "Parse error")
                << byte << " at " << at;
        }
    // A text this large is read into memory aligned to a page.
    constexpr std::size_t kLarge = 1024 * 1024;
    // Here the offset counts from the start of the text, not of the string. Each of the two page
    // ends is tried from 20 bytes before it to 3 bytes after it, which covers both ways of
    // scanning and the step between them.
    for (std::size_t end = 4096; end <= 8192; end += 4096)
        for (std::size_t at = end - 20; at < end + 4; ++at) {
            std::string text = StringWithByteAt('a', 0, kLarge);
            text[at] = '\x1F';
            Presets presets;
            EXPECT_RAISES_RECORD(Load(text, presets), JsonException, JsonException::ParseErrorInfo, "Parse error")
                << "0x1F at offset " << at;
        }
    // These bytes lie just outside the refused range or look like it: 0x20 is the first one
    // allowed, 0x7F is a control character that JSON permits raw, and 0xC3 is negative where char
    // is signed. It opens a two-byte UTF-8 sequence, so the next byte is set to 0xA9 to complete
    // it.
    for (char byte : {'\x20', '\x7F', '\xC3'}) {
        std::string text = StringWithByteAt(byte, 16);
        if (byte == '\xC3')
            text[text.find(byte) + 1] = '\xA9';
        Presets presets;
        EXPECT_NO_THROW(Load(text, presets)) << int(byte);
    }
}

TEST(PresetSerializerLoad, AZeroByteEndsTheText) {
    Presets presets;
    // What follows the zero byte is ignored because the document is complete by then. In the
    // second text the zero byte falls inside a key, so what remains is a string without an end.
    // The lengths 18 and 21 keep those bytes in the strings.
    Load(Document({Element("a")}) + std::string("\0 trailing garbage", 18), presets);
    EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"a"}));
    EXPECT_RAISES_RECORD(Load(std::string("{\"schema\0Version\": 0}", 21), presets), JsonException,
                         JsonException::ParseErrorInfo, "Parse error");
}

TEST(PresetSerializerLoad, AShortReadIsParsedUpToTheFirstUnfilledByte) {
    // The input promises 1000 bytes but holds fewer. The first Read returns the whole text and the
    // second returns 0, which has to end the loop even though the buffer is not full.
    const boost::intrusive_ptr<SizedInput> input(new SizedInput(Document({Element("a")}), 1000));
    Presets presets;
    PresetSerializerJson::Create()->Load(input, presets);
    EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"a"}));
    EXPECT_EQ(input->reads, 2) << "the text, then the end of the input";
}

TEST(PresetSerializerLoad, ReadsInPiecesUntilTheBufferIsFull) {
    std::vector<std::string> elements;
    for (int i = 0; i < 200; ++i)
        elements.push_back(Element("p" + std::to_string(i)));
    const std::string text = Document(elements);
    ASSERT_GT(text.size(), 2 * 4096u);
    const boost::intrusive_ptr<SizedInput> chunked(new SizedInput(text, text.size(), 4096));
    Presets presets;
    PresetSerializerJson::Create()->Load(chunked, presets);
    EXPECT_EQ(presets.size(), 200u);
    // The division rounds up, so 8193 bytes take 3 reads. No further read asks for the end,
    // because a buffer filled to the reported size already tells the loader that it is done.
    EXPECT_EQ(chunked->reads, static_cast<int>((text.size() + 4095) / 4096));

    const boost::intrusive_ptr<SizedInput> whole(new SizedInput(text, text.size()));
    PresetSerializerJson::Create()->Load(whole, presets);
    // The second load goes into the same vector, and the count doubles because Load appends.
    EXPECT_EQ(presets.size(), 400u);
    EXPECT_EQ(whole->reads, 1) << "an input that gives everything at once is read once";
}

// A text of megabytes is read a window at a time, and the text read so far
// stops at its last structural character before a multiple of 2 MiB. Each
// probe element stands across one such multiple, at its '|', so that the
// stop falls between members, in a key, in a string before escapes, before
// a number, a literal or white space, between tags, deep in nesting, or
// nowhere in a string longer than a window. It loads as it does in a small
// text, at its place in the report.
TEST(PresetSerializerLoad, AnElementAcrossTheEndOfAWindowOfALargeTextLoadsWhole) {
    constexpr std::size_t kWindow = 2 * 1024 * 1024;
    // The '|' only marks the place for the window's end and is removed before the text is built,
    // so a new case needs exactly one, with at least one character on either side of it.
    const std::string cuts[] = {
        R"(, "a |key": "v")",
        R"(, "s": "a,b{c}[d]:e| f")",
        R"(, "e": "a,\n\"q\" \u00e9|\ud83d\ude00 end")",
        R"(, "k{e}y|": 1)",
        R"(, "n": -12|345.678e-3, "i": 9876543210)",
        R"(, "n": -12345.678e-3, "i": 98765432|10)",
        R"(, "t": tr|ue, "z": null)",
        R"(, "w":  |   [  1 ,  2  ]  )",
        R"(, "tags": {"first": {}, "sec|ond": {}})",
        ", \"d\": " + std::string(80, '[') + "|" + Nested("[", "]", 20, R"("deep")") + std::string(80, ']'),
        R"(, "long": ")" + std::string(kWindow, 'y') + "|" + std::string(kWindow, 'z') + R"(")",
    };
    std::string text = kHead;
    std::vector<std::string> probes;
    std::vector<std::size_t> offsets;
    for (const std::string& cut : cuts) {
        const std::size_t at = cut.find('|');
        std::string probe = Element("p" + std::to_string(probes.size()), cut.substr(0, at) + cut.substr(at + 1));
        // The offset within the probe of the character that followed the mark. It is searched for
        // in the finished element, since Element puts the id and the other members in front.
        const std::size_t cutInProbe = probe.find(cut.substr(0, at)) + at;
        const std::string fillerHead = (probes.empty() ? "" : ", ") + std::string(R"({"id": "f", "pad": ")");
        // Where that character would land if the filler's pad were empty. The boundary is the next
        // multiple of the window above it, and the pad makes up the difference: with fixed = 100
        // the boundary is 2097152 and the pad takes 2097052 characters.
        const std::size_t fixed = text.size() + fillerHead.size() + std::strlen("\"}, ") + cutInProbe;
        const std::size_t boundary = (fixed / kWindow + 1) * kWindow;
        text += fillerHead + std::string(boundary - fixed, 'x') + "\"}, ";
        // Taken after the filler and before the probe, so it is the offset of the probe's opening
        // brace, which the report has to give back.
        offsets.push_back(text.size());
        text += probe;
        // Makes sure that the arithmetic put the cut where it was meant: the last byte before the
        // boundary and the first one after it must be the two neighbours of the mark. Otherwise
        // the test could pass without cutting anything.
        ASSERT_EQ(text.substr(boundary - 1, 2), cut.substr(at - 1, 1) + cut.substr(at + 1, 1)) << cut.substr(0, 60);
        probes.push_back(std::move(probe));
    }
    text += kTail;

    LogCapture log; // the fillers are skipped
    Presets presets;
    Conf::PresetLoadReport report;
    // The text is loaded with a report and without one, and both results are compared with the
    // probe loaded alone in a small document. A difference then points to the windows and not to
    // the element.
    JsonSerializer().Load(Core::DataInputString::Create(&text), presets, report);
    Presets plain;
    Load(text, plain);
    ASSERT_EQ(presets.size(), probes.size());
    ASSERT_EQ(plain.size(), probes.size());
    ASSERT_EQ(report.loaded.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        Presets alone;
        Load(Document({probes[i]}), alone);
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_TRUE(presets[i]->GetPropertyTree() == alone[0]->GetPropertyTree()) << cuts[i].substr(0, 60);
        EXPECT_TRUE(plain[i]->GetPropertyTree() == alone[0]->GetPropertyTree()) << cuts[i].substr(0, 60);
        EXPECT_EQ(report.loaded[i].offset, offsets[i]) << cuts[i].substr(0, 60);
        // The end is exclusive: it is one past the closing brace, so end - offset is the length of
        // the element.
        EXPECT_EQ(report.loaded[i].end, offsets[i] + probes[i].size()) << cuts[i].substr(0, 60);
    }
}

// A large text whose input ends before its size, or fails part way.
TEST(PresetSerializerLoad, ALargeInputThatEndsEarlyOrFailsPartWay) {
    std::vector<std::string> elements;
    for (int i = 0; i < 40000; ++i)
        elements.push_back(Element("p" + std::to_string(i), R"(, "pad": ")" + std::string(400, 'x') + "\""));
    const std::string text = Document(elements);
    ASSERT_GT(text.size(), 16u * 1024 * 1024);

    // Reports twice its length and gives out 1 MiB at a time, so the text is complete but the
    // input ends well before its size. That is no error, just as with the short read of a small
    // text.
    const boost::intrusive_ptr<SizedInput> shorter(new SizedInput(text, text.size() * 2, 1 << 20));
    Presets presets;
    PresetSerializerJson::Create()->Load(shorter, presets);
    EXPECT_EQ(presets.size(), elements.size());

    // Holds half of the text, so the document breaks off among its elements. Thousands of them are
    // whole before the break, and still none may be appended: the count stays at what the load
    // above left.
    const boost::intrusive_ptr<SizedInput> cut(new SizedInput(text.substr(0, text.size() / 2), text.size()));
    EXPECT_RAISES_RECORD(PresetSerializerJson::Create()->Load(cut, presets), JsonException,
                         JsonException::ParseErrorInfo, "Parse error");
    EXPECT_EQ(presets.size(), elements.size()) << "a refused text appends nothing";

    const boost::intrusive_ptr<SizedInput> failing(new SizedInput(text, text.size(), 1 << 20));
    // Ten reads of 1 MiB succeed, out of more than 16 MiB, so the failure comes when much of the
    // text has been taken in. The input's own exception has to reach the caller, with vector and
    // report untouched.
    failing->failAfter = 10;
    Conf::PresetLoadReport report;
    EXPECT_THROW(JsonSerializer().Load(failing, presets, report), std::runtime_error);
    EXPECT_EQ(presets.size(), elements.size());
    EXPECT_TRUE(report.loaded.empty());
}

TEST(PresetSerializerLoad, ASizeThatCannotBeHeldRaisesBeforeReading) {
    // 2^62 bytes is beyond any address space: the allocation fails in every
    // build (the test binary lets ASan's allocator return null, see above).
    for (std::uint64_t size :
         {std::uint64_t(1) << 62, std::uint64_t(1) << 63, std::numeric_limits<std::uint64_t>::max()}) {
        // The text behind the size is tiny, so the refusal can only come from the number. The last
        // size is the one at which adding even one byte would wrap round to 0. No Read may happen,
        // since there is no buffer to fill.
        const boost::intrusive_ptr<SizedInput> input(new SizedInput("{}", size));
        Presets presets;
        EXPECT_RAISES_RECORD(PresetSerializerJson::Create()->Load(input, presets), JsonException,
                             JsonException::ParseErrorInfo, "Presets input is too large")
            << size;
        EXPECT_EQ(input->reads, 0);
    }
}

TEST(PresetSerializerLoad, NestingAtTheLimitLoadsAndDeeperIsSkipped) {
    const int limit = PresetSerializerJson::MAX_PRESET_DEPTH;
    // The element itself is the first level.
    const std::string atLimit = Element("at", ", " + Nested(R"("n": {)", "}", limit - 2, R"("n": {})"));
    const std::string overLimit = Element("over", ", " + Nested(R"("n": {)", "}", limit - 1, R"("n": {})"));
    const std::string arrayOver = Element("array", R"(, "a": )" + Nested("[", "]", limit));
    LogCapture log;
    Presets presets;
    Load(Document({atLimit, overLimit, arrayOver, Element("after")}), presets);
    EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"at", "after"}));
    const auto errors = Errors(log);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Preset is nested too deeply"), std::string::npos) << errors[0];
}

TEST(PresetSerializerLoad, AMillionLevelsOfNestingDoNotCrash) {
    const size_t depth = 1000000;
    Presets presets;
    // The first two texts are well formed, so they must be read to the end before the root or the
    // version is judged, and the third never closes its brackets. Code that recursed once per
    // level would run out of stack on them.
    EXPECT_RAISES_RECORD(Load(Nested("[", "]", depth), presets), JsonException, JsonException::ParseErrorInfo,
                         "Root is not an object");
    EXPECT_RAISES_RECORD(Load(Nested(R"({"a":)", "}", depth, "1"), presets), JsonException,
                         JsonException::ParseErrorInfo, "Unknown schema version");
    EXPECT_RAISES_RECORD(Load(Nested("[", "", depth), presets), JsonException, JsonException::ParseErrorInfo,
                         "Parse error");
    LogCapture log;
    // The same depth inside elements is a fault of those elements and not of the frame: both are
    // logged and skipped, and the load goes on to "fine".
    Load(Document({Element("deepObject", R"(, "d": )" + Nested(R"({"a":)", "}", depth, "1")),
                   Element("deepArray", R"(, "d": )" + Nested("[", "]", depth)), Element("fine")}),
         presets);
    EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"fine"}));
    EXPECT_EQ(Errors(log).size(), 2u);
}

TEST(PresetSerializerLoad, AWideElementWithManyTagsLoadsWhole) {
    const int members = 100000;
    std::string extra;
    for (int i = 0; i < members; ++i)
        extra += ", \"k" + std::to_string(i) + "\": " + std::to_string(i);
    // k7 comes a second time, as a string, and takes the place of the number, so the count does
    // not grow. The tags run from t100000 down to t1, an order that neither sorting nor reversal
    // would leave in place, so front and back prove that the text's order is kept.
    extra += R"(, "k7": "repeated", "tags": {)";
    for (int i = 0; i < members; ++i)
        extra += (i ? ", \"t" : "\"t") + std::to_string(members - i) + "\": {}";
    extra += "}";
    Presets presets;
    Load(Document({Element("wide", extra)}), presets);
    ASSERT_EQ(presets.size(), 1u);
    const Property tree = presets[0]->GetPropertyTree();
    EXPECT_EQ(tree.Count(), members + 4); // id, name, container, tags
    EXPECT_EQ(tree["k99999"].GetInt64(), 99999);
    EXPECT_EQ(tree["k7"].GetString(), "repeated");
    std::list<std::string> tags;
    EXPECT_EQ(presets[0]->GetTags(tags), members);
    EXPECT_EQ(tags.front(), "t" + std::to_string(members));
    EXPECT_EQ(tags.back(), "t1");
}

TEST(PresetSerializerLoad, AnIdOrNameThatIsNoTextIsSkippedLikeAMissingOne) {
    // An id or name counts as missing when its value is not a string, whatever else it is. Of a
    // repeated id the last value decides, so "a" followed by 5 is refused. The key with an escaped
    // zero byte is a different name from "id" and must not be cut short to match it.
    const std::string unreadable[] = {
        R"({"id": {"x": 1}, "name": {}, "container": {}})",
        R"({"id": 5, "name": true, "container": {}})",
        R"({"id": "a", "name": {}, "container": {}})",
        R"({"id": "a", "name": 1.5, "container": {}})",
        R"({"id": null, "name": "n", "container": {}})",
        R"({"id": "a", "name": null, "container": {}})",
        R"({"id": [], "name": "n", "container": {}})",
        R"({"id": 18446744073709551615, "name": "n", "container": {}})",
        R"({"id": "a", "id": 5, "name": "n", "container": {}})",
        "{\"id\\u0000x\": \"a\", \"name\": \"n\", \"container\": {}}",
    };
    for (const std::string& element : unreadable) {
        LogCapture log;
        Presets presets;
        Load(Document({element, Element("good")}), presets);
        EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"good"})) << element;
        const auto errors = Errors(log);
        ASSERT_EQ(errors.size(), 1u) << element;
        EXPECT_NE(errors[0].find("Not all required nodes are found in current preset"), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find("TagCallStack"), std::string::npos) << "no call stack: " << errors[0];
    }
}

TEST(PresetSerializerLoad, AnIdOrNameInRatioFormIsReadableText) {
    Presets presets;
    // Elsewhere in a tree such strings turn into ratios, yet here they have to come back exactly
    // as written. The second element is the counterpart of the refused "a" then 5: a number
    // followed by a string loads, with the string as the id.
    Load(Document({R"({"id": "1/2", "name": "30000/1001", "container": {}})",
                   R"({"id": 5, "id": "later", "name": "n", "container": {}})"}),
         presets);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0]->GetId(), "1/2");
    EXPECT_EQ(presets[0]->GetName(), "30000/1001");
    EXPECT_EQ(presets[1]->GetId(), "later");
}

TEST(PresetSerializerLoad, KeysAndTagsKeepTheirZeroBytes) {
    // The names differ only after the zero byte. If one were cut there, both would become the same
    // key, and the count or one of the values would be wrong.
    const Property tree = TreeOf("\"k\\u0000a\": 1, \"k\": 2, \"tags\": {\"t\\u0000x\": {}, \"t\": {}}");
    EXPECT_EQ(tree[std::string("k\0a", 3)].GetInt64(), 1);
    EXPECT_EQ(tree["k"].GetInt64(), 2);
    EXPECT_EQ(tree["tags"].Count(), 2);
    EXPECT_TRUE(tree["tags"].ChildExists(std::string("t\0x", 3)));
    EXPECT_TRUE(tree["tags"].ChildExists("t"));
}

namespace {

// The JSON text of `raw`: quotes, backslashes and line feeds escaped.
std::string Quoted(const std::string& raw) {
    // A line feed is the only control character escaped here, so raw may hold no other: it would
    // go into the text as it is and be refused by the parser.
    std::string text = "\"";
    for (const char c : raw)
        text += c == '"' ? "\\\"" : c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
    return text + "\"";
}

} // namespace

// Plain runs of a string are read many characters at a time: runs shorter
// than, as long as and longer than a step, before and after escapes, at every
// place against the steps and across the pages of a mapped input, decode as
// read one by one.
TEST(PresetSerializerLoad, StringsDecodeWhateverTheirRunsAndPlaces) {
    std::vector<std::string> raws;
    // Each string is a run, an escape, a short run, the escape again and a last run. Run 7 with a
    // line feed gives seven a's, a line feed, two b's, a line feed and seven c's. The lengths 15,
    // 16 and 17 lie around one step of sixteen, and 31 and 33 around two.
    for (const std::size_t run : {0, 1, 7, 15, 16, 17, 31, 33})
        for (const char* escaped : {"", "\n", "\"", "\\", "\n\"\\"})
            raws.push_back(std::string(run, 'a') + escaped + std::string(run % 5, 'b') + escaped +
                           std::string(run, 'c'));
    // Past a mebibyte the input is mapped at a page boundary, so that an
    // offset in the text is an offset in its page.
    const std::string head = std::string(kHead) +
                             Element("big", ", \"pad\": \"" + std::string((1 << 20) + 16, 'x') + "\"") + ", " +
                             R"({"id": "t", "name": "n", "container": {}, "pad": ")";
    for (std::size_t shift = 0; shift < 48; ++shift) {
        // The padding brings the length to shift bytes short of a page boundary. With 100 bytes in
        // the last page and a shift of 3, (8192 - 100 - 3) % 4096 = 3993 are added, and the text
        // stands at 4093. Starting from two pages keeps the unsigned difference from going below
        // zero.
        std::string text = head;
        // Each shift moves every string one byte on against the pages.
        text.append((2 * 4096 - text.size() % 4096 - shift) % 4096, 'y');
        text += "\"";
        // Each string is used twice, once as a value and once as a key, so that the decoding of
        // member names is checked along with that of values.
        for (std::size_t i = 0; i < raws.size(); ++i)
            text += ", \"s" + std::to_string(i) + "\": " + Quoted(raws[i]) + ", " + Quoted(raws[i]) + ": 1";
        text += "}" + std::string(kTail);
        Presets presets;
        Load(text, presets);
        ASSERT_EQ(presets.size(), 2u) << shift;
        // Index 1, since the first preset is the large element that only serves to push the input
        // past a mebibyte.
        const Property tree = presets[1]->GetPropertyTree();
        for (std::size_t i = 0; i < raws.size(); ++i) {
            EXPECT_EQ(tree["s" + std::to_string(i)].GetString(), raws[i]) << shift << " " << i;
            EXPECT_TRUE(tree.ChildExists(raws[i])) << shift << " " << i;
        }
    }
}

TEST(PresetSerializerLoad, AStringCutByTheTextsEndOrAControlCharacterIsAParseError) {
    for (const std::size_t run : {0, 5, 16, 40}) {
        const std::string open = ", \"s\": \"" + std::string(run, 'a');
        std::string cut = std::string(kHead) + Element("a", open);
        // Element closes its object with a brace, which would merely be one more character of the
        // open string. Without it the text ends right after the run, or right after the opening
        // quote when the run is 0.
        cut.pop_back(); // the text ends inside the string
        for (const std::string& text : {std::string(kHead) + Element("a", open + "\x01\"") + kTail,
                                        std::string(kHead) + Element("a", open + "\n\"") + kTail, cut}) {
            Presets presets;
            EXPECT_RAISES_RECORD(Load(text, presets), JsonException, JsonException::ParseErrorInfo, "Parse error");
            EXPECT_TRUE(presets.empty());
        }
    }
}

namespace {

// A document as a host parses it itself: the iterative parser copes with any
// depth, so what reads the document has to as well.
rapidjson::Document HostParsed(const std::string& text) {
    // The text goes in by c_str, so a raw zero byte would end it. EXPECT is used because the
    // function returns a value; after a failure the caller still gets the document, with its error
    // set.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    EXPECT_FALSE(document.HasParseError());
    return document;
}

const size_t kHostDepth = 200000;

} // namespace

// A repeated member merges into the first of its name, in text and in a
// host's document alike: tags are taken once each, in order, and two
// streams of one name are one stream.
TEST(PresetSerializerLoad, RepeatedTagsAndStreamsMembersMergeIntoTheFirst) {
    // Both "tags" and the stream "s" are split around other members. The later "tags" brings back
    // a and b, which must keep their first places, so the order is a, b, c. The second s adds y to
    // the stream that has x already, and t remains the second stream.
    const std::string text = Document({R"({"id": "r", "name": "n", "tags": {"a": {}, "b": {}},)"
                                       R"( "container": {"streams": {"s": {"x": 1}, "t": {}, "s": {"y": 2}}},)"
                                       R"( "tags": {"c": {}, "a": {}, "b": {"d": {}}}})"});
    const auto serializer = boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create());
    ASSERT_TRUE(serializer);
    Presets fromText;
    Load(text, fromText);
    rapidjson::Document document = HostParsed(text);
    Presets fromDocument;
    // Takes the host's document directly and reads no text, so the two results come by different
    // routes and have to agree.
    serializer->LoadVersion0(document, fromDocument);
    for (const Presets* presets : {&fromText, &fromDocument}) {
        ASSERT_EQ(presets->size(), 1u);
        const IPreset& preset = *presets->front();
        std::list<std::string> tags;
        EXPECT_EQ(preset.GetTags(tags), 3);
        EXPECT_EQ(tags, (std::list<std::string>{"a", "b", "c"}));
        ASSERT_EQ(preset.GetStreamCount(), 2u);
        EXPECT_EQ(preset.GetStream(0).GetName(), "s");
        EXPECT_EQ(preset.GetStream(0)["x"].GetInt64(), 1);
        EXPECT_EQ(preset.GetStream(0)["y"].GetInt64(), 2);
        EXPECT_EQ(preset.GetStream(1).GetName(), "t");
    }
}

// The tags of an element's "tags" members are those that the tree would
// hold: each member's name once, in order, whatever the members hold, and
// the same with a report as without one.
TEST(PresetSerializerLoad, TagsAreTheNamesThatTheTreeWouldHold) {
    std::string many = R"("tags": {)";
    std::vector<std::string> manyTags;
    for (int i = 0; i < 40; ++i) {
        manyTags.push_back("t" + std::to_string(i % 20));
        many += (i ? ", \"" : "\"") + manyTags.back() + "\": {}";
    }
    many += "}";
    // The loop wrote t0 to t19 twice, so the first 20 names are the distinct ones in order of
    // first appearance, which is what the preset should report.
    manyTags.resize(20);
    struct Case {
        std::string members;
        std::vector<std::string> tags; // none when the element is refused
        bool loads;
    };
    // A tag needs a tree node: null and [] make none, so n and r are missing, while the number s
    // counts. A later number replaces the tags object and leaves no tags, but a later null or
    // array changes nothing. The other way round, a number followed by an object, refuses the
    // element, because a node that holds a value cannot take children.
    const Case cases[] = {
        {R"("tags": {"a": {}, "b": {}, "a": {}})", {"a", "b"}, true},
        {R"("tags": {"a": {}, "n": null, "s": 1, "r": [], "x": {"y": 1}, "z": {}})", {"a", "s", "x", "z"}, true},
        {R"("tags": {"a": {}}, "tags": {"b": {}, "a": {}})", {"a", "b"}, true},
        {R"("tags": {"a": {}}, "tags": 5)", {}, true},
        {R"("tags": {"a": {}}, "tags": null, "tags": [1])", {"a"}, true},
        {R"("tags": {}, "tags": {"b": {}})", {"b"}, true},
        {R"("tags": [{"a": {}}])", {}, true},
        {R"("tags": "a")", {}, true},
        {R"("tags": 5, "tags": {"a": {}})", {}, false},
        {many, manyTags, true},
    };
    const auto serializer = boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create());
    ASSERT_TRUE(serializer);
    for (const Case& c : cases) {
        const std::string text = Document({Element("t", ", " + c.members), Element("after")});
        Presets plain;
        Load(text, plain);
        Presets reported;
        Conf::PresetLoadReport report;
        serializer->Load(Core::DataInputString::Create(&text), reported, report);
        for (const Presets* presets : {&plain, &reported}) {
            EXPECT_EQ(IdsOf(*presets),
                      c.loads ? (std::vector<std::string>{"t", "after"}) : (std::vector<std::string>{"after"}))
                << c.members;
            // When "t" has been refused the front preset is "after", whose tags are not what the
            // case lists.
            if (!c.loads || presets->empty())
                continue;
            std::list<std::string> tags;
            presets->front()->GetTags(tags);
            EXPECT_EQ(std::vector<std::string>(tags.begin(), tags.end()), c.tags) << c.members;
        }
    }
}

TEST(PresetSerializerLoad, LoadVersion0SkipsAnElementNestedTooDeeplyInAHostParsedDocument) {
    const auto serializer = boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create());
    ASSERT_TRUE(serializer);
    // Arrays and objects are both tried: the depth has to be noticed before anything descends
    // through the value, whichever kind it is. The neighbours must load as usual.
    for (const std::string& deep : {Nested("[", "]", kHostDepth), Nested(R"({"a":)", "}", kHostDepth, "1")}) {
        rapidjson::Document document =
            HostParsed(Document({Element("before"), Element("deep", R"(, "d": )" + deep), Element("after")}));
        LogCapture log;
        Presets presets;
        serializer->LoadVersion0(document, presets);
        EXPECT_EQ(IdsOf(presets), (std::vector<std::string>{"before", "after"}));
        const auto errors = Errors(log);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Preset is nested too deeply"), std::string::npos) << errors[0];
    }
}

TEST(PresetSerializerLoad, CreatePropertyRefusesAValueNestedTooDeeply) {
    const auto serializer = boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create());
    ASSERT_TRUE(serializer);
    const int limit = PresetSerializerJson::MAX_PRESET_DEPTH;
    // The last value is only one level too deep and fixes the exact limit, while the first two
    // show that a far deeper one is refused instead of exhausting the stack.
    for (const std::string& deep :
         {Nested("[", "]", kHostDepth), Nested(R"({"a":)", "}", kHostDepth, "1"), Nested("[", "]", limit + 1)}) {
        rapidjson::Document document = HostParsed(deep);
        Property node("root");
        EXPECT_RAISES_RECORD(serializer->CreateProperty(document, "root", node), JsonException,
                             JsonException::ParseErrorInfo, "Preset is nested too deeply");
    }
    // No JSON text yields this value, since the parser refuses numbers that overflow, such as
    // 1e400. Only a document built by a host can carry it.
    rapidjson::Value infinite(std::numeric_limits<double>::infinity());
    Property scalars("root");
    serializer->CreateProperty(infinite, "inf", scalars);
    EXPECT_EQ(scalars["inf"].GetDouble(), std::numeric_limits<double>::infinity()) << "a host's value is set as it is";
    // limit - 1 objects around a number are accepted. The members of an object land in the given
    // node itself and not in a child called "root", unlike the scalar above, which becomes the
    // child "inf". The walk therefore starts at node and takes limit - 1 steps to the number.
    rapidjson::Document atLimit = HostParsed(Nested(R"({"a":)", "}", limit - 1, "1"));
    Property node("root");
    serializer->CreateProperty(atLimit, "root", node);
    const Property* leaf = &node;
    for (int i = 1; i < limit; ++i)
        leaf = &(*leaf)["a"];
    EXPECT_EQ(leaf->GetInt64(), 1);
}

TEST(PresetSerializerLoad, OfTwoPresetsMembersTheFirstCounts) {
    const std::string first = Element("first"), second = Element("second");
    // Unlike repeated members inside an element, two "presets" lists do not merge. The second is
    // not even checked for its type, so a 5 there does no harm, and an empty first list means that
    // nothing loads whatever the second holds.
    const std::pair<std::string, std::vector<std::string>> loads[] = {
        {R"({"schemaVersion": 0, "presets": [)" + first + R"(], "presets": [)" + second + "]}", {"first"}},
        {R"({"schemaVersion": 0, "presets": [)" + first + R"(], "presets": 5})", {"first"}},
        {R"({"presets": [], "schemaVersion": 0, "presets": [)" + second + "]}", {}},
    };
    for (const auto& load : loads) {
        Presets presets;
        Load(load.first, presets);
        EXPECT_EQ(IdsOf(presets), load.second) << load.first;
    }
    Presets presets;
    // The first member decides even when it is unusable: the valid list after it does not make up
    // for it, and the frame is refused.
    EXPECT_RAISES_RECORD(Load(R"({"schemaVersion": 0, "presets": {}, "presets": [)" + second + "]}", presets),
                         JsonException, JsonException::ParseErrorInfo, "Not all required nodes are found");
    EXPECT_TRUE(presets.empty());
}
