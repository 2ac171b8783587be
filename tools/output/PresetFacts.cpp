/*
 * Reads single facts out of a preset as plain text, giving "" where a setting is missing. Root
 * settings go through the preset's getters first and fall back to its tree; the container and
 * stream facts are read from their nodes with ChildText. StreamsSummary builds on the stream
 * readers, and Join and Counted put the results into words.
 */
#include "tools/output/PresetFacts.h"

#include "host/Containers.h"
#include "host/FormatKeys.h"
#include "tools/output/PropertyText.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

std::string ChildText(const Core::Property& node, const std::string& key) {
    return node.ChildExists(key) ? TextOf(node[key]) : std::string();
}

// The getters read a string value and raise for a value of another kind;
// the text of that value then comes from a copy of the tree.
template <class Getter>
std::string RootText(const IPreset& preset, const std::string& key, Getter get) {
    // An id stored as the integer 7 makes the getter raise, and the tree then gives "7". Only
    // MethodIsNotApplicable is handled; other exceptions reach the caller.
    try {
        return (preset.*get)();
    } catch (const Core::MethodIsNotApplicable&) {
        return ChildText(preset.GetPropertyTree(), key);
    }
}

} // namespace

std::string IdOf(const IPreset& preset) { return RootText(preset, IPreset::KEY_ID, &IPreset::GetId); }

std::string NameOf(const IPreset& preset) { return RootText(preset, IPreset::KEY_NAME, &IPreset::GetName); }

std::string BaseIdOf(const IPreset& preset) { return RootText(preset, IPreset::KEY_BASE_ID, &IPreset::GetBaseId); }

std::string ContainerOf(const IPreset& preset) {
    return ChildText(preset.GetContainer(), Conf::IFormatFile::TAG_CONTAINER);
}

std::string ExtensionOf(const IPreset& preset) {
    return Conf::GetDefaultFileExtensionForContainer(ContainerOf(preset));
}

std::list<std::string> TagsOf(const IPreset& preset) {
    std::list<std::string> tags;
    preset.GetTags(tags);
    return tags;
}

Core::Property TreeWithoutTags(const IPreset& preset) {
    Core::Property tree = preset.GetPropertyTree();
    tree.RemoveChild(Conf::TAGS_KEY);
    return tree;
}

std::string StreamTypeOf(const Core::Property& stream) { return ChildText(stream, IPreset::KEY_TYPE_ID); }

std::string StreamCodecOf(const Core::Property& stream) {
    const std::string type = StreamTypeOf(stream);
    // The last branch makes the whole expression a temporary string, which the const reference
    // keeps alive until the function returns.
    const std::string& codecKey = type == IPreset::STREAM_TYPE_VIDEO   ? IPreset::KEY_FILTER_VIDEO_CODEC
                                  : type == IPreset::STREAM_TYPE_AUDIO ? IPreset::KEY_FILTER_AUDIO_CODEC
                                                                       : std::string();
    if (codecKey.empty() || !stream.ChildExists(codecKey))
        return std::string();
    // The codec id lies one level down, inside the codec's own node, so both that node and the id
    // in it may be absent.
    return ChildText(stream[codecKey], Conf::IFormatCodec::TAG_CODEC_ID);
}

std::string StreamsSummary(const IPreset& preset) {
    std::list<std::string> streams;
    for (unsigned int i = 0; i < preset.GetStreamCount(); ++i) {
        const Core::Property& stream = preset.GetStream(i);
        const std::string codec = StreamCodecOf(stream);
        // The space belongs to the codec, so a stream without one adds its bare type with nothing
        // trailing.
        streams.push_back(StreamTypeOf(stream) + (codec.empty() ? "" : " " + codec));
    }
    return Join(streams, ", ");
}

std::string Counted(std::size_t count, const std::string& noun) {
    // The plural is a plain "s", so pass only nouns that form it that way. Zero takes the plural:
    // "0 presets".
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string Join(const std::list<std::string>& items, const std::string& separator) {
    std::string joined;
    bool first = true;
    for (const std::string& item : items) {
        // A flag marks the first item because testing joined for emptiness would lose a separator
        // after a leading empty item: "" and "a" must give ", a".
        joined += (first ? "" : separator) + item;
        first = false;
    }
    return joined;
}

} // namespace Tool
} // namespace Quorin
