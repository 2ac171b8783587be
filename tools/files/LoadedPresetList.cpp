/*
 * Keeps one load of a preset list, its bytes, presets and load report together, and judges from
 * them what a rewrite would lose before writing it. Presets and the report's `loaded` places share
 * one index, while losses are recorded by position in the file's array, so ArrayPosition links the
 * two. A refused document still gives an object; RequireLoaded turns that state into an error, and
 * RequireComplete calls it first. The loss checks write nothing to the file, so a caller runs them
 * ahead of Write or Save. Library exceptions raised while writing presets leave here as ToolError.
 */
#include "tools/files/LoadedPresetList.h"

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/PresetFiles.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"
#include "host/DataStreamException.h"
#include "tools/cli/ToolError.h"
#include "tools/files/FileBytes.h"
#include "tools/output/LibraryText.h"
#include "tools/output/LoadReportText.h"
#include "tools/output/PlaceText.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

boost::intrusive_ptr<Conf::PresetSerializerJson> Serializer() {
    // The callers dereference the result at once, so Create has to return an object of this very
    // class.
    return boost::dynamic_pointer_cast<Conf::PresetSerializerJson>(Conf::PresetSerializerJson::Create());
}

std::string LineColumnOf(const Conf::ElementPlace& place) { return LineColumnText(place.line, place.column); }

// Lines of a refusal, or notes of what a forced rewrite loses.
void PrintLosses(const std::string& path, const std::vector<std::string>& losses, bool force) {
    for (const std::string& loss : losses)
        force ? PrintNote(path + ": " + loss) : PrintError(path + ": " + loss);
}

// What the library raises for a preset that it cannot write, in the tool's words.
ToolError UnwritableError(const std::string& path, const Quorin::Exception& e) {
    // Returned rather than thrown, so that each caller's catch block visibly ends in a throw.
    return ToolError(path + ": the presets cannot be written: " + PeopleText(e) + " (the file is left as it was)",
                     ToolError::TROUBLE, Describe(e));
}

} // namespace

LoadedPresetList LoadedPresetList::Read(const std::string& path) { return FromBytes(path, ReadFileBytes(path)); }

LoadedPresetList LoadedPresetList::FromBytes(const std::string& path, std::string bytes) {
    LoadedPresetList file;
    file.m_path = path;
    file.m_bytes = std::move(bytes);
    // Only a JSON error ends here; any other exception passes to the caller.
    try {
        // The input is made from the address of m_bytes, so the bytes have to be moved into the
        // member before this line.
        Serializer()->Load(Core::DataInputString::Create(&file.m_bytes), file.m_presets, file.m_report);
    } catch (const Core::JsonException&) {
        // The report holds why the document was refused.
    }
    return file;
}

// Bytes() follows m_shared when it is set, so m_bytes stays empty here. The document must outlive
// the result, which is why FileEdit declares its document ahead of its list. The vector holds
// counted pointers to the document's own presets: a change to one would show in both.
LoadedPresetList LoadedPresetList::Sharing(const std::string& path, const Conf::PresetListDocument& document) {
    LoadedPresetList file;
    file.m_path = path;
    file.m_shared = &document.OpenedText();
    file.m_presets = document.Presets();
    file.m_report = document.Report();
    return file;
}

LoadedPresetList LoadedPresetList::Load(const std::string& path) {
    LoadedPresetList file = Read(path);
    // The refusal comes first, so a refused document ends in an error and not in a note about
    // skipped presets.
    file.RequireLoaded();
    if (!file.m_report.skipped.empty())
        PrintNote(path + ": " + std::to_string(file.m_report.skipped.size()) +
                  " of its presets could not be loaded (see 'quorin-presets validate " + path + "')");
    return file;
}

void LoadedPresetList::RequireLoaded() const {
    if (m_report.refused)
        throw ToolError(m_path + ": " + RefusalText(m_report), ToolError::TROUBLE, DescribeRefusal(m_report));
}

void LoadedPresetList::RequireComplete(bool force) const {
    // Runs before `force` is looked at: force waives skipped elements, never a refused document.
    RequireLoaded();
    if (m_report.skipped.empty() || force)
        return;
    throw ToolError(m_path + ": " + std::to_string(m_report.skipped.size()) +
                    " of its presets could not be loaded (see 'quorin-presets validate " + m_path +
                    "'); not rewriting it, which would drop them (--force rewrites it without them)");
}

void LoadedPresetList::NoteDropped() const {
    if (!m_report.skipped.empty())
        PrintNote(m_path + ": dropping what could not be loaded (" + Counted(m_report.skipped.size(), "preset") + ")");
}

// Gathers every match rather than stopping at the first, because the note gives their number. With
// the ids a, b, a, looking for a returns 0 and notes 2 presets.
std::size_t LoadedPresetList::Find(const std::string& id) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        if (IdOf(*m_presets[i]) == id)
            found.push_back(i);
    if (found.empty())
        throw ToolError(m_path + ": no preset has the id \"" + id + "\"");
    if (found.size() > 1)
        PrintNote(m_path + " holds " + std::to_string(found.size()) + " presets with the id \"" + id +
                  "\"; using the first of them");
    return found.front();
}

std::unordered_map<std::string, std::size_t> LoadedPresetList::IdIndex() const {
    std::unordered_map<std::string, std::size_t> index;
    // emplace leaves an existing key alone, so the lowest index wins, as in Find but without a
    // note: the ids a, b, a give a=0 and b=1.
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        index.emplace(IdOf(*m_presets[i]), i);
    return index;
}

