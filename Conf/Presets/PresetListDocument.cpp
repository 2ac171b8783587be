/*
 * Edits a preset list while keeping the bytes of the elements that no edit touched. The load's
 * report gives the places of the elements, and PlaceSlots makes a slot for each, loaded or
 * skipped. Edits change the slots and the list of presets beside them; Edited then joins the
 * opened bytes and the new texts. A caller's index counts presets, and SlotOf turns it into a
 * slot. Each edit first calls RequireEditable, and a save to the opened file checks that it is
 * unchanged, writes it and opens it anew.
 */
#include "Conf/Presets/PresetListDocument.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <boost/throw_exception.hpp>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "Conf/Presets/Private/OpenedPresetFile.h"
#include "host/CallStack.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"
#include "host/DataStreamException.h"
#include "host/FileDataOutput.h"

namespace Quorin {
namespace Conf {

// InsertAfter takes it for the end of the list; PositionOf gives it for a preset that was not in
// the opened text.
const std::size_t PresetListDocument::END = static_cast<std::size_t>(-1);

namespace {

using PresetHandles = std::vector<boost::intrusive_ptr<IPreset>>;

// One element of "presets", as the text holds it or as an edit made it.
struct Slot {
    bool original = false;                // stands in the opened text, at `place`
    ElementPlace place;                   //
    std::size_t position = 0;             // in "presets" as opened; END for a new one
    std::size_t separatorAt = 0;          // where the bytes before an original one begin
    boost::intrusive_ptr<IPreset> preset; // null for an element that the load skipped
    std::string text;                     // written anew; empty: the bytes at `place`
    std::string indent;
    // A removed slot stays in the list: its place still bounds the separator of the next element,
    // and the slot indexes of the presets stay valid.
    bool removed = false;
};

boost::intrusive_ptr<PresetSerializerJson> Serializer() {
    return boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create());
}

boost::intrusive_ptr<IPreset> CopyOf(const IPreset& preset) { return Preset::Create(preset.GetPropertyTree()); }

// The text's own line end: that of its first line.
std::string LineEndOf(const std::string& text) {
    const std::size_t feed = text.find('\n');
    return feed != std::string::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

// The white space that begins the line holding `offset`, up to it.
std::string IndentOf(const std::string& text, std::size_t offset) {
    const std::size_t feed = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const std::size_t begin = feed == std::string::npos ? 0 : feed + 1;
    // Stops at `offset` when only blanks precede it. In "[\n    {}\n]" the element is at 6 and its
    // line begins at 2, which gives four spaces.
    const std::size_t end = std::min(text.find_first_not_of(" \t", begin), offset);
    return text.substr(begin, end - begin);
}

std::string ListText(const PresetHandles& presets) {
    auto output = Core::DataOutputString::Create();
    Serializer()->Save(output, presets);
    return output->GetText();
}

[[noreturn]] void RaiseNoFile() {
    Core::DataStreamException error;
    error << DescriptionInfo("The preset list document was read from a text: SaveAs names the file to write")
          << CallStackInfo(GetCallStack());
    BOOST_THROW_EXCEPTION(error);
}

} // namespace

struct PresetListDocument::State {
    std::string path;
    std::string bytes;
    PresetLoadReport report;
    std::optional<OpenedPresetFile> file;
    bool locked = false;
    std::vector<Slot> slots; // in the order of the text
    PresetHandles presets;
    // Parallel to `presets` and ascending: with A, a skipped X and B in the text it holds 0 and 2.
    std::vector<std::size_t> presetSlots; // the slot of each preset
    std::string lineEnd;
    bool edited = false;
    std::vector<std::string> notes;

