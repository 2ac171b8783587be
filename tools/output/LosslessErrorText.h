#pragma once

#include <string>

#include "Core/Exceptions.h"
#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Tool {

/// What a raise of the lossless check on `stream` means, in one line: for a
/// setting of the wrong kind, its name, the kind the check reads and the kind
/// (and, where `stream` holds one such setting, the value) it found:
/// "width" must be an integer, found text "1280". The text is as the preset
/// holds it: escape it on its way to a terminal.
std::string CheckErrorText(const Quorin::Exception& error, const Core::Property& stream);

} // namespace Tool
} // namespace Quorin
