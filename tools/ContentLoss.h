#pragma once

// What a preset element holds that the library does not keep: rewriting the
// element from the loaded preset would drop it or change it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Quorin {
namespace Tool {

/// One member that a rewrite would drop or change.
struct ContentLoss {
    std::size_t offset = 0; ///< of the member name, from the start of the element's text
    std::string path;       ///< the member's names from the element down, "container/streams/v/fps"
    std::string what;       ///< "a rewrite drops it (an array)", "a rewrite changes 29.97002997 to 29.9700"
};

/// Compares an element as the file holds it with the library's text for the
/// preset loaded from it, unchanged. Member order, layout and members that
/// only the library's text has are no loss. Texts are not escaped.
std::vector<ContentLoss> ContentLosses(std::string_view element, std::string_view rendered);

/// The members of a whole document that a rewrite of it drops: all but the
/// first "schemaVersion" and the first "presets". Offsets are from the start
/// of the document, `path` is the member's name and `what` the whole text,
/// "the document's \"comment\": a rewrite drops it". Nothing for a text that
/// is no JSON.
std::vector<ContentLoss> DocumentLosses(std::string_view document);

} // namespace Tool
} // namespace Quorin
