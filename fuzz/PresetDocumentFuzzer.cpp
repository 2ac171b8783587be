// Opens the input's text as a preset list document and makes the input's
// edits on it, keeping a model of what the list must then hold. The edited
// text must load; its presets must be the model's (an element written anew
// as the writer's element text loads); every element left alone, the bytes
// between two such neighbours and the bytes around the array must be as
// they were. The input: a count of edits, three bytes each, then the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glog/logging.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetListDocument.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "Core/Exceptions.h"
#include "fuzz/ByteReader.h"
#include "host/FormatKeys.h"

namespace {

using Quorin::Conf::IPreset;
using Quorin::Conf::PresetListDocument;
using Quorin::Core::Property;
using Quorin::Fuzz::ByteReader;

// What the model knows of one preset of the list.
struct Entry {
    Property tree{"root"}; // as the edited text must load it
    std::size_t position;  // in the opened array; END once written anew
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "document check failed: %s\n", what.c_str());
    std::abort();
}

std::string Bytes(const std::string& text, const Quorin::Conf::ElementPlace& place) {
    return text.substr(place.offset, place.end - place.offset);
}

// The tree of `preset` as the writer's element text of it loads.
Property WrittenTree(const IPreset& preset) {
    const PresetListDocument alone = PresetListDocument::FromText(
        "{\"schemaVersion\": 0, \"presets\": [" + Quorin::Conf::PresetSerializerJson::ElementText(preset) + "]}");
    if (alone.Presets().size() != 1)
        Fail("an element text does not load");
    return alone.Presets()[0]->GetPropertyTree();
}

boost::intrusive_ptr<IPreset> NewPreset() {
    Property tree("root");
    tree.SetChildValue(IPreset::KEY_ID, std::string("new"));
    tree.SetChildValue(IPreset::KEY_NAME, std::string("New"));
    tree.SetChild(Quorin::Conf::IFormatFile::TAG_CONTAINER);
    return Quorin::Conf::Preset::Create(tree);
}

boost::intrusive_ptr<IPreset> Changed(const IPreset& preset, unsigned variant) {
    Property tree = preset.GetPropertyTree();
    if (variant % 3 == 2)
        tree.SetChildValue("edited", 0.5 + variant);
    auto copy = Quorin::Conf::Preset::Create(tree);
    if (variant % 3 == 0)
        copy->SetName("edited " + std::to_string(variant));
    else if (variant % 3 == 1)
        copy->AddTag("tag" + std::to_string(variant));
    return copy;
}

class DocumentCheck {
public:
    explicit DocumentCheck(std::string text) : m_document(PresetListDocument::FromText(std::move(text))) {
        for (std::size_t i = 0; i < m_document.Presets().size(); ++i)
            m_model.push_back({m_document.Presets()[i]->GetPropertyTree(), m_document.PositionOf(i)});
    }

    void Edit(unsigned kind, unsigned at, unsigned variant);
    void Check() const;

private:
    void Replace(std::size_t index, unsigned variant);
    std::vector<Quorin::Conf::ElementPlace> OpenedPlaces() const;

    PresetListDocument m_document;
    std::vector<Entry> m_model;
};

// A refused text is kept as it is, and every edit of it raises.
void DocumentCheck::Edit(unsigned kind, unsigned at, unsigned variant) {
    const std::size_t size = m_model.size();
    if (m_document.Report().refused) {
        try {
            m_document.RemoveSkipped();
        } catch (const Quorin::Core::JsonException&) {
            return;
        }
        Fail("a refused text was edited");
    }
    if (kind == 3) {
        m_document.RemoveSkipped();
    } else if (size == 0 && kind != 1) {
        // Nothing to replace or remove.
    } else if (kind == 0) {
        Replace(at % size, variant);
    } else if (kind == 1) {
        const std::size_t after = size == 0 || at % (size + 1) == size ? PresetListDocument::END : at % (size + 1);
        const auto preset = Changed(size == 0 ? *NewPreset() : *m_document.Presets()[at % size], variant);
        m_document.InsertAfter(after, *preset);
        m_model.insert(m_model.begin() +
                           static_cast<std::ptrdiff_t>(after == PresetListDocument::END ? size : after + 1),
                       {WrittenTree(*preset), PresetListDocument::END});
    } else {
        m_document.Remove(at % size);
        m_model.erase(m_model.begin() + static_cast<std::ptrdiff_t>(at % size));
    }
}

