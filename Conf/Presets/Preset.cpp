#include "Conf/Presets/Preset.h"

#include <algorithm>
#include <locale>
#include <unordered_set>

#include <boost/algorithm/hex.hpp>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/trim.hpp>

#include "Conf/Presets/Private/PackedTags.h"
#include "Conf/Presets/Private/StreamLosslessCheck.h"
#include "host/CallStack.h"
#include "host/Containers.h"
#include "host/DataInputString.h"
#include "host/FormatKeys.h"
#include "host/MD5.h"

namespace Quorin {
namespace Conf {

namespace {

const std::string KEY_TAGS = TAGS_KEY;

bool IsEmptyTree(const Core::Property& tree) {
    return tree.GetType() == PROPERTY_TYPE_EMPTY ||
           (tree.GetType() == PROPERTY_TYPE_NODE && tree.GetName().empty() && tree.Count() == 0);
}

// The text a name is hashed from: trimmed at both ends, then lower-cased,
// by the global locale in force at the call.
std::string PrepareNameForId(const std::string& name) {
    const std::locale locale;
    std::string text = name;
    boost::algorithm::trim_right_if(text, boost::algorithm::is_space(locale));
    boost::algorithm::trim_left_if(text, boost::algorithm::is_space(locale));
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    for (char& c : text)
        c = ctype.tolower(c);
    return text;
}

std::string IdFromName(const std::string& name) {
    const std::string text = PrepareNameForId(name);
    const std::vector<unsigned char> digest = Core::MD5Generate(Core::DataInputString::Create(&text), "");
    std::string id = "user_";
    boost::algorithm::hex(digest.begin(), digest.end(), std::back_inserter(id));
    return id;
}

// Up to this many tags a scan of the list is cheaper than a set.
constexpr std::size_t kTagsFoundByScan = 16;

// A name for a copy joining `streams` that no stream there has yet: its own
// when free, else its future position (bumped until free). Streams of one
// name would be merged into one when the preset is saved and loaded again.
std::string UniqueStreamName(const Core::Property& streams, const std::string& name) {
    if (!streams.ChildExists(name))
        return name;
    for (unsigned long n = static_cast<unsigned long>(streams.Count());; ++n) {
        std::string candidate = std::to_string(n);
        if (!streams.ChildExists(candidate))
            return candidate;
    }
}

// Appends a copy of `stream` to `streams` under a name no stream there has.
void AddRenamedCopy(Core::Property& streams, const Core::Property& stream) {
    const std::string name = UniqueStreamName(streams, stream.GetName());
    if (name == stream.GetName()) {
        streams.Add(stream);
        return;
    }
    Core::Property renamed(name);
    renamed = stream;
    streams.Add(renamed);
}

bool HasRepeatedNames(const Core::Property& node) {
    for (auto child = node.begin(); child != node.end(); ++child)
        if (node.FindChild(child->GetName()) != child)
            return true;
    return false;
}

bool HasRequiredKeys(const Core::Property& tree) {
    return IsEmptyTree(tree) || (tree.ChildExists(IFormatFile::TAG_CONTAINER) && tree.ChildExists(IPreset::KEY_NAME) &&
                                 tree.ChildExists(IPreset::KEY_ID));
}

PresetBadStructure MissingKeysError() {
    PresetBadStructure error;
    error << PresetBadStructure::KeysNotFoundInfo("One or more required tags from (" + IFormatFile::TAG_CONTAINER +
                                                  IPreset::KEY_NAME + IPreset::KEY_ID +
                                                  ") not found in initial Property");
    error << CallStackInfo(GetCallStack());
    return error;
}

} // namespace

boost::intrusive_ptr<IPreset> Preset::Create(const Core::Property& tree) {
    if (!HasRequiredKeys(tree))
        BOOST_THROW_EXCEPTION(MissingKeysError());
    return boost::intrusive_ptr<IPreset>(new Preset(tree));
}

boost::intrusive_ptr<IPreset> Preset::Create(Core::Property&& tree) {
    if (!HasRequiredKeys(tree))
        BOOST_THROW_EXCEPTION(MissingKeysError());
    return boost::intrusive_ptr<IPreset>(new Preset(std::move(tree)));
}

boost::intrusive_ptr<IPreset> Preset::CreateRead(Core::Property&& tree, bool fromText, std::string&& tags) {
    if (!tree.ChildExists(IFormatFile::TAG_CONTAINER))
        return Create(std::move(tree)); // which refuses it, as it refuses any tree without one
    return boost::intrusive_ptr<IPreset>(new Preset(std::move(tree), fromText, std::move(tags)));
}

Preset::Preset(const Core::Property& tree) : m_tree(tree) { Normalise(); }

Preset::Preset(Core::Property&& tree, bool fromText, std::string&& tags)
    : m_tags(std::move(tags)), m_tree(std::move(tree)), m_knownWritable(fromText) {
    TakeReadTags();
}

Preset::Preset(Core::Property&& tree) : m_tree(std::move(tree)) { Normalise(); }

void Preset::Normalise() {
    if (IsEmptyTree(m_tree)) {
        m_tree.SetChild(IFormatFile::TAG_CONTAINER);
        SetName("");
        return;
    }
    TakeTags();
    MakeStreamNamesDistinct();
}

void Preset::TakeTags() {
    // As AddTag for each child in order, with a set of the tags taken so far:
    // asking HasTag for each would make a file with many tags load for minutes.
    // Every "tags" child goes: one left behind would stop every later export.
    std::unordered_set<std::string> taken; // every tag, once the list is long
    std::size_t count = 0;                 // only a constructor takes tags, into an empty list
    for (auto tags = m_tree.FindChild(KEY_TAGS); tags != m_tree.end(); tags = m_tree.FindChild(KEY_TAGS)) {
        for (const Core::Property& tag : *tags)
            if (IsNewTag(taken, count, tag.GetName())) {
                PackedTags::Append(m_tags, tag.GetName());
                ++count;
            }
        m_tree.RemoveChild(static_cast<unsigned long>(tags - m_tree.begin()));
    }
}

// The one "tags" child, whose children's names are distinct.
void Preset::TakeReadTags() {
    const auto tags = m_tree.FindChild(KEY_TAGS);
    if (tags == m_tree.end())
        return;
    std::size_t bytes = 0;
    for (const Core::Property& tag : *tags)
        bytes += PackedTags::PackedSize(tag.GetName().size());
    m_tags.reserve(bytes);
    for (const Core::Property& tag : *tags)
        PackedTags::Append(m_tags, tag.GetName());
    m_tree.RemoveChild(static_cast<unsigned long>(tags - m_tree.begin()));
}

// Whether the list of `count` tags lacks `tag`: a scan while it is short,
// then a set that starts with the whole list.
bool Preset::IsNewTag(std::unordered_set<std::string>& taken, std::size_t count, const std::string& tag) const {
    if (count < kTagsFoundByScan)
        return !PackedTags::Contains(m_tags, tag);
    if (taken.empty())
        PackedTags::ForEach(m_tags, [&taken](std::string_view known) { taken.emplace(known); });
    return taken.insert(tag).second;
}

// Streams of one name would be merged into one by a save and a load: a
// later stream that repeats an earlier name is renamed as AddStream names it.
void Preset::MakeStreamNamesDistinct() {
    const auto container = m_tree.FindChild(IFormatFile::TAG_CONTAINER);
    if (container == m_tree.end())
        return;
    const auto found = container->FindChild(KEY_STREAMS);
    if (found == container->end() || !HasRepeatedNames(*found))
        return;
    Core::Property& streams = *found;
    Core::Property distinct(KEY_STREAMS);
    for (const Core::Property& stream : streams)
        AddRenamedCopy(distinct, stream);
    streams = std::move(distinct);
}

Preset::~Preset() = default;

int Preset::AddRef() const { return m_refCount.AddRefImpl(); }

int Preset::GetRefCount() const { return m_refCount.GetRefCountImpl(); }

int Preset::Release() const { return m_refCount.ReleaseOwner(this); }

void Preset::AddTag(const std::string& tag) {
    if (!HasTag(tag))
        PackedTags::Append(m_tags, tag);
}

std::int32_t Preset::GetTags(std::list<std::string>& tags) const noexcept {
    tags.clear();
    PackedTags::ForEach(m_tags, [&tags](std::string_view tag) { tags.emplace_back(tag); });
    return static_cast<std::int32_t>(tags.size());
}

bool Preset::HasTag(const std::string& tag) const { return PackedTags::Contains(m_tags, tag); }

void Preset::RemoveTag(const std::string& tag) noexcept { PackedTags::Remove(m_tags, tag); }

std::string Preset::GetId() const { return m_tree[KEY_ID].GetString(); }

std::string Preset::GetBaseId() const {
    return m_tree.ChildExists(KEY_BASE_ID) ? m_tree[KEY_BASE_ID].GetString() : std::string();
}

void Preset::SetId(const std::string& id) { m_tree.SetChildT<std::string>(KEY_ID, id); }

void Preset::SetBaseId(const std::string& id) { m_tree.SetChildT<std::string>(KEY_BASE_ID, id); }

Core::Property Preset::GetPropertyTree() const {
    Core::Property tree(m_tree);
    Core::Property& tags = tree.SetChild(KEY_TAGS);
    PackedTags::ForEach(m_tags, [&tags](std::string_view tag) { tags.SetChild(tag); });
    return tree;
}

std::string Preset::GetName() const { return m_tree[KEY_NAME].GetString(); }

void Preset::SetName(const std::string& name) {
    // What can fail is read first, so that a raise leaves the preset as it was.
    const std::string id = IdFromName(name);
    const bool hasBaseId = m_tree.ChildExists(KEY_BASE_ID);
    const std::string oldId = hasBaseId ? std::string() : GetId();
    m_tree.SetChildT<std::string>(KEY_NAME, name);
    if (!hasBaseId)
        SetBaseId(oldId);
    SetId(id);
}

boost::intrusive_ptr<IPreset> Preset::Clone() const { return Create(m_tree); }

const Core::Property& Preset::GetContainer() const { return m_tree[IFormatFile::TAG_CONTAINER]; }

const Core::Property& Preset::GetFormat() const { return m_tree[IFormatFile::TAG_CONTAINER]; }

void Preset::SetFormat(const Core::Property& format) { SetContainer(format); }

void Preset::SetContainer(const Core::Property& container) {
    m_knownWritable.store(false, std::memory_order_relaxed);
    m_tree.SetChild(IFormatFile::TAG_CONTAINER, container);
    MakeStreamNamesDistinct();
}

std::string Preset::GetOutputFileExtension() const {
    return GetDefaultFileExtensionForContainer(GetContainer()[IFormatFile::TAG_CONTAINER].GetString());
}

const Core::Property& Preset::GetStream(Index index) const {
    return m_tree[IFormatFile::TAG_CONTAINER][KEY_STREAMS][index];
}

unsigned int Preset::GetStreamCount() const {
    return static_cast<unsigned int>(m_tree[IFormatFile::TAG_CONTAINER][KEY_STREAMS].Count());
}

unsigned int Preset::GetStreamCount(const std::string& type) const {
    const unsigned int count = GetStreamCount();
    unsigned int matching = 0;
    for (Index i = 0; i < count; ++i)
        if (GetStream(i)[KEY_TYPE_ID].GetString() == type)
            ++matching;
    return matching;
}

void Preset::GetStreamIdsByType(const std::string& type, std::vector<unsigned int>& ids) const {
    ids.clear();
    const unsigned int count = GetStreamCount();
    for (Index i = 0; i < count; ++i)
        if (GetStream(i)[KEY_TYPE_ID].GetString() == type)
            ids.push_back(i);
}

std::string Preset::GetStreamType(Index index) const { return GetStream(index)[KEY_TYPE_ID].GetString(); }

MediaType Preset::GetStreamMediaType(Index index) const {
    const std::string type = GetStreamType(index);
    if (type == STREAM_TYPE_VIDEO)
        return MEDIA_TYPE_VIDEO;
    if (type == STREAM_TYPE_AUDIO)
        return MEDIA_TYPE_AUDIO;
    if (type == STREAM_TYPE_SUBTITLES_VIDEO)
        return MEDIA_TYPE_SUBTITLES_VIDEO;
    if (type == STREAM_TYPE_SUBTITLES_TEXT)
        return MEDIA_TYPE_SUBTITLES_TEXT;
    PresetBadStructure error;
    error << DescriptionInfo("Mediatype of stream " + std::to_string(index) + " is undefined");
    error << CallStackInfo(GetCallStack());
    BOOST_THROW_EXCEPTION(error);
}

Core::Property& Preset::WritableStreams() {
    m_knownWritable.store(false, std::memory_order_relaxed);
    return m_tree[IFormatFile::TAG_CONTAINER][KEY_STREAMS];
}

void Preset::SetStream(Index index, const Core::Property& stream) { WritableStreams()[index] = stream; }

void Preset::AddStream(const Core::Property& stream) { AddRenamedCopy(WritableStreams(), stream); }

void Preset::RemoveStream(Index index) { WritableStreams().RemoveChild(index); }

void Preset::RemoveAllStreams() { WritableStreams().RemoveAll(); }

bool Preset::IsStreamLossless(Index index, const Core::Property& source) const {
    return CheckStreamLossless(*this, index, source, nullptr) == LosslessTest::None;
}

} // namespace Conf
} // namespace Quorin
