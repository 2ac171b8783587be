// Decodes the input into the edits a host makes on a preset, then saves the
// preset and loads it back: the reloaded tree must equal the saved one, with
// doubles equal at the six significant digits that are written.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <list>
#include <string>
#include <vector>

#include <glog/logging.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "fuzz/ByteReader.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"
#include "host/FormatKeys.h"
#include "host/Ratio.h"

namespace {

using Quorin::Conf::IFormatCodec;
using Quorin::Conf::IFormatFile;
using Quorin::Conf::IPreset;
using Quorin::Core::Property;
using Quorin::Fuzz::ByteReader;
using Ratio = boost::rational<long long>;
using PresetHandle = boost::intrusive_ptr<IPreset>;

// The empty text is an entry, so a child with an empty name is tried too.
const char* const kKeys[] = {"type",
                             "codecId",
                             "bitrateMode",
                             "multipass",
                             "width",
                             "height",
                             "fps",
                             "quality",
                             "bitrate",
                             "videoCodec",
                             "audioCodec",
                             "filterResize",
                             "resize",
                             "filterFrameRate",
                             "filterResample",
                             "resample",
                             "sampleRate",
                             "channelLayout",
                             "mode",
                             "frameSizeMode",
                             "codecIds",
                             "streams",
                             "container",
                             "tags",
                             "id",
                             "name",
                             "baseId",
                             ""};
const char* const kStreamNames[] = {"video", "audio", "subtitles", "0", "1", "2", ""};
// Only the first four are stream types that the configuration keys name; "Video" differs in case,
// "video " by a trailing space, and the last is empty.
const char* const kStreamTypes[] = {"video", "audio", "subtitlesVideo", "subtitlesText", "Video", "video ", ""};
// The texts with a slash test where Difference expects a ratio and where a string: "30000/1001" is
// in lowest terms, "2/4" is not, and "01/2" has a leading zero.
const char* const kTexts[] = {"h264", "aac", "auto",       "onePass", "upTo", "original", "unknown", "matroska", "png",
                              "mp4",  "0/1", "30000/1001", "-1/2",    "1/1",  "01/2",     "2/4",     ""};
const long long kIntegers[] = {
    0, 1, -1, 1920, 1080, 48000, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()};
// 1234567.0 has seven digits, so it cannot survive six-digit writing exactly. Infinity leads to
// the early return in CheckRoundTrip.
const double kDoubles[] = {0.0,
                           -0.0,
                           23.5,
                           0.1,
                           29.97,
                           100000.0,
                           1234567.0,
                           1e-300,
                           4.9e-324,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity()};
const long long kNumerators[] = {
    0, 1, -1, 30000, 24000, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()};
const long long kDenominators[] = {1, 1001, 2, std::numeric_limits<long long>::max()};

// Chains reach past the loader's nesting limit, and now and then far deeper.
const unsigned int kMaxChainDepth = 400;
const unsigned int kVeryDeepChain = 100000;
// Bounds the recursion between AddChild and Node. A stream's children start at depth 1, so nodes
// are added at depths 1, 2 and 3, and at 4 the choice adds nothing.
const unsigned int kMaxNestedDepth = 4;
const unsigned int kMaxOperations = 48;

std::string Key(ByteReader& reader) {
    const std::uint8_t choice = reader.Byte();
    // 224 is 8 times the 28 keys, so each key gets eight byte values and the last 32 give free
    // text. Another number of keys still works but may make some likelier than others.
    return choice < 224 ? kKeys[choice % std::size(kKeys)] : reader.Text();
}

std::string TextValue(ByteReader& reader) { return reader.Bool() ? reader.PickFrom(kTexts) : reader.Text(); }

long long Integer(ByteReader& reader) {
    return reader.Bool() ? reader.PickFrom(kIntegers) : static_cast<long long>(reader.Bytes(8));
}

double Double(ByteReader& reader) {
    if (reader.Bool())
        return reader.PickFrom(kDoubles);
    // All 64-bit patterns are possible here, so NaNs, infinities and subnormal numbers turn up as
    // well. memcpy reinterprets the bits without breaking the aliasing rules.
    const std::uint64_t bits = reader.Bytes(8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A ratio in lowest terms with a positive denominator, as the tree keeps them.
Ratio MakeRatio(ByteReader& reader) {
    const long long numerator = reader.Bool() ? reader.PickFrom(kNumerators) : static_cast<long long>(reader.Bytes(8));
    // The shift clears the top bit, so the value fits a positive long long. A negative denominator
    // would make boost::rational flip both signs, which the smallest long long cannot do.
    const long long denominator =
        reader.Bool() ? reader.PickFrom(kDenominators) : static_cast<long long>(reader.Bytes(8) >> 1);
    // boost::rational throws on a zero denominator, and the handler around Apply catches only
    // Quorin::Exception, so zero becomes 1. The constructor reduces the rest: 30000 over 2 becomes
    // 15000/1.
    return Ratio(numerator, denominator == 0 ? 1 : denominator);
}

// A chain of single children `depth` levels deep, built top-down.
Property Chain(const std::string& name, unsigned int depth) {
    Property top(name);
    // Points at the deepest level so far; each SetChild returns the child it added inside the
    // tree, and the next level is hung there. Depth 0 leaves the top without children.
    Property* node = &top;
    for (unsigned int i = 0; i < depth; ++i)
        node = &node->SetChild("n");
    return top;
}

// Sets child `name` of `node` to a value, a nested node, an empty node or a
// deep chain. Children of one node keep distinct names.
void AddChild(ByteReader& reader, Property& node, unsigned int depth);

// Calls AddChild, which may call back here with the depth raised by one. Two children that draw
// the same key share one place, so the node can end up with fewer children than were drawn.
Property Node(ByteReader& reader, const std::string& name, unsigned int depth) {
    Property node(name);
    const unsigned int children = reader.Below(5);
    for (unsigned int i = 0; i < children; ++i)
        AddChild(reader, node, depth + 1);
    return node;
}

void AddChild(ByteReader& reader, Property& node, unsigned int depth) {
    // The name is read before the kind of value, so its bytes are used up even when the nesting
    // limit then leaves the node unchanged.
    const std::string name = Key(reader);
    switch (reader.Below(9)) {
    case 0:
        node.SetChildT<bool>(name, reader.Bool());
        break;
    case 1:
        node.SetChildT<long long>(name, Integer(reader));
        break;
    case 2:
        node.SetChildT<double>(name, Double(reader));
        break;
    case 3:
    case 4:
        node.SetChildT<std::string>(name, TextValue(reader));
        break;
    case 5:
        node.SetChildT<Ratio>(name, MakeRatio(reader));
        break;
    case 6:
        node.SetChild(name, Property());
        break;
    case 7:
        if (depth < kMaxNestedDepth)
            node.SetChild(name, Node(reader, name, depth));
        break;
    default: {
        const std::uint8_t length = reader.Byte();
        // Scales the byte to a depth: 0 gives 0, 51 gives 80 and 254 gives 398. The value 255 is
        // kept for the very deep chain, so 400 itself does not occur.
        node.SetChild(name, Chain(name, length == 255 ? kVeryDeepChain : length * kMaxChainDepth / 255));
        break;
    }
    }
}

Property Stream(ByteReader& reader) {
    Property stream(reader.Bool() ? reader.PickFrom(kStreamNames) : reader.Text());
    // A type is set first, but "type" is also among kKeys, so a child added below may overwrite
    // it, even with a number or a node.
    stream.SetChildT<std::string>(IPreset::KEY_TYPE_ID, reader.PickFrom(kStreamTypes));
    const unsigned int children = reader.Below(5);
    for (unsigned int i = 0; i < children; ++i)
        AddChild(reader, stream, 1);
    return stream;
}

// A container node whose streams may share names, as a host may build it.
Property Container(ByteReader& reader) {
    Property container(IFormatFile::TAG_CONTAINER);
    container.SetChildT<std::string>(IFormatFile::TAG_CONTAINER, TextValue(reader));
    Property& streams = container.SetChild(IPreset::KEY_STREAMS);
    const unsigned int count = reader.Below(5);
    for (unsigned int i = 0; i < count; ++i)
        streams.Add(Stream(reader));
    // Comes after the streams are added, because the drawn key may be "streams" and overwrite the
    // node that the reference above points to.
    if (reader.Bool())
        AddChild(reader, container, 1);
    return container;
}

// The preset that every input starts from: one h264 video stream in a Matroska container. It must
// be acceptable to Preset::Create, which is called outside the try block.
Property BaseTree() {
    Property tree("root");
    tree.SetChildT<std::string>(IPreset::KEY_ID, "builtin_mkv");
    tree.SetChildT<std::string>(IPreset::KEY_NAME, "Matroska");
    Property& container = tree.SetChild(IFormatFile::TAG_CONTAINER);
    container.SetChildT<std::string>(IFormatFile::TAG_CONTAINER, "matroska");
    Property& video = container.SetChild(IPreset::KEY_STREAMS).SetChild("video");
    video.SetChildT<std::string>(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_VIDEO);
    video.SetChild(IPreset::KEY_FILTER_VIDEO_CODEC).SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, "h264");
    return tree;
}

// An index that is past the last stream now and then.
unsigned int StreamIndex(ByteReader& reader, const IPreset& preset) {
    // With one stream this gives 0, 1 or 2, of which only 0 exists; with no streams every index is
    // out of range.
    return reader.Below(preset.GetStreamCount() + 2);
}

std::string SomeTag(ByteReader& reader, const IPreset& preset) {
    std::list<std::string> tags;
    // Free text is used when there are no tags, and sometimes when there are, so that RemoveTag
    // also meets tags the preset lacks. Past this test the list is not empty, which the pick below
    // needs.
    if (preset.GetTags(tags) == 0 || reader.Bool())
        return reader.Text();
    auto tag = tags.begin();
    std::advance(tag, reader.Below(static_cast<unsigned int>(tags.size())));
    return *tag;
}

// Performs one edit chosen by the input. The handle is passed by reference because the clone case
// may replace it; exceptions from a refused edit go to the caller.
void Apply(ByteReader& reader, PresetHandle& preset) {
    switch (reader.Below(11)) {
    case 0:
        preset->AddStream(Stream(reader));
        break;
    case 1: {
        // Read in its own statement, because C++ leaves the order of evaluating arguments open:
        // with both reads in one call, the same input could decode differently under another
        // compiler.
        const unsigned int index = StreamIndex(reader, *preset);
        preset->SetStream(index, Stream(reader));
        break;
    }
    case 2:
        preset->RemoveStream(StreamIndex(reader, *preset));
        break;
    case 3:
        preset->SetContainer(Container(reader));
        break;
    case 4:
        preset->SetName(TextValue(reader));
        break;
    case 5:
        preset->SetId(TextValue(reader));
        break;
    case 6:
        preset->AddTag(TextValue(reader));
        break;
    case 7:
        preset->RemoveTag(SomeTag(reader, *preset));
        break;
    case 8: {
        PresetHandle clone = preset->Clone();
        // When the clone is kept, later edits and the final round trip run on it; otherwise it is
        // released here.
        if (reader.Bool())
            preset = clone;
        break;
    }
    case 9:
        preset->GetStreamMediaType(StreamIndex(reader, *preset));
        break;
    default: {
        const unsigned int index = StreamIndex(reader, *preset);
        preset->IsStreamLossless(index, Node(reader, "source", 1));
        break;
    }
    }
}

bool DoublesMatch(double saved, double loaded) {
    char a[32];
    char b[32];
    // One digit before the point and five after make six: 1234567 and 1234570 both print as
    // 1.23457e+06 and match. The sign of zero is printed too, so -0.0 does not match 0.0.
    std::snprintf(a, sizeof a, "%.5e", saved);
    std::snprintf(b, sizeof b, "%.5e", loaded);
    return std::strcmp(a, b) == 0;
}

std::string Printable(const std::string& text) {
    std::string printable;
    for (const unsigned char c : text) {
        char escaped[5];
        // Five bytes hold the longest form, such as \x0A for a line feed, and its terminator. The
        // unsigned loop variable keeps bytes from 0x80 up from being printed as negative numbers
        // with more digits.
        std::snprintf(escaped, sizeof escaped, c < 0x20 || c >= 0x7F ? "\\x%02X" : "%c", c);
        printable += escaped;
    }
    return printable;
}

// The first place where `loaded` differs from `saved` as the file format
// keeps a tree, or "" when nowhere: an empty node comes back as a node
// without children, a string in the canonical ratio form as that ratio, a
// double at six significant digits.
std::string Difference(const Property& saved, const Property& loaded, const std::string& path) {
    const std::string here = path + "/" + Printable(saved.GetName());
    if (saved.GetName() != loaded.GetName())
        return here + ": reloaded as " + Printable(loaded.GetName());
    Ratio ratio(0, 1);
    bool same = true;
    switch (saved.GetType()) {
    case Quorin::PROPERTY_TYPE_EMPTY:
        same = loaded.GetType() == Quorin::PROPERTY_TYPE_NODE && loaded.Count() == 0;
        break;
    case Quorin::PROPERTY_TYPE_DOUBLE:
        same = loaded.GetType() == Quorin::PROPERTY_TYPE_DOUBLE && DoublesMatch(saved.GetDouble(), loaded.GetDouble());
        break;
    case Quorin::PROPERTY_TYPE_STRING:
        // The saved text "30000/1001" must come back as a ratio of that value, whereas a text that
        // is not parsed as a ratio must come back unchanged as a string.
        if (Quorin::Core::RatioFromString(saved.GetString(), ratio))
            same = loaded.GetType() == Quorin::PROPERTY_TYPE_RATIO && loaded.GetRatio() == ratio;
        else
            same = loaded.GetType() == Quorin::PROPERTY_TYPE_STRING && loaded.GetString() == saved.GetString();
        break;
    case Quorin::PROPERTY_TYPE_NODE:
        // The equal counts checked here are what make indexing both trees with one index valid in
        // the loop below.
        same = loaded.GetType() == Quorin::PROPERTY_TYPE_NODE && loaded.Count() == saved.Count();
        break;
    default:
        same = loaded == saved;
        break;
    }
    if (!same)
        return here + ": type " + std::to_string(saved.GetType()) + " with " + std::to_string(saved.Count()) +
               " children reloaded as type " + std::to_string(loaded.GetType()) + " with " +
               std::to_string(loaded.Count());
    // Children are compared by position, so the same children in another order count as a
    // difference.
    for (int i = 0; i < saved.Count() && saved.GetType() == Quorin::PROPERTY_TYPE_NODE; ++i) {
        const auto at = static_cast<unsigned long>(i);
        const std::string difference = Difference(saved[at], loaded[at], here);
        if (!difference.empty())
            return difference;
    }
    return std::string();
}

// The root's own name is not part of the file.
std::string TreeDifference(const Property& saved, const Property& loaded) {
    Property renamed(loaded.GetName());
    // Relies on assignment taking over the value and children but keeping the name given at
    // construction; otherwise differing root names would be reported.
    renamed = saved;
    return Difference(renamed, loaded, "");
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "round trip failed: %s\n", what.c_str());
    // libFuzzer treats the abort as a crash and keeps the input; a plain return would count as a
    // pass.
    std::abort();
}

void CheckRoundTrip(const IPreset& preset) {
    const auto serializer = Quorin::Conf::PresetSerializerJson::Create();
    // A copy taken before saving, so the comparison does not depend on what Save does to the
    // preset.
    const Property saved = preset.GetPropertyTree();
    const auto output = Quorin::Core::DataOutputString::Create();
    try {
        // The temporary vector takes a reference and drops it again, so the preset must already be
        // held by a handle, or that release would destroy it.
        serializer->Save(output, std::vector<boost::intrusive_ptr<const IPreset>>{&preset});
    } catch (const Quorin::Exception&) {
        return; // a tree that cannot be written: a non-finite double
    }
    std::vector<PresetHandle> reloaded;
    try {
        // The input keeps only the address of the text, which belongs to the output object and so
        // lasts through the load.
        serializer->Load(Quorin::Core::DataInputString::Create(&output->GetText()), reloaded);
    } catch (const Quorin::Exception&) {
        Fail("the saved text does not load");
    }
    // Load can leave a preset out without throwing, so the count is checked before the first
    // element is used.
    if (reloaded.size() != 1)
        Fail("the saved preset is refused on load");
    const std::string difference = TreeDifference(saved, reloaded[0]->GetPropertyTree());
    if (!difference.empty())
        Fail(difference);
    std::list<std::string> savedTags;
    std::list<std::string> loadedTags;
    preset.GetTags(savedTags);
    reloaded[0]->GetTags(loadedTags);
    // List comparison respects order, so reordered tags fail as well.
    if (loadedTags != savedTags)
        Fail("the tags differ");
}

} // namespace

// Applies up to 48 edits to a fresh base preset, stopping early when the input runs out, then
// checks the round trip. Empty input checks the base preset alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        FLAGS_minloglevel = google::GLOG_FATAL; // a refused element logs at ERROR
        return true;
    }();
    (void)quiet;
    ByteReader reader(data, size);
    PresetHandle preset = Quorin::Conf::Preset::Create(BaseTree());
    for (unsigned int i = 0; i < kMaxOperations && !reader.Empty(); ++i) {
        // Each edit has its own try, so a refused one is skipped and the next works on the preset
        // as it then stands.
        try {
            Apply(reader, preset);
        } catch (const Quorin::Exception&) {
            // a bad index or a stream of no known type: refused by contract
        }
    }
    CheckRoundTrip(*preset);
    return 0;
}
