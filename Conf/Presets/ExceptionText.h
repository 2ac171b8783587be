#pragma once

#include <string>

#include "Conf/Presets/PresetLoadReport.h"
#include "Core/Exceptions.h"
#include "quorin_presets_export.h"

namespace Quorin {

/// One line that says what failed, for a log or a person (what() is only
/// the standard default): "<type>: <records>", the records being, in this
/// order and joined by "; ", TagParseError, TagKeysNotFound, TagDescription,
/// and TagMethodName as `<method> on node "<name>" (type <n>)` with the node's
/// name and type when it has them. Never the call stack or the raise site.
/// A JsonException is its records alone ("Parse error"), as the load report
/// names a skipped element; an exception without any of these records is its type.
QUORIN_PRESETS_EXPORT std::string Describe(const Exception& error);

/// Describe, and for a document that the load of `report` refused because it
/// does not parse, where the parser stopped and what it said:
/// "Parse error at line 3, column 7: Missing a comma or '}' after an object member."
QUORIN_PRESETS_EXPORT std::string Describe(const Exception& error, const Conf::PresetLoadReport& report);

/// The same line from the report alone, for a caller that kept the report but
/// not the exception: its frame error, and where the parser stopped and what
/// it said. Empty when the report's load was not refused.
QUORIN_PRESETS_EXPORT std::string DescribeRefusal(const Conf::PresetLoadReport& report);

/// What a rewrite does to a member that the load did not keep, in people's
/// words: "a rewrite drops it (an array)", "a rewrite changes 29.97002997 to
/// 29.9700", "the document's \"note\": a rewrite drops it" (a rewrite of
/// the whole list: the document keeps what it does not change).
/// Texts of the file are not escaped.
QUORIN_PRESETS_EXPORT std::string Describe(const Conf::ContentLoss& loss);

} // namespace Quorin
