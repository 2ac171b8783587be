#include "tools/check/PresetLint.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/LineCounter.h"
#include "Conf/Presets/PresetElementOutline.h"
#include "host/Containers.h"
#include "host/FormatKeys.h"
#include "host/ProcessingKeys.h"
#include "tools/check/NearestName.h"
#include "tools/cli/ToolError.h"
#include "tools/output/LibraryText.h"
#include "tools/output/LoadReportText.h"
#include "tools/output/PlaceText.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/TerminalText.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IFormatFile;
using Conf::IPreset;
using Conf::KeptMember;
using Conf::OutlineMember;
using Conf::OutlineValue;
using Kind = OutlineValue::Kind;

// Deep enough for every key the library reads; what lies deeper is only
// looked at by the load.
const std::size_t kDepthRead = 24;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The member names that the library and the host's libraries read.
const std::vector<std::string>& KnownKeys() {
    static const std::vector<std::string> keys = {IPreset::KEY_ID,
                                                  IPreset::KEY_NAME,
                                                  IPreset::KEY_BASE_ID,
                                                  IPreset::KEY_STREAMS,
                                                  IPreset::KEY_TYPE_ID,
                                                  IPreset::KEY_FILTER_AUDIO_CODEC,
                                                  IPreset::KEY_FILTER_VIDEO_CODEC,
                                                  IPreset::LOSSLESS_CHECK_CODEC_ID_LIST,
                                                  IFormatFile::TAG_CONTAINER,
                                                  Conf::IFormatCodec::TAG_CODEC_ID,
                                                  Conf::IFormatCodec::TAG_BITRATE_MODE,
                                                  Conf::IFormatCodec::TAG_MULTIPASS_ENCODING,
                                                  Conf::IFormatCodecAudio::TAG_SAMPLE_RATE,
                                                  Conf::IFormatCodecAudio::TAG_LAYOUT,
                                                  Conf::IFormatCodecVideo::TAG_WIDTH,
                                                  Conf::IFormatCodecVideo::TAG_HEIGHT,
                                                  Conf::IFormatCodecVideo::TAG_FPS,
                                                  Proc::IFilterResample::CLASS_ID,
                                                  Proc::IResample::CLASS_ID,
                                                  Proc::IFilterResize::CLASS_ID,
                                                  Proc::IResize::CLASS_ID,
                                                  Proc::IResize::MODE,
                                                  Proc::IResize::FRAME_SIZE_MODE,
                                                  Proc::SettingsFilterFrameRate::CLASS_ID,
                                                  Conf::TAGS_KEY};
    return keys;
}

// Each known key under its name in lower case, the first of the list where
// two share it.
const std::unordered_map<std::string, std::string>& KnownKeysByLowerCase() {
    static const std::unordered_map<std::string, std::string> keys = [] {
        std::unordered_map<std::string, std::string> lower;
        for (const std::string& key : KnownKeys())
            lower.emplace(Lower(key), key);
        return lower;
    }();
    return keys;
}

// The settings whose values the library compares, each with the values it
// compares them with: a value near one of these is almost always a slip.
const std::unordered_map<std::string, std::vector<std::string>>& ComparedValues() {
    static const std::unordered_map<std::string, std::vector<std::string>> values = {
        {Conf::IFormatCodec::TAG_BITRATE_MODE, {Conf::IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO}},
        {Conf::IFormatCodec::TAG_MULTIPASS_ENCODING, {Conf::IFormatCodec::TAG_ONE_PASS_MODE}},
        {Proc::IResize::MODE, {Proc::IResize::MODE_UP_TO}},
        {Proc::IResize::FRAME_SIZE_MODE, {Proc::IResize::FRAME_SIZE_ORIGINAL}},
        {Conf::IFormatCodecAudio::TAG_LAYOUT, {Conf::IFormatCodecAudio::TAG_CH_LAYOUT_UNKNOWN}}};
    return values;
}

const std::vector<std::string>& StreamTypes() {
    static const std::vector<std::string> types = {IPreset::STREAM_TYPE_VIDEO, IPreset::STREAM_TYPE_AUDIO,
                                                   IPreset::STREAM_TYPE_SUBTITLES_VIDEO,
                                                   IPreset::STREAM_TYPE_SUBTITLES_TEXT};
    return types;
}

