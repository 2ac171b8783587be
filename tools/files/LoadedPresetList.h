#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/PresetListDocument.h"
#include "Conf/Presets/PresetLoadReport.h"

namespace Quorin {
namespace Tool {

using Presets = std::vector<boost::intrusive_ptr<Conf::IPreset>>;

/// A preset list file read whole, with what its load refused or skipped.
class LoadedPresetList {
public:
    /// No position: HasId with it looks at every preset.
    static const std::size_t NONE = static_cast<std::size_t>(-1);

    /// Reads and loads `path`. A document that is no preset list gives no
    /// presets and a refused report; nothing is raised for it.
    /// @throw ToolError when the file cannot be read.
    static LoadedPresetList Read(const std::string& path);
    /// Loads `bytes`, read from `path`, as Read does.
    static LoadedPresetList FromBytes(const std::string& path, std::string bytes);
    /// The file that `document` opened at `path`, without a load of its
    /// own: its bytes, presets and report are the document's, valid while
    /// the document stands as it was opened. For a rewrite of the whole file
    /// from the presets as read, which changes none of them.
    static LoadedPresetList Sharing(const std::string& path, const Conf::PresetListDocument& document);
    /// Read, then RequireLoaded, for a command that only reads: elements
    /// that the load skipped are counted in a note on stderr.
    static LoadedPresetList Load(const std::string& path);

    const std::string& Path() const { return m_path; }
    /// The file's bytes as they were read.
    const std::string& Bytes() const { return m_shared != nullptr ? *m_shared : m_bytes; }
    const Conf::PresetLoadReport& Report() const { return m_report; }
    Presets& GetPresets() { return m_presets; }
    const Presets& GetPresets() const { return m_presets; }

    /// @throw ToolError naming the file and its frame error when the load was refused.
    void RequireLoaded() const;
    /// Before a rewrite: a file that lost elements to the load is not
    /// rewritten (that would drop them) unless `force`.
    /// @throw ToolError when the load was refused, or skipped elements without `force`.
    void RequireComplete(bool force) const;
    /// As a forced rewrite drops the skipped elements: a note that counts them.
    void NoteDropped() const;

    /// The position of the preset with `id`; of several with that id, the
    /// first, with a note on stderr.
    /// @throw ToolError when no preset has that id.
    std::size_t Find(const std::string& id) const;
    /// The position of the first preset of each id, for many lookups at once.
    std::unordered_map<std::string, std::size_t> IdIndex() const;
    /// True when a preset other than the one at `except` has `id`.
    bool HasId(const std::string& id, std::size_t except) const;

    /// Where the preset at `index` stands in the "presets" array, counting
    /// the elements that the load skipped.
    std::size_t ArrayPosition(std::size_t index) const;
    /// What rewriting the preset at `index` would drop or change of its
    /// element, one line each, printed escaped: presets[0] (id "a"), line 8, column
    /// 13: container/streams/v/fps: a rewrite changes 29.97002997 to 29.9700.
    std::vector<std::string> LossTexts(std::size_t index) const;
    /// The same for the members of the document that a rewrite of the whole
    /// file drops (all but "schemaVersion" and "presets"), then every preset's.
    std::vector<std::string> AllLossTexts() const;
    /// Before a rewrite of the preset at `index`: what it would lose is named
    /// on stderr, and then the edit refused unless `force`.
    /// @throw ToolError when it would lose content and not `force`.
    void RequireKept(std::size_t index, bool force) const;
    /// The same before a rewrite of the whole file.
    void RequireAllKept(bool force) const;

    /// One preset in the library's layout, at the left margin: the element
    /// that a save of it writes.
    /// @throw ToolError when the library cannot write it.
    static std::string ElementText(const Conf::IPreset& preset);

    /// The whole list as the library writes it.
    /// @throw ToolError when a preset cannot be written.
    std::string Text() const;
    /// True when the file's bytes are Text(), found without holding Text().
    /// @throw ToolError when a preset cannot be written.
    bool IsFormatted() const;
    /// Writes Text() to `path` as WriteFile does, as it is made; a replaced
    /// file's `beforeReplace` runs right before it takes the name.
    /// @throw ToolError when a preset cannot be written or the save fails.
    void Write(const std::string& path, const std::function<void()>& beforeReplace = {}) const;
    /// Writes the list to `path` through the atomic file output; the file is
    /// not touched when it already holds these bytes. Returns whether it wrote.
    /// @throw ToolError when the save fails; the old file is then unchanged.
    bool Save(const std::string& path) const;

private:
    LoadedPresetList() = default;

    std::string m_path;
    std::string m_bytes;
    const std::string* m_shared = nullptr; ///< a document's bytes, in place of m_bytes
    Presets m_presets;
    Conf::PresetLoadReport m_report;
};

} // namespace Tool
} // namespace Quorin
