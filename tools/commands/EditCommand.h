#pragma once

// What the commands that change presets by id share: their options, one
// locked edit of the file for all the ids, and the checks of a new name.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Conf/Presets/IPreset.h"
#include "tools/commands/Registration.h"
#include "tools/files/FileEdit.h"
#include "tools/files/LoadedPresetList.h"

namespace Quorin {
namespace Tool {

/// The operands and options of a command that changes presets by id.
struct EditOptions {
    std::string file;
    std::string id;               ///< of a command that changes one preset
    std::vector<std::string> ids; ///< the presets to change
    std::string name;
    std::vector<std::string> add;
    std::vector<std::string> remove;
    bool force = false;
};

/// What the command does to the preset at `index`, of id `id`; returns the
/// line it prints once the file is saved.
using Change = std::string (*)(const EditOptions&, FileEdit&, std::size_t index, const std::string& id);

/// Declares FILE, ID (one or, with `severalIds`, several) and --force of
/// `command`; once parsed, `check` (if any) looks at the options, and the
/// action applies `change` to each preset named in one edit of the file.
void AddEdit(CLI::App& command, Registration& registration, const std::shared_ptr<EditOptions>& options, Change change,
             bool severalIds, void (*check)(const EditOptions&) = nullptr);

/// The library would take a blank name; no person means one.
/// @throw CLI::ValidationError when NAME is empty or blank.
void RequireName(const EditOptions& options);

/// @throw ToolError when a preset of `file` other than the one at `except`
/// has the id that `preset`'s name gives.
void RequireFreeId(const LoadedPresetList& file, const Conf::IPreset& preset, std::size_t except);

} // namespace Tool
} // namespace Quorin
