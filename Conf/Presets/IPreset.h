#pragma once

#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/ITagMarkable.h"
#include "Core/Interfaces/Property.h"
#include "host/MediaType.h"
#include "quorin_host_export.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// A stream's position in a preset, counted from 0 in the order of the stream list.
using Index = unsigned int;

/// The child of a preset's tree that holds its tags, one child named by each
/// tag: Preset::Create takes it out of the tree it is given, GetPropertyTree
/// puts it back, and a preset list's element holds it as a member.
constexpr const char* TAGS_KEY = "tags";

/// A named, identified set of export settings for one output file: the
/// container and an ordered list of streams, held in one property tree.
///
/// Node references handed out point into the preset's own tree: they show
/// later changes and must not outlive the node (see RemoveStream, SetContainer).
class QUORIN_PRESETS_EXPORT IPreset : public virtual IRefCountable, public virtual ITagMarkable {
public:
    // Key and value texts; they belong to the host's configuration library.
    QUORIN_HOST_EXPORT static const std::string KEY_ID;
    QUORIN_HOST_EXPORT static const std::string KEY_NAME;
    QUORIN_HOST_EXPORT static const std::string KEY_BASE_ID;
    QUORIN_HOST_EXPORT static const std::string KEY_STREAMS;
    QUORIN_HOST_EXPORT static const std::string KEY_TYPE_ID;
    QUORIN_HOST_EXPORT static const std::string STREAM_TYPE_VIDEO;
    QUORIN_HOST_EXPORT static const std::string STREAM_TYPE_AUDIO;
    QUORIN_HOST_EXPORT static const std::string STREAM_TYPE_SUBTITLES_VIDEO;
    QUORIN_HOST_EXPORT static const std::string STREAM_TYPE_SUBTITLES_TEXT;
    QUORIN_HOST_EXPORT static const std::string KEY_FILTER_AUDIO_CODEC;
    QUORIN_HOST_EXPORT static const std::string KEY_FILTER_VIDEO_CODEC;
    QUORIN_HOST_EXPORT static const std::string LOSSLESS_CHECK_CODEC_ID_LIST;

    ~IPreset() override {}

    /// The preset's id, the string under KEY_ID.
    virtual std::string GetId() const = 0;
    /// The id of the preset this one was derived from, or "".
    virtual std::string GetBaseId() const = 0;
    /// Stores `id` under KEY_ID as it is; the name and the base id stay.
    virtual void SetId(const std::string& id) = 0;
    /// Stores `id` under KEY_BASE_ID as it is.
    virtual void SetBaseId(const std::string& id) = 0;
    /// A copy of the whole tree with the tags under TAGS_KEY, one child per tag.
    virtual Core::Property GetPropertyTree() const = 0;
    /// The container node: the container name and the stream list.
    virtual const Core::Property& GetContainer() const = 0;
    /// The default file extension of the preset's container.
    virtual std::string GetOutputFileExtension() const = 0;
    /// The preset's name, the string under KEY_NAME.
    virtual std::string GetName() const = 0;
    /// Stores the name unchanged and derives a new id from it ("user_" and the
    /// upper-case hex MD5 of the trimmed, lower-cased name); the first rename
    /// keeps the old id as the base id.
    virtual void SetName(const std::string& name) = 0;
    /// The container node, as GetContainer.
    virtual const Core::Property& GetFormat() const = 0;
    /// Replaces the container node, as SetContainer.
    virtual void SetFormat(const Core::Property& format) = 0;
    /// The stream at `index`. @throw Core::MethodIsNotApplicable past the last stream.
    virtual const Core::Property& GetStream(Index index) const = 0;
    /// The number of streams in the stream list.
    virtual unsigned int GetStreamCount() const = 0;
    /// The number of streams whose type equals `type` exactly.
    virtual unsigned int GetStreamCount(const std::string& type) const = 0;
    /// The stream at `index` takes the value and children of `stream`.
    virtual void SetStream(Index index, const Core::Property& stream) = 0;
    /// Appends a copy of `stream`, renamed when another stream has its name.
    virtual void AddStream(const Core::Property& stream) = 0;
    /// Removes the stream at `index`; later streams move down by one.
    virtual void RemoveStream(Index index) = 0;
    /// Removes every stream; the stream list stays.
    virtual void RemoveAllStreams() = 0;
    /// Replaces the container node, streams included, with a copy of `container`.
    virtual void SetContainer(const Core::Property& container) = 0;
    /// Would the stream at `index` leave the source stream described by `source` unchanged?
    virtual bool IsStreamLossless(Index index, const Core::Property& source) const = 0;
    /// Replaces `ids` with the ascending indexes of the streams of type `type`.
    virtual void GetStreamIdsByType(const std::string& type, std::vector<unsigned int>& ids) const = 0;
    /// The type text (under KEY_TYPE_ID) of the stream at `index`.
    /// @throw Core::MethodIsNotApplicable past the last stream.
    virtual std::string GetStreamType(Index index) const = 0;
    /// @throw PresetBadStructure when the stream's type is none of the four stream types.
    virtual MediaType GetStreamMediaType(Index index) const = 0;
    /// A new preset over the same stored tree, without tags.
    /// @throw PresetBadStructure when the tree lacks container, name or id.
    virtual boost::intrusive_ptr<IPreset> Clone() const = 0;
};

} // namespace Conf
} // namespace Quorin
