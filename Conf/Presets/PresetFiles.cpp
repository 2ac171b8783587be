/*
 * Loads and saves preset list files by passing file streams to PresetSerializerJson, and tells
 * whether a text already is what a save would write. Both save overloads share one template. The
 * comparison runs a real save into a stream that stores nothing, and leaves that save by an
 * exception at the first difference.
 */
#include "Conf/Presets/PresetFiles.h"

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/FileDataInput.h"
#include "host/FileDataOutput.h"
#include "host/RefCounted.h"

namespace Quorin {
namespace Conf {

namespace {

boost::intrusive_ptr<PresetSerializerJson> Serializer() {
    return boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create());
}

template <class Presets>
void Save(const std::string& path, const Presets& presets) {
    // Commit comes last: when Save raises, it is not reached and the file at `path` is not
    // replaced.
    const auto output = Core::FileDataOutput::Create(path);
    PresetSerializerJson::Create()->Save(output, presets);
    output->Commit();
}

// Takes a save's bytes and compares each with the next of a text; a byte
// that differs, or one past the text's end, ends the save by raising Differs.
class ComparingOutput final : public RefCounted<Core::IDataOutput> {
public:
    // Has no base class, so a handler for std::exception on the way to IsSavedText does not take
    // it.
    struct Differs {};

    explicit ComparingOutput(std::string_view text) : m_text(text) {}

    std::uint64_t Write(const void* data, std::uint64_t size) override {
        // One byte is the writer's every call: no call of memcmp for it.
        if (size == 1 && m_at < m_text.size() && m_text[m_at] == *static_cast<const char*>(data)) {
            ++m_at;
            return 1;
        }
        const std::string_view bytes(static_cast<const char*>(data), static_cast<std::size_t>(size));
        // compare cuts the text's part at its end, so bytes running past it count as different,
        // and m_at cannot exceed the text's size.
        if (m_text.compare(m_at, bytes.size(), bytes) != 0)
            throw Differs();
        m_at += bytes.size();
        return size;
    }
    bool IsWhole() const { return m_at == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

bool IsSavedText(std::string_view text, const std::vector<boost::intrusive_ptr<IPreset>>& presets) {
    const boost::intrusive_ptr<ComparingOutput> output(new ComparingOutput(text));
    try {
        PresetSerializerJson::Create()->Save(output, presets);
    } catch (const ComparingOutput::Differs&) {
        return false;
    }
    // A save shorter than the text raises nothing: with "[]x" as the text and "[]" saved, m_at
    // stops at 2 of 3 and the answer is false.
    return output->IsWhole();
}

std::vector<boost::intrusive_ptr<IPreset>> LoadPresetFile(const std::string& path) {
    std::vector<boost::intrusive_ptr<IPreset>> presets;
    PresetSerializerJson::Create()->Load(Core::FileDataInput::Create(path), presets);
    return presets;
}

std::vector<boost::intrusive_ptr<IPreset>> LoadPresetFile(const std::string& path, PresetLoadReport& report) {
    // Cleared before the file is opened, so that a failure to open it leaves no results of an
    // earlier load.
    report = PresetLoadReport();
    std::vector<boost::intrusive_ptr<IPreset>> presets;
    Serializer()->Load(Core::FileDataInput::Create(path), presets, report);
    return presets;
}

void SavePresetFile(const std::string& path, const std::vector<boost::intrusive_ptr<const IPreset>>& presets) {
    Save(path, presets);
}

void SavePresetFile(const std::string& path, const std::vector<boost::intrusive_ptr<IPreset>>& presets) {
    Save(path, presets);
}

} // namespace Conf
} // namespace Quorin
