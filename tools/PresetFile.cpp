/*
 * Loads a preset file, answers questions about its presets and writes them back without silently
 * losing content. Read keeps the raw bytes beside the loaded presets and the load report, and the
 * later steps compare these three: the Require methods stop a command on a refused document,
 * skipped presets or content a rewrite would drop, and Save compares new text with the old bytes.
 * A command that rewrites has to make those checks before Save, which makes none of them itself.
 * Indexes count loaded presets only, and ArrayPosition turns them into places in the file's array.
 */
#include "tools/PresetFile.h"

#include <sstream>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"
#include "tools/ContentLoss.h"
#include "tools/FileBytes.h"
#include "tools/LibraryText.h"
#include "tools/PresetFacts.h"
#include "tools/TerminalText.h"
#include "tools/ToolError.h"
#include "tools/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

boost::intrusive_ptr<Conf::PresetSerializerJson> Serializer() {
    return boost::dynamic_pointer_cast<Conf::PresetSerializerJson>(Conf::PresetSerializerJson::Create());
}

// "line 8, column 13" of `offset`, counted on from a place whose line and column are known.
std::string PlaceText(std::string_view text, const Conf::ElementPlace& from, std::size_t offset) {
    std::size_t line = from.line;
    std::size_t column = from.column;
    for (std::size_t i = from.offset; i < offset && i < text.size(); ++i) {
        column = text[i] == '\n' ? 1 : column + 1;
        line += text[i] == '\n';
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

const Conf::ElementPlace kTextStart{0, 0, 1, 1};

// Lines of a refusal, or notes of what a forced rewrite loses.
void PrintLosses(const std::string& path, const std::vector<std::string>& losses, bool force) {
    for (const std::string& loss : losses)
        force ? PrintNote(path + ": " + loss) : PrintError(path + ": " + loss);
}

} // namespace

// A refused document still yields a PresetFile, so that its report can be examined; callers that
// need the presets call RequireLoaded first. An unreadable file is different: ReadFileBytes stands
// outside the try, so its errors reach the caller.
PresetFile PresetFile::Read(const std::string& path) {
    PresetFile file;
    file.m_path = path;
    file.m_bytes = ReadFileBytes(path);
    try {
        Serializer()->Load(Core::DataInputString::Create(&file.m_bytes), file.m_presets, file.m_report);
    } catch (const Core::JsonException&) {
        // The report holds why the document was refused.
    }
    return file;
}

// For commands that can work with what did load: a refused document throws, while skipped presets
// only cause a note.
PresetFile PresetFile::Load(const std::string& path) {
    PresetFile file = Read(path);
    file.RequireLoaded();
    if (!file.m_report.skipped.empty())
        PrintNote(path + ": " + std::to_string(file.m_report.skipped.size()) +
                  " of its presets could not be loaded (see 'quorin-presets validate " + path + "')");
    return file;
}

void PresetFile::RequireLoaded() const {
    if (m_report.refused)
        throw ToolError(m_path + ": " + RefusalText(m_bytes, m_report), ToolError::TROUBLE, DescribeRefusal(m_report));
}

void PresetFile::RequireComplete(bool force) const {
    // Comes before the look at `force`, so forcing can drop skipped presets but never gets past a
    // refused document.
    RequireLoaded();
    if (m_report.skipped.empty() || force)
        return;
    throw ToolError(m_path + ": " + std::to_string(m_report.skipped.size()) +
                    " of its presets could not be loaded (see 'quorin-presets validate " + m_path +
                    "'); not rewriting it, which would drop them (--force rewrites it without them)");
}

void PresetFile::NoteDropped() const {
    if (!m_report.skipped.empty())
        PrintNote(m_path + ": dropping what could not be loaded (" + Counted(m_report.skipped.size(), "preset") + ")");
}

// The search goes on after the first match only to count repeated ids for the note. The index
// returned is valid for m_presets, not for the array in the file.
std::size_t PresetFile::Find(const std::string& id) const {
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

std::unordered_map<std::string, std::size_t> PresetFile::IdIndex() const {
    std::unordered_map<std::string, std::size_t> index;
    // emplace leaves an existing entry alone, so a repeated id maps to its first preset, the same
    // one Find picks.
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        index.emplace(IdOf(*m_presets[i]), i);
    return index;
}

// `except` is the index of a preset to pass over, so that one being given an id does not clash
// with itself; an index past the end passes over none.
bool PresetFile::HasId(const std::string& id, std::size_t except) const {
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        if (i != except && IdOf(*m_presets[i]) == id)
            return true;
    return false;
}

std::size_t PresetFile::ArrayPosition(std::size_t index) const {
    std::size_t position = index;
    // Each skipped preset that starts earlier in the text moves this one up by one. With presets
    // loaded from offsets 100 and 300 and one skipped at 200, index 1 becomes position 2 and index
    // 0 stays 0.
    for (const Conf::SkippedPreset& skipped : m_report.skipped)
        position += skipped.place.offset < m_report.loaded.at(index).offset;
    return position;
}

// Renders the preset as the library would write it and compares that with its original bytes; each
// difference becomes one line of text. An empty result means that ContentLosses found nothing
// lost.
std::vector<std::string> PresetFile::LossTexts(std::size_t index) const {
    const Conf::ElementPlace& place = m_report.loaded.at(index);
    const std::string_view element = std::string_view(m_bytes).substr(place.offset, place.end - place.offset);
    const std::string label =
        "presets[" + std::to_string(ArrayPosition(index)) + "] (id \"" + Escaped(IdOf(*m_presets[index])) + "\"), ";
    std::string rendered;
    try {
        rendered = ElementText(*m_presets[index]);
    } catch (const ToolError& error) {
        // Nothing of it would survive a rewrite.
        return {label + PlaceText(m_bytes, place, place.offset) + ": " + Escaped(error.what())};
    }
    std::vector<std::string> texts;
    // Loss offsets count from the start of the element, so the element's own offset is added: a
    // loss at 15 in an element at 120 lies at 135 in the file. Counting lines from the element's
    // known place avoids scanning the file from its start.
    for (const ContentLoss& loss : ContentLosses(element, rendered))
        texts.push_back(label + PlaceText(m_bytes, place, place.offset + loss.offset) + ": " + Escaped(loss.path) +
                        (loss.path.empty() ? "" : ": ") + Escaped(loss.what));
    return texts;
}

std::vector<std::string> PresetFile::AllLossTexts() const {
    std::vector<std::string> texts;
    // Losses outside the presets come first, with offsets that already count from the start of the
    // file.
    for (const ContentLoss& loss : DocumentLosses(m_bytes))
        texts.push_back(PlaceText(m_bytes, kTextStart, loss.offset) + ": " + Escaped(loss.what));
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        for (std::string& text : LossTexts(i))
            texts.push_back(std::move(text));
    return texts;
}

void PresetFile::RequireKept(std::size_t index, bool force) const {
    const std::vector<std::string> losses = LossTexts(index);
    if (losses.empty())
        return;
    // Printed before the throw because the error message refers to these lines as "above"; with
    // `force` they appear as notes and the edit goes on.
    PrintLosses(m_path, losses, force);
    if (force)
        return;
    throw ToolError(m_path + ": preset \"" + IdOf(*m_presets[index]) +
                    "\" holds content that the library does not keep (above); nothing was changed "
                    "(--force edits it all the same, without that content)");
}

void PresetFile::RequireAllKept(bool force) const {
    const std::vector<std::string> losses = AllLossTexts();
    if (losses.empty())
        return;
    PrintLosses(m_path, losses, force);
    if (!force)
        throw ToolError(m_path + ": holds content that the library does not keep (above); nothing was changed "
                                 "(--force rewrites it all the same, without that content)");
}

// The library fixes the layout of a document; a document of one preset is
// that preset's element, eight spaces in, inside a fixed frame.
std::string PresetFile::ElementText(const Conf::IPreset& preset) {
    static const std::string head = "{\n    \"schemaVersion\": 0,\n    \"presets\": [\n";
    static const std::string tail = "\n    ]\n}";
    auto output = Core::DataOutputString::Create();
    try {
        Serializer()->Save(output, std::vector<boost::intrusive_ptr<const Conf::IPreset>>{&preset});
    } catch (const Quorin::Exception& e) {
        throw ToolError("preset \"" + IdOf(preset) + "\" cannot be written: " + PeopleText(e), ToolError::TROUBLE,
                        Describe(e));
    }
    const std::string& text = output->GetText();
    // The length test keeps the subtraction below from wrapping around when the text is shorter
    // than head and tail together.
    if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + tail.size())
        throw ToolError("the library wrote a document of an unknown layout");
    std::istringstream lines(text.substr(head.size(), text.size() - head.size() - tail.size()));
    std::string element;
    // Removes the frame's indentation but keeps the element's own: a line with twelve leading
    // spaces keeps four. The min keeps substr within range, so a line shorter than eight
    // characters becomes empty instead of throwing.
    for (std::string line; std::getline(lines, line);)
        element += (element.empty() ? "" : "\n") + line.substr(std::min<std::size_t>(8, line.size()));
    return element;
}

std::string PresetFile::Text() const {
    auto output = Core::DataOutputString::Create();
    try {
        Serializer()->Save(output, m_presets);
    } catch (const Quorin::Exception& e) {
        throw ToolError(m_path + ": the presets cannot be written: " + PeopleText(e) + " (the file is left as it was)",
                        ToolError::TROUBLE, Describe(e));
    }
    return output->GetText();
}

bool PresetFile::Save(const std::string& path) const {
    // The whole text is made before the file is touched, so a preset that cannot be written throws
    // while the old content is still there.
    const std::string text = Text();
    // Returns false, with nothing written, only when the target is the file read, its bytes would
    // not change and IsWrittenInPlace does not hold for it. The comparison is with the bytes from
    // Read, not with what the disk holds now.
    if (path == m_path && text == m_bytes && !IsWrittenInPlace(path))
        return false;
    WriteFileBytes(path, text);
    return true;
}

} // namespace Tool
} // namespace Quorin