// In double quotes and not escaped: a finding's message is escaped where it
// is printed, and JSON output carries the text as the file holds it.
std::string QuotedUnescaped(const std::string& text) { return "\"" + text + "\""; }

// What a value is, as a person says it: as the load's reasons say it.
std::string Found(const OutlineValue* value) {
    return value == nullptr ? Conf::ValueInWords(std::nullopt) : Conf::ValueInWords(value->kind, value->text);
}

// Past the bytes below 0x80 from `i` on, eight at a time: nearly every byte of a list.
std::size_t AsciiEnd(std::string_view text, std::size_t i) {
    for (std::uint64_t word = 0; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ULL) != 0)
            break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// An object of the text: a node with children, or one of none.
bool IsObject(const Core::Property& node) {
    return node.GetType() == PROPERTY_TYPE_NODE || node.GetType() == PROPERTY_TYPE_EMPTY;
}

class PresetLint {
public:
    PresetLint(const LoadedPresetList& file, const LintSink& sink);
    void Run();

private:
    void CheckElements();
    void CheckElement(std::size_t index, const Conf::ElementPlace& place, const Conf::SkippedPreset* skipped,
                      const Conf::IPreset* preset);
    void GiveElementFindings();
    void Give(LintFinding finding);
    void GiveFileFindingsThrough(std::size_t offset);
    std::optional<LintFinding> NextEncodingFinding();
    LintFinding FileFinding(std::size_t offset, const std::string& message) const;
    bool CheckKeysAndValues(std::string_view element);
    bool CheckKept();
    bool MayWarn(const Core::Property& tree, const std::string& id);
    static bool MayWarnOfStreams(const Core::Property& streams);
    bool MayWarnOfKeys(const Core::Property& node);
    bool MayMisspell(const Core::Property& child);
    void CheckId(const OutlineValue& element);
    void CheckContainer(const OutlineValue& element);
    void CheckStreams(const OutlineValue& streams);
    void CheckStream(const OutlineMember& stream);
    void CheckKeys(const OutlineValue& value);
    void CheckSpelling(const OutlineMember& member);
    void CheckComparedValue(const OutlineMember& member);
    const std::string& Nearest(const std::string& typed, const std::vector<std::string>& names);
    void Warn(std::size_t offset, const std::string& message);
    LintFinding At(std::size_t offset) const;

    const std::string& m_text;
    const Conf::PresetLoadReport& m_report;
    const Presets& m_presets;
    const LintSink& m_sink;
    /// Lines of the findings as they are given, in the order of their offsets.
    Conf::LineCounter m_lines;
    /// Lines of the scan for bytes that are not UTF-8, which runs ahead of them.
    Conf::LineCounter m_scanLines;
    std::size_t m_base = 0;                      ///< offset of the element being checked
    const Conf::ElementPlace* m_place = nullptr; ///< its place
    std::optional<std::size_t> m_index;
    struct FirstOfId {
        std::size_t index;
        std::size_t line;
        std::size_t column;
    };
    std::unordered_map<std::string, FirstOfId> m_ids; ///< each id and the element that has it first
    /// Nearest of each name or value looked up so far: a long list repeats the same few.
    std::unordered_map<std::string, std::string> m_nearest;
    std::vector<LintFinding> m_element;                     ///< the findings of the element being checked
    std::vector<const Conf::ContentLoss*> m_documentLosses; ///< of the whole document, in the order of the text
    std::size_t m_nextLoss = 0;                             ///< the first of them not yet given
    std::size_t m_nextElementLoss = 0;         ///< the first loss of the report not yet warned of in an element
    std::optional<LintFinding> m_nextEncoding; ///< the first bytes that are not UTF-8 not yet given
    std::size_t m_scanned = 0;                 ///< how far the text was scanned for them
    std::size_t m_lastBadLine = 0;
};

PresetLint::PresetLint(const LoadedPresetList& file, const LintSink& sink)
    : m_text(file.Bytes()), m_report(file.Report()), m_presets(file.GetPresets()), m_sink(sink),
      m_lines(m_text.c_str()), m_scanLines(m_text.c_str()) {
    for (const Conf::ContentLoss& loss : m_report.losses)
        if (loss.position == Conf::ContentLoss::DOCUMENT)
            m_documentLosses.push_back(&loss);
}

