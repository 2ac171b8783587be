#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/PresetLoadReport.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// Loads the preset list file at `path` with PresetSerializerJson::Load:
/// the same log lines, the same skipped elements. Each returned handle holds
/// the only reference to its preset.
/// @throw Core::DataStreamException when the file cannot be opened or read.
/// @throw Core::JsonException when the document is no preset list.
QUORIN_PRESETS_EXPORT std::vector<boost::intrusive_ptr<IPreset>> LoadPresetFile(const std::string& path);

/// The same, filling `report` (cleared first, also when the file cannot be
/// read) with what the load skipped or why it refused the document.
QUORIN_PRESETS_EXPORT std::vector<boost::intrusive_ptr<IPreset>> LoadPresetFile(const std::string& path,
                                                                                PresetLoadReport& report);

/// Writes `presets` to `path` with PresetSerializerJson::Save, atomically:
/// the text goes to a temporary file beside `path`, which replaces it, synced,
/// only once the whole list is written. A symbolic link at `path` stays one.
/// @throw Core::DataStreamException when the file cannot be written or
/// replaced; whatever Save raises for a preset. `path` is then as it was.
QUORIN_PRESETS_EXPORT void SavePresetFile(const std::string& path,
                                          const std::vector<boost::intrusive_ptr<const IPreset>>& presets);

/// The same for handles to changeable presets.
QUORIN_PRESETS_EXPORT void SavePresetFile(const std::string& path,
                                          const std::vector<boost::intrusive_ptr<IPreset>>& presets);

/// True when `text` is, byte for byte, what PresetSerializerJson::Save
/// writes of `presets`: a save of them would change nothing. The saved text
/// is compared as it is made and never held, and the comparison stops at the
/// first byte that differs.
/// @throw whatever Save raises for a preset that it cannot write.
QUORIN_PRESETS_EXPORT bool IsSavedText(std::string_view text,
                                       const std::vector<boost::intrusive_ptr<IPreset>>& presets);

} // namespace Conf
} // namespace Quorin