    // `bytes` is declared before `lineEnd` and so is set first; `text` has been moved from by
    // then.
    State(std::string text) : bytes(std::move(text)), lineEnd(LineEndOf(bytes)) {}
    void Load();
    void PlaceSlots(const PresetHandles& loaded);
    std::string Between(std::size_t from, std::size_t to) const { return bytes.substr(from, to - from); }
    const Slot* FirstOriginal(std::size_t skip) const;
    std::string NewSeparator(const Slot& slot) const;
    std::string Edited() const;
    bool Write(const std::string& target, bool checked);
};

void PresetListDocument::State::Load() {
    PresetHandles loaded;
    // A refused document still opens, so that its report can be read; RequireEditable then raises
    // at the first edit or save.
    try {
        Serializer()->Load(Core::DataInputString::Create(&bytes), loaded, report);
    } catch (const Core::JsonException&) {
        // The report holds why the document was refused.
    }
    PlaceSlots(loaded);
}

// The loaded and the skipped elements in the order of the text; the bytes
// before each run from the end of the one before, or from the '['.
void PresetListDocument::State::PlaceSlots(const PresetHandles& loaded) {
    slots.reserve(report.loaded.size() + report.skipped.size());
    presets.reserve(loaded.size());
    presetSlots.reserve(loaded.size());
    for (std::size_t i = 0; i < report.loaded.size(); ++i) {
        Slot slot;
        slot.place = report.loaded[i];
        slot.preset = loaded[i];
        slots.push_back(slot);
    }
    for (const SkippedPreset& skipped : report.skipped) {
        Slot slot;
        slot.place = skipped.place;
        slots.push_back(slot);
    }
    // The report lists loaded and skipped elements apart; sorting by offset restores their order,
    // so that `i` below is the position in the array.
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.place.offset < b.place.offset; });
    std::size_t separatorAt = report.presetsArray.offset + 1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        slot.original = true;
        slot.position = i;
        slot.separatorAt = separatorAt;
        slot.indent = IndentOf(bytes, slot.place.offset);
        separatorAt = slot.place.end;
        if (slot.preset) {
            presets.push_back(slot.preset);
            presetSlots.push_back(i);
        }
    }
}

// The `skip`-th element of the opened text, counted from 0.
const Slot* PresetListDocument::State::FirstOriginal(std::size_t skip) const {
    // `skip` falls only at original slots. Removed ones count as well, since their separators can
    // still be copied from `bytes`.
    for (const Slot& slot : slots)
        if (slot.original && skip-- == 0)
            return &slot;
    return nullptr;
}

// Before a new element that follows another: the text's own separator, that
// between its first two elements, where it has them.
std::string PresetListDocument::State::NewSeparator(const Slot& slot) const {
    // With fewer than two opened elements there is no separator to copy. A single one on the line
    // of the '[' gives ", "; otherwise the new element gets its own line.
    const Slot* first = FirstOriginal(0);
    if (const Slot* second = FirstOriginal(1))
        return Between(second->separatorAt, second->place.offset);
    if (first != nullptr &&
        Between(report.presetsArray.offset + 1, first->place.offset).find('\n') == std::string::npos)
        return ", ";
    return "," + lineEnd + slot.indent;
}

// Copies the text up to the '[', then each kept slot behind its separator, then the rest from the
// ']'. "[A, B, C]" without B is joined from "[", "A", ", C" and "]".
std::string PresetListDocument::State::Edited() const {
    const ElementPlace& array = report.presetsArray;
    if (array.end == 0)
        return ListText(presets); // a text of no bytes
    const Slot* first = FirstOriginal(0);
    // The first kept original takes these bytes even when it is a later element: "[A, B]" without
    // A gives "[B]", not "[, B]".
    const std::string opening = first != nullptr ? Between(array.offset + 1, first->place.offset) : "";
    std::string out = Between(0, array.offset + 1);
    bool none = true;
    const Slot* last = nullptr;
    for (const Slot& slot : slots) {
        // Set before the test for removal, because the closing bytes follow the last opened
        // element, kept or not: "[ A, B ]" without B gives "[ A ]".
        last = slot.original ? &slot : last;
        if (slot.removed)
            continue;
        if (slot.original)
            out += none ? opening : Between(slot.separatorAt, slot.place.offset);
        else
            out += !none ? NewSeparator(slot) : first != nullptr ? opening : lineEnd + slot.indent;
        out += slot.original && slot.text.empty() ? Between(slot.place.offset, slot.place.end) : slot.text;
        none = false;
    }
    // An array that was opened empty and stays so keeps its white space; one whose elements are
    // all removed becomes "[]".
    if (none && first == nullptr)
        out += Between(array.offset + 1, array.end - 1);
    else if (!none)
        out += last != nullptr ? Between(last->place.end, array.end - 1) : lineEnd + IndentOf(bytes, array.offset);
    return out + Between(array.end - 1, bytes.size());
}

