#pragma once

// The library's reports said for a person: what failed, without the C++
// type that Describe puts first for a host's log.

#include <string>

#include "Conf/Presets/PresetLoadReport.h"
#include "Core/Exceptions.h"

namespace Quorin {
namespace Tool {

/// `described` in Describe's form "<type>: <records>" without its type; a
/// text that names no type is returned as it is, a type alone gives "".
std::string WithoutTypeName(const std::string& described);

/// Describe of `error` without its type; an exception that carries nothing
/// but its type is "the library failed without saying why".
std::string PeopleText(const Quorin::Exception& error);

/// Why the load that filled `report` refused the document: a version other
/// than the one the library reads is named with the version the report
/// found ("schema version 1 is not one this version reads (it reads 0)"),
/// one that is no integer or missing with what stands there, else the
/// library's refusal with the parser's place.
std::string RefusalText(const Conf::PresetLoadReport& report);

} // namespace Tool
} // namespace Quorin
