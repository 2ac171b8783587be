#pragma once

// Private to the JSON serializer.

#include "Core/Exceptions.h"

namespace Quorin {
namespace Conf {

/// The loader's refusal with its one record: TagParseError = `text`.
inline Core::JsonException JsonError(const char* text) {
    Core::JsonException error;
    error << Core::JsonException::ParseErrorInfo(text);
    return error;
}

} // namespace Conf
} // namespace Quorin