// Through a temporary file that takes the name only once synced; a file
// that changed meanwhile keeps its name.
bool PresetListDocument::State::Write(const std::string& target, bool checked) {
    const std::string text = Edited();
    // `checked` needs an opened file. This first check spares the writing when the file has
    // already changed; the second goes to Commit, since the file may change while the text is
    // written.
    if (checked)
        file->RequireUnchanged();
    auto output = Core::FileDataOutput::Create(target);
    output->Write(text.data(), text.size());
    output->Commit([&] {
        if (checked)
            file->RequireUnchanged();
    });
    notes = output->CommitNotes();
    return true;
}

PresetListDocument::PresetListDocument(std::unique_ptr<State> state) : m_state(std::move(state)) {}

PresetListDocument::PresetListDocument(PresetListDocument&& other) noexcept = default;
PresetListDocument& PresetListDocument::operator=(PresetListDocument&& other) noexcept = default;
PresetListDocument::~PresetListDocument() = default;

// Such a document has no file: SaveAs can write it, while Save raises.
PresetListDocument PresetListDocument::FromText(std::string text) {
    auto state = std::make_unique<State>(std::move(text));
    state->Load();
    return PresetListDocument(std::move(state));
}

PresetListDocument PresetListDocument::Open(const std::string& path, Locking locking) {
    OpenedPresetFile file = OpenedPresetFile::Open(path, locking == Locking::Exclusive);
    auto state = std::make_unique<State>(file.ReadAll());
    state->path = path;
    state->file.emplace(std::move(file));
    state->locked = locking == Locking::Exclusive;
    state->Load();
    return PresetListDocument(std::move(state));
}

const std::string& PresetListDocument::Path() const { return m_state->path; }

const std::string& PresetListDocument::OpenedText() const { return m_state->bytes; }

const PresetLoadReport& PresetListDocument::Report() const { return m_state->report; }

std::size_t PresetListDocument::Links() const { return m_state->file ? m_state->file->Links() : 1; }

const std::vector<boost::intrusive_ptr<IPreset>>& PresetListDocument::Presets() const { return m_state->presets; }

// at() refuses an index past the presets with std::out_of_range, before the edits that call this
// have changed anything.
std::size_t PresetListDocument::SlotOf(std::size_t index) const { return m_state->presetSlots.at(index); }

// Counts as in the opened text: when A and B were opened and A is removed, B still gives 1.
std::size_t PresetListDocument::PositionOf(std::size_t index) const {
    const Slot& slot = m_state->slots[SlotOf(index)];
    return slot.original ? slot.position : END;
}

std::vector<ContentLoss> PresetListDocument::LossesOf(std::size_t index) const {
    const Slot& slot = m_state->slots[SlotOf(index)];
    std::vector<ContentLoss> losses;
    // A replaced or new element is written from its preset, so losses found in the opened bytes no
    // longer concern it.
    if (!slot.original || !slot.text.empty())
        return losses;
    for (const ContentLoss& loss : m_state->report.losses)
        if (loss.position == slot.position)
            losses.push_back(loss);
    return losses;
}

void PresetListDocument::Replace(std::size_t index, const IPreset& preset, Losses losses) {
    RequireEditable();
    Slot& slot = m_state->slots[SlotOf(index)];
    // An equal preset leaves the element's bytes as they are, with what the load did not keep,
    // whatever `losses` says.
    if (slot.preset->GetPropertyTree() == preset.GetPropertyTree())
        return;
    const std::vector<ContentLoss> lost = LossesOf(index);
    if (losses == Losses::Refuse && !lost.empty()) {
        std::string text = "replacing the preset \"" + slot.preset->GetId() + "\" (presets[" +
                           std::to_string(slot.position) +
                           "]) would lose what its element holds and the preset "
                           "does not keep:";
        for (const ContentLoss& loss : lost)
            text += " " + loss.path + " (line " + std::to_string(loss.place.line) + ", column " +
                    std::to_string(loss.place.column) + "): " + Describe(loss) + ";";
        text.back() = '.';
        PresetContentLoss error;
        error << DescriptionInfo(text) << CallStackInfo(GetCallStack());
        BOOST_THROW_EXCEPTION(error);
    }
    slot.text = PresetSerializerJson::ElementText(preset, slot.indent, m_state->lineEnd);
    slot.preset = CopyOf(preset);
    m_state->presets[index] = slot.preset;
    m_state->edited = true;
}

