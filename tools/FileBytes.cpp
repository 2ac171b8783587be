#include "tools/FileBytes.h"

#include "host/DataStreamException.h"
#include "host/FileDataInput.h"
#include "host/FileDataOutput.h"
#include "tools/ErrorText.h"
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
    try {
        auto output = Core::FileDataOutput::Create(path);
        output->Write(bytes.data(), bytes.size());
        output->Commit();
    } catch (const Core::DataStreamException& e) {
        throw ToolError(ErrorText(e) + " (the file is left as it was)");
    }
}

} // namespace Tool
} // namespace Quorin