// The findings of the whole file are given among those of the elements, in
// the order of the text, and each element's as soon as it is checked: a
// file of many small elements must not be held as findings.
void PresetLint::Run() {
    if (m_text.empty()) {
        m_sink({0, 0, 0, true, std::nullopt,
                "the file is empty: the library loads it as a list of no presets, but an empty file "
                "is nearly always a truncated one",
                ""});
        return;
    }
    m_nextEncoding = NextEncodingFinding();
    CheckElements();
    GiveFileFindingsThrough(m_text.size());
}

// The elements in the order of the array: the load lists the loaded and the
// skipped apart, each in that order.
void PresetLint::CheckElements() {
    const std::vector<Conf::ElementPlace>& loaded = m_report.loaded;
    const std::deque<Conf::SkippedPreset>& skipped = m_report.skipped;
    const std::size_t loadedCount = std::min(loaded.size(), m_presets.size());
    std::size_t nextLoaded = 0;
    std::size_t nextSkipped = 0;
    for (std::size_t i = 0; nextLoaded < loadedCount || nextSkipped < skipped.size(); ++i) {
        const bool isSkipped =
            nextLoaded == loadedCount ||
            (nextSkipped < skipped.size() && skipped[nextSkipped].place.offset < loaded[nextLoaded].offset);
        if (isSkipped) {
            const Conf::SkippedPreset& element = skipped[nextSkipped++];
            CheckElement(element.position, element.place, &element, nullptr);
        } else {
            CheckElement(i, loaded[nextLoaded], nullptr, m_presets[nextLoaded].get());
            ++nextLoaded;
        }
        GiveElementFindings();
    }
}

// What one check of an element finds is in the order of the text, but the
// checks run one after another.
void PresetLint::GiveElementFindings() {
    std::stable_sort(m_element.begin(), m_element.end(),
                     [](const LintFinding& a, const LintFinding& b) { return a.offset < b.offset; });
    for (const LintFinding& finding : m_element) {
        GiveFileFindingsThrough(finding.offset);
        Give(finding);
    }
    m_element.clear();
}

// Findings are given in the order of their offsets, so that one counter
// that moves only forward places them all.
void PresetLint::Give(LintFinding finding) {
    m_lines.MoveTo(std::min(finding.offset, m_text.size()));
    finding.line = m_lines.Line();
    finding.column = m_lines.ColumnOf(finding.offset);
    m_sink(finding);
}

// A finding of the whole file goes before one of an element at its offset.
void PresetLint::GiveFileFindingsThrough(std::size_t offset) {
    for (;;) {
        const bool encoding = m_nextEncoding && m_nextEncoding->offset <= offset;
        const bool loss = m_nextLoss < m_documentLosses.size() && m_documentLosses[m_nextLoss]->place.offset <= offset;
        if (encoding && (!loss || m_nextEncoding->offset <= m_documentLosses[m_nextLoss]->place.offset)) {
            Give(*m_nextEncoding);
            m_nextEncoding = NextEncodingFinding();
        } else if (loss) {
            const Conf::ContentLoss& next = *m_documentLosses[m_nextLoss++];
            Give(FileFinding(next.place.offset, Describe(next)));
        } else {
            return;
        }
    }
}

// One finding per line at most: a file in another encoding would give one
// for nearly every byte.
std::optional<LintFinding> PresetLint::NextEncodingFinding() {
    while ((m_scanned = AsciiEnd(m_text, m_scanned)) < m_text.size()) {
        const std::size_t at = m_scanned;
        char32_t point = 0;
        const std::size_t length = DecodeUtf8(std::string_view(m_text).substr(at), point);
        m_scanned += length == 0 ? 1 : length;
        if (length != 0)
            continue;
        m_scanLines.MoveTo(at);
        const std::size_t line = m_scanLines.Line();
        const bool first = line != m_lastBadLine;
        m_lastBadLine = line;
        if (first)
            return FileFinding(at, "bytes that are not valid UTF-8, which the library keeps as they are");
    }
    return std::nullopt;
}

