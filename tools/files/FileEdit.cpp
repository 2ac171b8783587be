#include "tools/files/FileEdit.h"

#include "Conf/Presets/ExceptionText.h"
#include "host/DataStreamException.h"
#include "tools/cli/ToolError.h"
#include "tools/files/FileBytes.h"
#include "tools/output/LibraryText.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

Conf::PresetListDocument OpenLocked(const std::string& path) {
    RequireRegularFile(path);
    try {
        return Conf::PresetListDocument::Open(path, Conf::PresetListDocument::Locking::Exclusive);
    } catch (const Core::DataStreamException& e) {
        throw ToolError(Describe(e));
    }
}

} // namespace

FileEdit::FileEdit(const std::string& path, bool force, const std::string& target, Scope scope)
    : m_document(OpenLocked(path)),
      m_file(scope == Scope::WholeFile ? LoadedPresetList::Sharing(path, m_document)
                                       : LoadedPresetList::FromBytes(path, m_document.OpenedText())),
      m_target(target), m_force(force) {
    m_file.RequireComplete(force);
    if (!m_file.Report().skipped.empty())
        m_document.RemoveSkipped();
    RequireSingleName();
}

std::string FileEdit::NamesText() const { return std::to_string(m_document.Links()) + " names (hard links)"; }

// The save renames a new file over this name; other names would keep the
// old content, and writing the file in place instead is not atomic.
void FileEdit::RequireSingleName() const {
    if (m_document.Links() < 2 || m_force)
        return;
    throw ToolError(m_target + ": the file has " + NamesText() +
                    "; an edit replaces this name with a new file, leaving the old content under the others "
                    "(writing it in place instead would give up atomicity); nothing was changed (--force "
                    "replaces this name only)");
}

// What --force let through, said when a save is about to write.
void FileEdit::NoteForced() const {
    m_file.NoteDropped();
    const std::size_t links = m_document.Links();
    if (links >= 2)
        PrintNote(m_target + ": the file has " + NamesText() + "; this name gets the new file, the other " +
                  std::to_string(links - 1) + " keep the old content");
}

// The file's presets keep their indexes; the document's move with its edits.
// The one that stood at the same place in the array is looked for near the
// same index.
std::size_t FileEdit::DocumentIndex(std::size_t index) const {
    const std::size_t position = m_file.ArrayPosition(index);
    const std::size_t count = m_document.Presets().size();
    for (std::size_t distance = 0; distance <= count; ++distance) {
        if (index + distance < count && m_document.PositionOf(index + distance) == position)
            return index + distance;
        if (distance <= index && index - distance < count && m_document.PositionOf(index - distance) == position)
            return index - distance;
    }
    throw ToolError(m_file.Path() + ": the preset " + std::to_string(index) + " was removed by this edit");
}

// What RequireKept let through is accepted here.
void FileEdit::Replace(std::size_t index, const Conf::IPreset& preset) {
    const std::size_t at = DocumentIndex(index);
    if (m_document.Presets()[at]->GetPropertyTree() == preset.GetPropertyTree())
        return;
    m_document.Replace(at, preset, Conf::PresetListDocument::Losses::Accept);
    m_changed = true;
}

void FileEdit::Remove(std::size_t index) {
    m_document.Remove(DocumentIndex(index));
    m_changed = true;
}

void FileEdit::InsertAfter(std::size_t index, const Conf::IPreset& preset) {
    m_document.InsertAfter(index == LoadedPresetList::NONE ? Conf::PresetListDocument::END : DocumentIndex(index),
                           preset);
    m_changed = true;
}

void FileEdit::RequireUnchanged() const {
    try {
        m_document.RequireUnchanged();
    } catch (const Conf::PresetFileChanged&) {
        throw ToolError(m_target + ": changed by another program since it was read; nothing was written (run the "
                                   "command again)");
    }
}

// A file already changed is not written at all; the document checks once
// more right before the rename, which leaves another program only the
// rename's own instant.
bool FileEdit::Save() {
    if (!m_changed || !m_document.IsChanged())
        return false;
    RequireUnchanged();
    NoteForced();
    try {
        m_document.SaveAs(m_target);
    } catch (const Conf::PresetFileChanged&) {
        RequireUnchanged();
        throw;
    } catch (const Core::DataStreamException& e) {
        throw ToolError(PeopleText(e) + " (the file is left as it was)", ToolError::TROUBLE, Describe(e));
    }
    NoteWritten(m_target);
    for (const std::string& note : m_document.SaveNotes())
        PrintNote(m_target + ": " + note);
    return true;
}

bool FileEdit::SaveFormatted() {
    if (m_file.IsFormatted())
        return false;
    RequireUnchanged();
    NoteForced();
    m_file.Write(m_target, [this] { RequireUnchanged(); });
    return true;
}

} // namespace Tool
} // namespace Quorin