// NONE is the largest size_t, an index that the loop does not reach, so passing it excepts no
// preset.
bool LoadedPresetList::HasId(const std::string& id, std::size_t except) const {
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        if (i != except && IdOf(*m_presets[i]) == id)
            return true;
    return false;
}

std::size_t LoadedPresetList::ArrayPosition(std::size_t index) const {
    std::size_t position = index;
    // The comparison adds 1 for each skipped element that starts earlier in the file. With
    // elements at offsets 20 (skipped), 60, 100 (skipped) and 140, index 0 gives 0 + 1 = 1 and
    // index 1 gives 1 + 2 = 3. When nothing was skipped, the index is the position.
    for (const Conf::SkippedPreset& skipped : m_report.skipped)
        position += skipped.place.offset < m_report.loaded.at(index).offset;
    return position;
}

std::vector<std::string> LoadedPresetList::LossTexts(std::size_t index) const {
    const Conf::ElementPlace& place = m_report.loaded.at(index);
    // Losses carry array positions, so comparing them with `index` would pick another preset's
    // losses as soon as an element before it was skipped.
    const std::size_t position = ArrayPosition(index);
    const std::string label = ElementPlaceText(position, "id \"" + IdOf(*m_presets[index]) + "\"") + ", ";
    try {
        // A trial write whose text is thrown away; only whether it raises matters. If it does, its
        // one line stands in for the separate losses.
        ElementText(*m_presets[index]);
    } catch (const ToolError& error) {
        // Nothing of it would survive a rewrite.
        return {label + LineColumnOf(place) + ": " + error.Text()};
    }
    std::vector<std::string> texts;
    for (const Conf::ContentLoss& loss : m_report.losses)
        if (loss.position == position)
            texts.push_back(label + LineColumnOf(loss.place) + ": " + MemberPath(loss.path) + ": " + Describe(loss));
    return texts;
}

std::vector<std::string> LoadedPresetList::AllLossTexts() const {
    std::vector<std::string> texts;
    // These belong to no single preset, so LossTexts would not report them.
    for (const Conf::ContentLoss& loss : m_report.losses)
        if (loss.position == Conf::ContentLoss::DOCUMENT)
            texts.push_back(LineColumnOf(loss.place) + ": " + Describe(loss));
    // LossTexts also tries to write each preset, so one that the library cannot write shows up
    // here, before a save starts.
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        for (std::string& text : LossTexts(i))
            texts.push_back(std::move(text));
    return texts;
}

void LoadedPresetList::RequireKept(std::size_t index, bool force) const {
    const std::vector<std::string> losses = LossTexts(index);
    if (losses.empty())
        return;
    // Printed before the throw, since the error's text points to the lines "above". With force the
    // same lines come out as notes and the method returns normally.
    PrintLosses(m_path, losses, force);
    if (force)
        return;
    throw ToolError(m_path + ": preset \"" + IdOf(*m_presets[index]) +
                    "\" holds content that the library does not keep (above); nothing was changed "
                    "(--force edits it all the same, without that content)");
}

void LoadedPresetList::RequireAllKept(bool force) const {
    const std::vector<std::string> losses = AllLossTexts();
    if (losses.empty())
        return;
    PrintLosses(m_path, losses, force);
    if (!force)
        throw ToolError(m_path + ": holds content that the library does not keep (above); nothing was changed "
                                 "(--force rewrites it all the same, without that content)");
}

std::string LoadedPresetList::ElementText(const Conf::IPreset& preset) {
    try {
        // The error names the preset but no file, as a static method has no path; LossTexts puts
        // the element's place in front of it.
        return Conf::PresetSerializerJson::ElementText(preset);
    } catch (const Quorin::Exception& e) {
        throw ToolError("preset \"" + IdOf(preset) + "\" cannot be written: " + PeopleText(e), ToolError::TROUBLE,
                        Describe(e));
    }
}

std::string LoadedPresetList::Text() const {
    auto output = Core::DataOutputString::Create();
    try {
        Serializer()->Save(output, m_presets);
    } catch (const Quorin::Exception& e) {
        throw UnwritableError(m_path, e);
    }
    return output->GetText();
}

bool LoadedPresetList::IsFormatted() const {
    try {
        // Goes through Bytes(), so it works for a shared document too. A preset that cannot be
        // written raises an error instead of counting as "not formatted".
        return Conf::IsSavedText(Bytes(), m_presets);
    } catch (const Quorin::Exception& e) {
        throw UnwritableError(m_path, e);
    }
}

// An error of the output is the file's and raises as Core::DataStreamException,
// which WriteFile words; any other is a preset's, raised before the first byte.
void LoadedPresetList::Write(const std::string& path, const std::function<void()>& beforeReplace) const {
    const auto write = [this](const boost::intrusive_ptr<Core::IDataOutput>& output) {
        try {
            // The presets go straight into the output that WriteFile hands over, so the whole text
            // is not built here first, as Text() does.
            Serializer()->Save(output, m_presets);
        } catch (const Core::DataStreamException&) {
            // Handlers are tried in order, so this one has to stay ahead of the general one, which
            // would report a failed output as a preset that cannot be written.
            throw;
        } catch (const Quorin::Exception& e) {
            throw UnwritableError(m_path, e);
        }
    };
    WriteFile(path, write, beforeReplace);
}

bool LoadedPresetList::Save(const std::string& path) const {
    // The bytes read tell only about m_path, so another target is written without a comparison,
    // and so is one written in place. Paths are compared as text: for a list read from a.json,
    // saving to ./a.json writes. IsFormatted comes last because it has to go through the presets.
    if (path == m_path && !IsWrittenInPlace(path) && IsFormatted())
        return false;
    Write(path);
    return true;
}

} // namespace Tool
} // namespace Quorin