// A refused replace changes nothing; an accepted one writes the element anew.
void DocumentCheck::Replace(std::size_t index, unsigned variant) {
    const auto preset = Changed(*m_document.Presets()[index], variant);
    const bool accept = (variant & 4) != 0;
    const std::string before = m_document.Text();
    try {
        m_document.Replace(index, *preset,
                           accept ? PresetListDocument::Losses::Accept : PresetListDocument::Losses::Refuse);
    } catch (const Quorin::Conf::PresetContentLoss&) {
        if (accept || m_document.LossesOf(index).empty() || m_document.Text() != before)
            Fail("a replace was refused for losses that it may not refuse, or changed the text");
        return;
    }
    m_model[index] = {WrittenTree(*preset), PresetListDocument::END};
}

void DocumentCheck::Check() const {
    const std::string& opened = m_document.OpenedText();
    const std::string text = m_document.Text();
    if (m_document.Report().refused) {
        if (text != opened)
            Fail("a refused text changed");
        return;
    }
    const PresetListDocument edited = PresetListDocument::FromText(text);
    if (edited.Report().refused)
        Fail("the edited text does not load: " + edited.Report().frameError);
    if (edited.Presets().size() != m_model.size())
        Fail("the edited text loads " + std::to_string(edited.Presets().size()) + " presets, not " +
             std::to_string(m_model.size()));
    const auto& oldArray = m_document.Report().presetsArray;
    const auto& newArray = edited.Report().presetsArray;
    // An empty text has no array: an edit of it writes the whole list.
    const bool framed = !opened.empty();
    if (framed && (text.compare(0, newArray.offset, opened, 0, oldArray.offset) != 0 ||
                   text.compare(newArray.end, std::string::npos, opened, oldArray.end, std::string::npos) != 0))
        Fail("the bytes around the array changed");
    const std::vector<Quorin::Conf::ElementPlace> old = OpenedPlaces();
    const auto& placed = edited.Report().loaded;
    for (std::size_t i = 0; i < m_model.size(); ++i) {
        const Entry& entry = m_model[i];
        if (!(edited.Presets()[i]->GetPropertyTree() == entry.tree))
            Fail("preset " + std::to_string(i) + " is not the model's");
        if (entry.position == PresetListDocument::END)
            continue;
        if (Bytes(text, placed[i]) != Bytes(opened, old[entry.position]))
            Fail("the untouched element " + std::to_string(entry.position) + " changed");
        const bool neighbours = i + 1 < m_model.size() && m_model[i + 1].position == entry.position + 1;
        if (neighbours &&
            text.compare(placed[i].end, placed[i + 1].offset - placed[i].end, opened, old[entry.position].end,
                         old[entry.position + 1].offset - old[entry.position].end) != 0)
            Fail("the bytes after the untouched element " + std::to_string(entry.position) + " changed");
    }
}

// The places of every element of the opened text, loaded or skipped, in order.
std::vector<Quorin::Conf::ElementPlace> DocumentCheck::OpenedPlaces() const {
    const auto& report = m_document.Report();
    std::vector<Quorin::Conf::ElementPlace> places(report.loaded.begin(), report.loaded.end());
    for (const auto& skipped : report.skipped)
        places.push_back(skipped.place);
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    return places;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    ByteReader edits(data, size);
    const unsigned count = edits.Below(9);
    const std::size_t head = 1 + 3 * static_cast<std::size_t>(count);
    if (size < head)
        return 0;
    DocumentCheck check(std::string(reinterpret_cast<const char*>(data) + head, size - head));
    for (unsigned i = 0; i < count; ++i) {
        const unsigned kind = edits.Below(4);
        const unsigned at = edits.Byte();
        check.Edit(kind, at, edits.Byte());
    }
    check.Check();
    return 0;
}
