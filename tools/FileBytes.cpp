#include "tools/FileBytes.h"

#include <iostream>
#include <sys/stat.h>

#include "host/DataStreamException.h"
#include "host/FileDataInput.h"
#include "host/FileDataOutput.h"
#include "tools/ErrorText.h"
#include "tools/TerminalText.h"
#include "tools/ToolError.h"

namespace Quorin {
namespace Tool {

std::string ReadFileBytes(const std::string& path) {
    try {
        auto input = Core::FileDataInput::Create(path);
        std::string bytes(static_cast<std::size_t>(input->GetSize()), '\0');
        bytes.resize(static_cast<std::size_t>(input->Read(bytes.data(), bytes.size())));
        return bytes;
    } catch (const Core::DataStreamException& e) {
        throw ToolError(ErrorText(e));
    }
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    struct stat status {};
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    boost::intrusive_ptr<Core::FileDataOutput> output;
    try {
        output = Core::FileDataOutput::Create(path);
        output->Write(bytes.data(), bytes.size());
        output->Commit();
    } catch (const Core::DataStreamException& e) {
        throw ToolError(ErrorText(e) + (exists ? " (the file is left as it was)" : " (nothing was written)"));
    }
    for (const std::string& note : output->CommitNotes())
        std::cerr << "quorin-presets: note: " << Escaped(path) << ": " << Escaped(note) << '\n';
}

} // namespace Tool
} // namespace Quorin