// A warning of the file as a whole, not of one element.
LintFinding PresetLint::FileFinding(std::size_t offset, const std::string& message) const {
    LintFinding finding = At(offset);
    finding.element.reset();
    finding.warning = true;
    finding.message = message;
    return finding;
}

void PresetLint::CheckElement(std::size_t index, const Conf::ElementPlace& place, const Conf::SkippedPreset* skipped,
                              const Conf::IPreset* preset) {
    m_index = index;
    m_base = place.offset;
    m_place = &place;
    const std::size_t length = place.end > place.offset ? place.end - place.offset : 0;
    const std::string_view text = std::string_view(m_text).substr(place.offset, length);
    if (skipped != nullptr) {
        // The library words the skip; where it knows no more than its own reason, that is said without its type.
        LintFinding finding = At(place.offset);
        finding.message = skipped->problem.str() != skipped->reason.str() ? skipped->problem.str()
                                                                          : WithoutTypeName(skipped->reason.str());
        finding.libraryMessage = skipped->reason.str();
        m_element.push_back(finding);
        // Its other members may hold the slip that made it skipped.
        if (const std::optional<OutlineValue> value = Conf::ReadPresetOutline(text, kDepthRead))
            CheckKeys(*value);
        return;
    }
    const bool lost = CheckKept();
    const std::string id = IdOf(*preset);
    if (lost || MayWarn(preset->GetPropertyTree(), id))
        CheckKeysAndValues(text);
    else
        m_ids.emplace(id, FirstOfId{index, place.line, place.column});
}

// False for a text that is not JSON. Its tree is freed before the content
// check reads the element again: an element may hold as many members as the
// file has bytes.
bool PresetLint::CheckKeysAndValues(std::string_view element) {
    const std::optional<OutlineValue> value = Conf::ReadPresetOutline(element, kDepthRead);
    if (!value)
        return false;
    CheckId(*value);
    CheckContainer(*value);
    CheckKeys(*value);
    return true;
}

// What an edit of this preset, or a format of the file, would not write back:
// the losses of the load's report, which come in the order of the text.
bool PresetLint::CheckKept() {
    const std::vector<Conf::ContentLoss>& losses = m_report.losses;
    while (m_nextElementLoss < losses.size() && losses[m_nextElementLoss].position != *m_index &&
           losses[m_nextElementLoss].place.offset < m_base)
        ++m_nextElementLoss;
    bool lost = false;
    for (; m_nextElementLoss < losses.size() && losses[m_nextElementLoss].position == *m_index; ++m_nextElementLoss) {
        const Conf::ContentLoss& loss = losses[m_nextElementLoss];
        Warn(loss.place.offset - m_base, MemberPath(loss.path) + ": " + Describe(loss));
        lost = true;
    }
    return lost;
}

// Whether a check of the element's text could warn, asked of what the load
// made of it: only then is the text read again, for the places of the
// members. An element that lost members (a null, a repeat) is read again
// whatever its tree holds, since the tree does not show them.
bool PresetLint::MayWarn(const Core::Property& tree, const std::string& id) {
    if (m_ids.count(id) != 0 || MayWarnOfKeys(tree))
        return true;
    const auto container = tree.FindChild(IFormatFile::TAG_CONTAINER);
    if (container == tree.end())
        return false;
    if (!IsObject(*container))
        return true;
    const auto format = container->FindChild(IFormatFile::TAG_CONTAINER);
    if (format == container->end() || format->GetType() != PROPERTY_TYPE_STRING ||
        Conf::GetDefaultFileExtensionForContainer(format->GetString()).empty())
        return true;
    const auto streams = container->FindChild(IPreset::KEY_STREAMS);
    return streams != container->end() && MayWarnOfStreams(*streams);
}

bool PresetLint::MayWarnOfStreams(const Core::Property& streams) {
    if (!IsObject(streams))
        return true;
    const auto& types = StreamTypes();
    for (const Core::Property& stream : streams) {
        if (!IsObject(stream))
            return true;
        const auto type = stream.FindChild(IPreset::KEY_TYPE_ID);
        if (type == stream.end() || type->GetType() != PROPERTY_TYPE_STRING ||
            std::find(types.begin(), types.end(), type->GetString()) == types.end())
            return true;
    }
    return false;
}

