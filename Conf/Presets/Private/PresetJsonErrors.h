#pragma once

// Private to the JSON serializer.

#include "Core/Exceptions.h"

namespace Quorin {
namespace Conf {

// The texts of the refusals: of a document whose root is no object, or that
// lacks its array of presets; of one element that lacks a required member;
// of a preset nested deeper than MAX_PRESET_DEPTH, in an element or in a
// tree being saved.
constexpr const char* kRootIsNoObject = "Root is not an object";
constexpr const char* kRequiredNodesMissing = "Not all required nodes are found";
constexpr const char* kElementNodesMissing = "Not all required nodes are found in current preset";
constexpr const char* kNestedTooDeep = "Preset is nested too deeply";

/// The loader's refusal with its one record: TagParseError = `text`.
inline Core::JsonException JsonError(const char* text) {
    Core::JsonException error;
    error << Core::JsonException::ParseErrorInfo(text);
    return error;
}

} // namespace Conf
} // namespace Quorin
