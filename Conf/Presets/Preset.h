#pragma once

#include <atomic>
#include <list>
#include <string>
#include <unordered_set>
#include <vector>

#include "Conf/Presets/IPreset.h"
#include "host/RefCountImpl.h"

namespace Quorin {
namespace Conf {

/// The preset: a private copy of a property tree and a list of tags.
class QUORIN_PRESETS_EXPORT Preset : public virtual IPreset {
public:
    /// Validates `tree` and makes a preset over a copy of it; the returned
    /// handle holds the only reference. An empty tree (type 0, or type 6 with
    /// an empty name and no children) gives a preset with an empty container,
    /// the name "" and the id derived from it.
    /// @throw PresetBadStructure when a non-empty tree lacks container, name or id.
    static boost::intrusive_ptr<IPreset> Create(const Core::Property& tree);
    /// The same, taking over `tree` instead of copying it (left an empty node).
    static boost::intrusive_ptr<IPreset> Create(Core::Property&& tree);

    /// Copies and normalises `tree` (the "tags" child becomes the tag list)
    /// without validating it.
    explicit Preset(const Core::Property& tree);
    explicit Preset(Core::Property&& tree);
    ~Preset() override;

    int AddRef() const override;
    int GetRefCount() const override;
    int Release() const override;

    void AddTag(const std::string& tag) override;
    std::int32_t GetTags(std::list<std::string>& tags) const noexcept override;
    bool HasTag(const std::string& tag) const override;
    void RemoveTag(const std::string& tag) noexcept override;

    std::string GetId() const override;
    std::string GetBaseId() const override;
    void SetId(const std::string& id) override;
    void SetBaseId(const std::string& id) override;
    Core::Property GetPropertyTree() const override;
    const Core::Property& GetContainer() const override;
    std::string GetOutputFileExtension() const override;
    std::string GetName() const override;
    void SetName(const std::string& name) override;
    const Core::Property& GetFormat() const override;
    void SetFormat(const Core::Property& format) override;
    const Core::Property& GetStream(Index index) const override;
    unsigned int GetStreamCount() const override;
    unsigned int GetStreamCount(const std::string& type) const override;
    void SetStream(Index index, const Core::Property& stream) override;
    void AddStream(const Core::Property& stream) override;
    void RemoveStream(Index index) override;
    void RemoveAllStreams() override;
    void SetContainer(const Core::Property& container) override;
    bool IsStreamLossless(Index index, const Core::Property& source) const override;
    void GetStreamIdsByType(const std::string& type, std::vector<unsigned int>& ids) const override;
    std::string GetStreamType(Index index) const override;
    MediaType GetStreamMediaType(Index index) const override;
    boost::intrusive_ptr<IPreset> Clone() const override;

private:
    // Saving reads a Preset's tree and tags in place instead of exporting a
    // copy, and marks a tree it checked.
    friend class ExportedTree;
    // The list reader makes a Preset of each tree it reads.
    friend class PresetListReader;

    // A tree that the list reader built, whose id and name it found as text:
    // a repeated member there merged into the first, so no node has two
    // children of one name. Create's check of the container alone, then the
    // tags are taken as they stand and no stream needs a new name.
    // `fromText` marks the preset read from a list's text. `tags` are the
    // tags that the reader took without a node, packed, when the tree has
    // no "tags" child.
    static boost::intrusive_ptr<IPreset> CreateRead(Core::Property&& tree, bool fromText, std::string&& tags);
    Preset(Core::Property&& tree, bool fromText, std::string&& tags);

    Core::Property& WritableStreams();
    void Normalise();
    void TakeTags();
    void TakeReadTags();
    bool IsNewTag(std::unordered_set<std::string>& taken, std::size_t count, const std::string& tag) const;
    void MakeStreamNamesDistinct();

    RefCountImpl m_refCount;
    std::string m_tags; // in the order taken, each as its length and its bytes
    Core::Property m_tree;
    // Read from a preset list's text, which cannot hold what Save refuses, or
    // checked by a Save since the last change: Save need not check the tree.
    // Any change of container or streams clears it. Saves of the same preset
    // in several threads may all set it, hence atomic (one byte, as a bool).
    mutable std::atomic<bool> m_knownWritable = false;
};

} // namespace Conf
} // namespace Quorin
