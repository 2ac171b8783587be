#include "tools/PresetFile.h"

#include <iostream>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"
#include "tools/ErrorText.h"
#include "tools/FileBytes.h"
#include "tools/LoadReportText.h"
#include "tools/PresetFacts.h"
#include "tools/TerminalText.h"
#include "tools/ToolError.h"

namespace Quorin {
namespace Tool {

namespace {

boost::intrusive_ptr<Conf::PresetSerializerJson> Serializer() {
    return boost::dynamic_pointer_cast<Conf::PresetSerializerJson>(Conf::PresetSerializerJson::Create());
}

} // namespace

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

PresetFile PresetFile::Load(const std::string& path) {
    PresetFile file = Read(path);
    file.RequireLoaded();
    if (!file.m_report.skipped.empty())
        std::cerr << "quorin-presets: note: " << Escaped(path) << ": " << file.m_report.skipped.size()
                  << " of its presets could not be loaded (see 'quorin-presets validate " << Escaped(path) << "')\n";
    return file;
}

void PresetFile::RequireLoaded() const {
    if (m_report.refused)
        throw ToolError(m_path + ": " + FrameErrorText(m_report));
}

void PresetFile::RequireComplete(bool force) const {
    RequireLoaded();
    if (m_report.skipped.empty())
        return;
    if (force) {
        std::cerr << "quorin-presets: note: " << Escaped(m_path) << ": dropping what could not be loaded ("
                  << Counted(m_report.skipped.size(), "preset") << ")\n";
        return;
    }
    throw ToolError(m_path + ": " + std::to_string(m_report.skipped.size()) +
                    " of its presets could not be loaded (see 'quorin-presets validate " + m_path +
                    "'); not rewriting it, which would drop them (--force rewrites it without them)");
}

std::size_t PresetFile::Find(const std::string& id) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        if (IdOf(*m_presets[i]) == id)
            found.push_back(i);
    if (found.empty())
        throw ToolError(m_path + ": no preset has the id \"" + id + "\"");
    if (found.size() > 1)
        std::cerr << "quorin-presets: note: " << Escaped(m_path) << " holds " << found.size()
                  << " presets with the id \"" << Escaped(id) << "\"; using the first of them\n";
    return found.front();
}

std::unordered_map<std::string, std::size_t> PresetFile::IdIndex() const {
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        index.emplace(IdOf(*m_presets[i]), i);
    return index;
}

bool PresetFile::HasId(const std::string& id, std::size_t except) const {
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        if (i != except && IdOf(*m_presets[i]) == id)
            return true;
    return false;
}

std::string PresetFile::Text() const {
    auto output = Core::DataOutputString::Create();
    try {
        Serializer()->Save(output, m_presets);
    } catch (const Quorin::Exception& e) {
        throw ToolError(m_path + ": the presets cannot be written: " + ErrorText(e) + " (the file is left as it was)");
    }
    return output->GetText();
}

bool PresetFile::Save(const std::string& path) const {
    const std::string text = Text();
    if (path == m_path && text == m_bytes)
        return false;
    WriteFileBytes(path, text);
    return true;
}

} // namespace Tool
} // namespace Quorin
