#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/PresetLoadReport.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// A preset list as its text, for edits that keep what they do not change:
/// every element left alone and every byte between and around the elements
/// (indentation, line ends, member order, the final line feed, members of
/// the document) stay as they are, and so do elements that the load skipped.
/// A changed or new element is written as PresetSerializerJson::ElementText
/// writes it, at the indentation of its neighbours, with the text's own line
/// ends. Presets are counted as Presets() gives them: the loaded ones, in
/// the order of the text, with the edits made.
///
/// Prefer it to Load and Save for a file that people or other programs also
/// write: Save rewrites the whole list from the presets, which keeps nothing
/// that the library does not read (see PresetLoadReport::losses).
class QUORIN_PRESETS_EXPORT PresetListDocument {
public:
    /// No preset: InsertAfter it appends at the end.
    static const std::size_t END;

    /// Whether Replace may drop what the replaced element holds and its preset does not keep.
    enum class Losses { Refuse, Accept };
    /// Whether Open takes the file's lock, held until the document goes.
    enum class Locking { None, Exclusive };

    /// Loads `text` as Load does, reporting. A document that the load
    /// refuses gives no presets and a refused report; nothing is raised for
    /// it, but every edit and save of it raises.
    static PresetListDocument FromText(std::string text);
    /// Reads and loads the file at `path` the same way. With
    /// Locking::Exclusive it first waits for the file's exclusive lock
    /// (flock), which every program that edits it through a document takes.
    /// @throw Core::DataStreamException when it cannot be opened, locked or read.
    static PresetListDocument Open(const std::string& path, Locking locking = Locking::None);

    PresetListDocument(PresetListDocument&& other) noexcept;
    PresetListDocument& operator=(PresetListDocument&& other) noexcept;
    ~PresetListDocument();

    /// The file opened; empty for a text.
    const std::string& Path() const;
    /// The text as it was opened.
    const std::string& OpenedText() const;
    /// The load of the text as it was opened, with its places and losses.
    const PresetLoadReport& Report() const;
    /// How many names (hard links) the opened file had; 1 for a text.
    std::size_t Links() const;

    /// The presets, with the edits made. Each handle is the document's own:
    /// change a preset through Replace, not through the handle.
    const std::vector<boost::intrusive_ptr<IPreset>>& Presets() const;
    /// Where the preset at `index` stands in "presets" as it was opened,
    /// skipped elements counted; END for a preset the edits added.
    std::size_t PositionOf(std::size_t index) const;
    /// What the element of the preset at `index` holds that the preset does
    /// not keep; none for an element that an edit wrote.
    std::vector<ContentLoss> LossesOf(std::size_t index) const;

    /// Writes the element of the preset at `index` anew from `preset`, which
    /// is copied. A preset equal to the one there changes nothing.
    /// @throw PresetContentLoss naming each loss of LossesOf(index), unless Losses::Accept.
    /// @throw whatever ElementText raises for a preset that it cannot write.
    void Replace(std::size_t index, const IPreset& preset, Losses losses = Losses::Refuse);
    /// Adds a copy of `preset` after the one at `index`, or with END at the end.
    /// @throw whatever ElementText raises for a preset that it cannot write.
    void InsertAfter(std::size_t index, const IPreset& preset);
    /// Removes the preset at `index` and its element, whole.
    void Remove(std::size_t index);
    /// Removes every element that the load skipped.
    void RemoveSkipped();

    /// The whole text with the edits made.
    std::string Text() const;
    /// True when Text() differs from the opened text.
    bool IsChanged() const;

    /// Writes Text() over the opened file, when it changed: atomically and
    /// durably through a temporary file beside it that keeps its owner,
    /// group, mode and extended attributes. Returns whether it wrote.
    /// @throw PresetFileChanged, the file untouched, when it changed since it
    /// was opened (checked before writing and once more right before the
    /// new file takes its name).
    /// @throw Core::DataStreamException when the save fails; the file is then unchanged.
    bool Save();
    /// Writes Text() to `path` the same way; a `path` that names the opened
    /// file (by device and inode) is Save.
    /// @throw as Save does.
    bool SaveAs(const std::string& path);
    /// For a caller that writes the file itself: raises as Save does when
    /// the opened file changed since it was read; a text never changes.
    /// @throw PresetFileChanged when it changed.
    void RequireUnchanged() const;
    /// What the last save could not keep of the replaced file (an owner that
    /// this process may not give), one plain sentence each.
    const std::vector<std::string>& SaveNotes() const;

private:
    struct State;
    explicit PresetListDocument(std::unique_ptr<State> state);
    void RequireEditable() const;
    std::size_t SlotOf(std::size_t index) const;
    void Refresh();

    std::unique_ptr<State> m_state;
};

} // namespace Conf
} // namespace Quorin