// As CheckKeys walks the members: tags are the user's, and so are the names of streams.
bool PresetLint::MayWarnOfKeys(const Core::Property& node) {
    if (node.GetType() != PROPERTY_TYPE_NODE)
        return false;
    for (const Core::Property& child : node) {
        const std::string& name = child.GetName();
        if (MayMisspell(child))
            return true;
        if (name == Conf::TAGS_KEY)
            continue;
        if (name != IPreset::KEY_STREAMS && MayWarnOfKeys(child))
            return true;
        if (name == IPreset::KEY_STREAMS && child.GetType() == PROPERTY_TYPE_NODE)
            for (const Core::Property& stream : child)
                if (MayWarnOfKeys(stream))
                    return true;
    }
    return false;
}

// As CheckSpelling and CheckComparedValue ask of a member: a name near one
// the library reads, a value near one it compares with.
bool PresetLint::MayMisspell(const Core::Property& child) {
    const std::string& name = child.GetName();
    const auto& keys = KnownKeys();
    if (std::find(keys.begin(), keys.end(), name) == keys.end() &&
        (KnownKeysByLowerCase().count(Lower(name)) != 0 || !Nearest(name, keys).empty()))
        return true;
    const auto compared = ComparedValues().find(name);
    if (compared == ComparedValues().end() || child.GetType() != PROPERTY_TYPE_STRING)
        return false;
    const std::vector<std::string>& values = compared->second;
    const std::string value = child.GetString();
    return std::find(values.begin(), values.end(), value) == values.end() &&
           (std::any_of(values.begin(), values.end(), [&](const std::string& v) { return Lower(v) == Lower(value); }) ||
            !Nearest(value, values).empty());
}

void PresetLint::CheckId(const OutlineValue& element) {
    const OutlineMember* id = KeptMember(element, IPreset::KEY_ID);
    if (id == nullptr || id->value.kind != Kind::String)
        return;
    const auto [first, added] = m_ids.emplace(id->value.text, FirstOfId{*m_index, m_place->line, m_place->column});
    if (added)
        return;
    const FirstOfId& place = first->second;
    Warn(0, "the id " + QuotedUnescaped(id->value.text) + " is also the id of " +
                ElementPlaceText(place.index, LineColumnText(place.line, place.column)) +
                "; edits and lookups take the first of them");
}

void PresetLint::CheckContainer(const OutlineValue& element) {
    const OutlineMember* container = KeptMember(element, IFormatFile::TAG_CONTAINER);
    if (container == nullptr)
        return;
    if (container->value.kind != Kind::Object) {
        Warn(container->value.offset,
             QuotedUnescaped(IFormatFile::TAG_CONTAINER) + " must be an object, found " + Found(&container->value));
        return;
    }
    const OutlineMember* name = KeptMember(container->value, IFormatFile::TAG_CONTAINER);
    if (name == nullptr)
        Warn(container->value.offset,
             "the container names no format: it has no " + QuotedUnescaped(IFormatFile::TAG_CONTAINER));
    else if (name->value.kind != Kind::String)
        Warn(name->value.offset, "the container's " + QuotedUnescaped(IFormatFile::TAG_CONTAINER) +
                                     " must be text, found " + Found(&name->value));
    else if (Conf::GetDefaultFileExtensionForContainer(name->value.text).empty())
        Warn(name->value.offset,
             "the container " + QuotedUnescaped(name->value.text) + " is not one that the configuration library knows");
    if (const OutlineMember* streams = KeptMember(container->value, IPreset::KEY_STREAMS))
        CheckStreams(streams->value);
}

void PresetLint::CheckStreams(const OutlineValue& streams) {
    if (streams.kind != Kind::Object) {
        Warn(streams.offset, QuotedUnescaped(IPreset::KEY_STREAMS) + " must be an object, found " + Found(&streams));
        return;
    }
    for (const OutlineMember& stream : streams.members)
        CheckStream(stream);
}

