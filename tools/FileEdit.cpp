#include "tools/FileEdit.h"

#include "tools/FileBytes.h"
#include "tools/ToolError.h"
#include "tools/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

const std::string& EditablePath(const std::string& path) {
    RequireRegularFile(path);
    return path;
}

} // namespace

FileEdit::FileEdit(const std::string& path, bool force, const std::string& target)
    : m_lock(FileLock::Take(EditablePath(path))), m_file(PresetFile::Read(path)),
      m_splice(m_file.Bytes(), m_file.Report()), m_target(target), m_force(force) {
    m_file.RequireComplete(force);
    for (const Conf::SkippedPreset& skipped : m_file.Report().skipped)
        m_splice.Remove(m_splice.PositionOf(skipped.place));
    RequireSingleName();
}

std::string FileEdit::NamesText() const { return std::to_string(m_lock.Links()) + " names (hard links)"; }

// The save renames a new file over this name; other names would keep the
// old content, and writing the file in place instead is not atomic.
void FileEdit::RequireSingleName() const {
    if (m_lock.Links() < 2 || m_force)
        return;
    throw ToolError(m_target + ": the file has " + NamesText() +
                    "; an edit replaces this name with a new file, leaving the old content under the others "
                    "(writing it in place instead would give up atomicity); nothing was changed (--force "
                    "replaces this name only)");
}

// What --force let through, said once a save is sure to write.
void FileEdit::NoteForced() const {
    m_file.NoteDropped();
    const std::size_t links = m_lock.Links();
    if (links >= 2)
        PrintNote(m_target + ": the file has " + NamesText() + "; this name gets the new file, the other " +
                  std::to_string(links - 1) + " keep the old content");
}

void FileEdit::Replace(std::size_t index, const Conf::IPreset& preset) {
    m_changed |= m_splice.Replace(m_file.ArrayPosition(index), PresetFile::ElementText(preset));
}

void FileEdit::Remove(std::size_t index) {
    m_splice.Remove(m_file.ArrayPosition(index));
    m_changed = true;
}

void FileEdit::InsertAfter(std::size_t index, const Conf::IPreset& preset) {
    m_splice.InsertAfter(index == PresetFile::NONE ? ArraySplice::END : m_file.ArrayPosition(index),
                         PresetFile::ElementText(preset));
    m_changed = true;
}

bool FileEdit::Save() { return m_changed && Save(m_splice.Text()); }

// A file already changed is not written at all; the check right before the
// rename leaves another program only the rename's own instant.
bool FileEdit::Save(const std::string& text) {
    if (text == m_file.Bytes())
        return false;
    m_lock.RequireUnchanged();
    NoteForced();
    WriteFileBytes(m_target, text, [this] { m_lock.RequireUnchanged(); });
    return true;
}

} // namespace Tool
} // namespace Quorin
