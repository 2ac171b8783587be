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

FileEdit::FileEdit(const std::string& path, bool force)
    : m_lock(FileLock::Take(EditablePath(path))), m_file(PresetFile::Read(path)),
      m_splice(m_file.Bytes(), m_file.Report()), m_force(force) {
    m_file.RequireComplete(force);
    for (const Conf::SkippedPreset& skipped : m_file.Report().skipped)
        m_splice.Remove(m_splice.PositionOf(skipped.place));
    RequireSingleName();
}

// The save renames a new file over this name; other names would keep the
// old content, and writing the file in place instead is not atomic.
void FileEdit::RequireSingleName() const {
    const std::size_t links = m_lock.Links();
    if (links < 2)
        return;
    const std::string names = std::to_string(links) + " names (hard links)";
    if (!m_force)
        throw ToolError(m_file.Path() + ": the file has " + names +
                        "; an edit replaces this name with a new file, leaving the old content under the others "
                        "(writing it in place instead would give up atomicity); nothing was changed (--force "
                        "replaces this name only)");
    PrintNote(m_file.Path() + ": the file has " + names + "; this name gets the new file, the other " +
              std::to_string(links - 1) + " keep the old content");
}

void FileEdit::Replace(std::size_t index, const Conf::IPreset& preset) {
    m_splice.Replace(m_file.ArrayPosition(index), PresetFile::ElementText(preset));
}

void FileEdit::Remove(std::size_t index) { m_splice.Remove(m_file.ArrayPosition(index)); }

void FileEdit::InsertAfter(std::size_t index, const Conf::IPreset& preset) {
    m_splice.InsertAfter(index == PresetFile::NONE ? ArraySplice::END : m_file.ArrayPosition(index),
                         PresetFile::ElementText(preset));
}

bool FileEdit::Save() { return Save(m_splice.Text()); }

bool FileEdit::Save(const std::string& text) {
    if (text == m_file.Bytes())
        return false;
    m_lock.RequireUnchanged();
    WriteFileBytes(m_file.Path(), text);
    return true;
}

} // namespace Tool
} // namespace Quorin