void PresetLint::CheckStream(const OutlineMember& stream) {
    const std::string name = "the stream " + QuotedUnescaped(stream.name);
    if (stream.value.kind != Kind::Object) {
        Warn(stream.value.offset, name + " must be an object, found " + Found(&stream.value));
        return;
    }
    const OutlineMember* type = KeptMember(stream.value, IPreset::KEY_TYPE_ID);
    const auto& types = StreamTypes();
    if (type == nullptr)
        Warn(stream.offset, name + " has no " + QuotedUnescaped(IPreset::KEY_TYPE_ID));
    else if (type->value.kind != Kind::String || std::find(types.begin(), types.end(), type->value.text) == types.end())
        Warn(type->value.offset,
             name + " has the type " +
                 (type->value.kind == Kind::String ? QuotedUnescaped(type->value.text) : Found(&type->value)) +
                 ", which is none of \"" + types[0] + "\", \"" + types[1] + "\", \"" + types[2] + "\", \"" + types[3] +
                 "\"");
}

// Names that the library would read but for their case or a slip of a
// typist, and values of its compared settings likewise. Tag names and stream
// names are the user's own.
void PresetLint::CheckKeys(const OutlineValue& value) {
    for (const OutlineMember& member : value.members) {
        const bool own = member.name == Conf::TAGS_KEY || member.name == IPreset::KEY_STREAMS;
        CheckSpelling(member);
        CheckComparedValue(member);
        if (member.name == Conf::TAGS_KEY)
            continue;
        if (own)
            for (const OutlineMember& stream : member.value.members)
                CheckKeys(stream.value);
        else
            CheckKeys(member.value);
    }
}

// A key of another case, or a few edits from one the library reads.
void PresetLint::CheckSpelling(const OutlineMember& member) {
    const auto& keys = KnownKeys();
    if (std::find(keys.begin(), keys.end(), member.name) != keys.end())
        return;
    const auto& lower = KnownKeysByLowerCase();
    const auto known = lower.find(Lower(member.name));
    const std::string& nearest = known != lower.end() ? known->second : Nearest(member.name, keys);
    if (!nearest.empty())
        Warn(member.offset, "the key " + QuotedUnescaped(member.name) + " is not one the library reads; did you mean " +
                                QuotedUnescaped(nearest) + "?");
}

// The library compares these settings with one value each ("auto",
// "onePass", ...); every other value is the host's own, but one of another
// case or a few edits from the compared one never matches it.
void PresetLint::CheckComparedValue(const OutlineMember& member) {
    const auto compared = ComparedValues().find(member.name);
    if (compared == ComparedValues().end() || member.value.kind != Kind::String)
        return;
    const std::vector<std::string>& values = compared->second;
    if (std::find(values.begin(), values.end(), member.value.text) != values.end())
        return;
    const auto same = std::find_if(values.begin(), values.end(),
                                   [&](const std::string& value) { return Lower(value) == Lower(member.value.text); });
    const std::string& nearest = same != values.end() ? *same : Nearest(member.value.text, values);
    if (!nearest.empty())
        Warn(member.value.offset, QuotedUnescaped(member.name) + " is " + QuotedUnescaped(member.value.text) +
                                      ", not a value the library knows; did you mean " + QuotedUnescaped(nearest) +
                                      "?");
}

const std::string& PresetLint::Nearest(const std::string& typed, const std::vector<std::string>& names) {
    // The lists looked in are told apart by their first name.
    const std::string key = typed + '\0' + names.front();
    const auto [found, added] = m_nearest.try_emplace(key);
    // Stricter than for a mistyped command: a file holds names of the host's
    // own, and "note" is two edits from "name".
    if (added)
        found->second = NearestName(typed, names, typed.size() <= 5 ? 1 : 2);
    return found->second;
}

void PresetLint::Warn(std::size_t offset, const std::string& message) {
    LintFinding finding = At(m_base + offset);
    finding.warning = true;
    finding.message = message;
    m_element.push_back(finding);
}

// A finding at `offset`, placed on its line when it is given.
LintFinding PresetLint::At(std::size_t offset) const {
    LintFinding finding;
    finding.offset = offset;
    finding.element = m_index;
    return finding;
}

} // namespace

void LintPresetList(const LoadedPresetList& file, const LintSink& sink) { PresetLint(file, sink).Run(); }

bool StartsWithByteOrderMark(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0; }

} // namespace Tool
} // namespace Quorin
