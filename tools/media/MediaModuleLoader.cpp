/*
 * Finds, opens and checks the media module, then hands out its function table. LoadMediaModule
 * runs Open once, and each failure on the way goes through Unavailable as a ToolError.
 */
#include "tools/media/MediaModuleLoader.h"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>

#include "tools/cli/ToolError.h"

namespace Quorin {
namespace Tool {

namespace {

[[noreturn]] void Unavailable(const std::string& reason) {
    throw ToolError("this build of quorin-presets cannot read media files (" + reason + ")");
}

std::filesystem::path ModulePath() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // The error_code overload keeps a filesystem exception from escaping in place of the
    // ToolError.
    if (error)
        Unavailable("it cannot find its own executable to find its media module: " + error.message());
    return (executable.parent_path() / QUORIN_MEDIA_MODULE_PATH).lexically_normal();
}

const QuorinMediaModule& Open() {
    const std::filesystem::path path = ModulePath();
    // Kept open for the rest of the process: the table points into it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        Unavailable(std::string("its media module cannot be loaded: ") + dlerror());
    // dlsym gives null for a missing symbol, so entry is tested before it is called.
    const auto entry = reinterpret_cast<QuorinMediaModuleEntry>(dlsym(module, QUORIN_MEDIA_MODULE_ENTRY));
    const QuorinMediaModule* table = entry == nullptr ? nullptr : entry();
    if (table == nullptr)
        Unavailable(path.string() + " is not its media module");
    // Checked before any function of the table is used, since another version may lay out or
    // define the entries differently.
    if (table->version != QUORIN_MEDIA_MODULE_VERSION)
        Unavailable("its media module " + path.string() + " is of version " + std::to_string(table->version) +
                    ", not " + std::to_string(QUORIN_MEDIA_MODULE_VERSION));
    return *table;
}

} // namespace

const QuorinMediaModule& LoadMediaModule() {
    // If Open throws, the static stays uninitialized and the next call tries again.
    static const QuorinMediaModule& table = Open();
    return table;
}

} // namespace Tool
} // namespace Quorin