void PresetListDocument::InsertAfter(std::size_t index, const IPreset& preset) {
    RequireEditable();
    State& state = *m_state;
    // END goes behind everything, skipped elements at the end included; the index of the last
    // preset goes directly behind that preset.
    const std::size_t at = index == END ? state.slots.size() : SlotOf(index) + 1;
    Slot slot;
    slot.position = END;
    // Indented as the slot before it; in an array without slots, four spaces deeper than the line
    // of the '['.
    slot.indent =
        at > 0 ? state.slots[at - 1].indent : IndentOf(state.bytes, state.report.presetsArray.offset) + "    ";
    slot.text = PresetSerializerJson::ElementText(preset, slot.indent, state.lineEnd);
    slot.preset = CopyOf(preset);
    const std::size_t presetAt = index == END ? state.presets.size() : index + 1;
    state.presets.insert(state.presets.begin() + static_cast<std::ptrdiff_t>(presetAt), slot.preset);
    state.slots.insert(state.slots.begin() + static_cast<std::ptrdiff_t>(at), std::move(slot));
    state.presetSlots.insert(state.presetSlots.begin() + static_cast<std::ptrdiff_t>(presetAt), at);
    // Presets behind the new one moved up a slot. With A and B at 0 and 2 around a skipped X,
    // inserting after A first gives 0, 1, 2, and this loop makes it 0, 1, 3.
    for (std::size_t i = presetAt + 1; i < state.presetSlots.size(); ++i)
        ++state.presetSlots[i];
    state.edited = true;
}

void PresetListDocument::Remove(std::size_t index) {
    RequireEditable();
    State& state = *m_state;
    // The slot is only marked, so the other presets keep their slot indexes and need no
    // renumbering.
    state.slots[SlotOf(index)].removed = true;
    state.presets.erase(state.presets.begin() + static_cast<std::ptrdiff_t>(index));
    state.presetSlots.erase(state.presetSlots.begin() + static_cast<std::ptrdiff_t>(index));
    state.edited = true;
}

void PresetListDocument::RemoveSkipped() {
    RequireEditable();
    // A null preset marks a skipped element; a removed preset stays in its slot and is not
    // mistaken for one. `presets` holds no skipped elements, so it needs no change.
    for (Slot& slot : m_state->slots)
        if (!slot.preset) {
            slot.removed = true;
            m_state->edited = true;
        }
}

std::string PresetListDocument::Text() const { return m_state->edited ? m_state->Edited() : m_state->bytes; }

// Edits can cancel out, as an insertion and its removal do, so the texts decide; the flag spares
// building one for an unedited document.
bool PresetListDocument::IsChanged() const { return m_state->edited && m_state->Edited() != m_state->bytes; }

bool PresetListDocument::Save() {
    RequireEditable();
    if (!m_state->file)
        RaiseNoFile();
    if (!IsChanged())
        return false;
    m_state->Write(m_state->path, true);
    // Carried over by hand, because the assignment below replaces the whole state. Reading the
    // written file anew renews the places, positions and losses for later edits.
    std::vector<std::string> notes = std::move(m_state->notes);
    *this = Open(m_state->path, m_state->locked ? Locking::Exclusive : Locking::None);
    m_state->notes = std::move(notes);
    return true;
}

bool PresetListDocument::SaveAs(const std::string& path) {
    // Another name of the opened file gets Save's checks and reopening. A different path is
    // written even without edits, and the document keeps the file and text it had.
    if (m_state->file && m_state->file->IsNamedBy(path))
        return Save();
    RequireEditable();
    return m_state->Write(path, false);
}

void PresetListDocument::RequireUnchanged() const {
    if (m_state->file)
        m_state->file->RequireUnchanged();
}

const std::vector<std::string>& PresetListDocument::SaveNotes() const { return m_state->notes; }

// A refused text has no array to edit, and a save would write what the load refused.
void PresetListDocument::RequireEditable() const {
    const PresetLoadReport& report = m_state->report;
    if (!report.refused)
        return;
    // Raises with the text that the load left in the report, so an edit names the same cause.
    BOOST_THROW_EXCEPTION(Core::JsonException() << Core::JsonException::ParseErrorInfo(report.frameError));
}

} // namespace Conf
} // namespace Quorin
