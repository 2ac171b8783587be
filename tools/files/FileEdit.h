#pragma once

#include <cstddef>
#include <string>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/PresetListDocument.h"
#include "tools/files/LoadedPresetList.h"

namespace Quorin {
namespace Tool {

/// One read-modify-write of a preset list file in place, through the
/// library's document under the file's lock. The presets that an edit names
/// are written anew in the library's layout; every other byte of the file
/// stays as it was.
class FileEdit {
public:
    /// Locks and reads `path`. Refused without `force`: a file whose load
    /// skipped elements (with `force` a save drops them) and a file with more
    /// than one name (with `force` this name gets the new file).
    /// @throw ToolError when the file cannot be read, is refused as a whole,
    /// or is refused as above.
    FileEdit(const std::string& path, bool force) : FileEdit(path, force, path) {}
    /// What the edit changes: the presets it names through File(), or the
    /// whole file, rewritten from the presets as read (SaveFormatted).
    enum class Scope { Presets, WholeFile };

    /// The same, saving under `target`: another name of the same file. With
    /// Scope::WholeFile, File() shares the document's presets and bytes
    /// instead of loading them a second time: its presets are not changed.
    FileEdit(const std::string& path, bool force, const std::string& target, Scope scope = Scope::Presets);
    FileEdit(const FileEdit&) = delete;
    FileEdit& operator=(const FileEdit&) = delete;

    LoadedPresetList& File() { return m_file; }
    const LoadedPresetList& File() const { return m_file; }

    /// Before the preset at `index` changes: what its rewrite would lose is
    /// named on stderr, and refused without `force`.
    /// @throw ToolError when it would lose content and not `force`.
    void RequireKept(std::size_t index) const { m_file.RequireKept(index, m_force); }

    /// Writes the element of the preset at `index` anew, from `preset`.
    void Replace(std::size_t index, const Conf::IPreset& preset);
    void Remove(std::size_t index);
    /// Adds `preset` after the one at `index`, or at the end with LoadedPresetList::NONE.
    void InsertAfter(std::size_t index, const Conf::IPreset& preset);

    /// Saves the edits, unless they change no preset: then nothing is
    /// written, not even to drop the skipped elements. Returns whether it wrote.
    /// @throw ToolError when the file changed since it was read, or the save fails.
    bool Save();
    /// Saves the whole list in the library's layout, as it is made, unless
    /// the file holds it already; otherwise as Save.
    bool SaveFormatted();

private:
    std::string NamesText() const;
    void RequireSingleName() const;
    void NoteForced() const;
    std::size_t DocumentIndex(std::size_t index) const;
    void RequireUnchanged() const;

    Conf::PresetListDocument m_document;
    LoadedPresetList m_file;
    std::string m_target;
    bool m_force;
    bool m_changed = false;
};

} // namespace Tool
} // namespace Quorin
