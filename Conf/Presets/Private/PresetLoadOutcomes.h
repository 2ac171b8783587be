#pragma once

// Private to the JSON serializer.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/PresetLoadReport.h"

namespace Quorin {
namespace Conf {

/// What the elements of one load came to, kept until the whole document has
/// been read, so that a document refused later leaves no trace: the presets,
/// and of each skipped element only what its log line and its report entry
/// need. The diagnostic text of a skip is built when it is logged, and only
/// then; a report entry is made at once, with the reason as a short text.
class PresetLoadOutcomes {
public:
    /// Why the loader itself refuses an element.
    enum class Refusal : unsigned char { MissingMembers, TooDeep, Failed };

    /// What is known of a skipped element for its report entry.
    struct Facts {
        std::size_t position = 0;
        bool hasId = false;
        std::string_view id;
        ElementPlace place;
        std::string problem; ///< in people's words; empty: the reason says it
    };

    /// `report`: where the skipped elements go, or null; `placed`: the
    /// places of the loaded ones go there too.
    PresetLoadOutcomes(PresetLoadReport* report, bool placed);

    bool Explains() const { return m_report != nullptr; }

    /// The place of the "presets" array, for the report.
    void PresetsArray(const ElementPlace& place);
    /// A preset made of the element at `place`, which does not keep `losses`.
    void Loaded(boost::intrusive_ptr<IPreset> preset, const ElementPlace& place, std::vector<ContentLoss> losses);
    /// A member of the document that its frame does not read.
    void DocumentLoss(ContentLoss loss);
    void Refused(Refusal refusal, const Facts& facts);
    /// The element raised `failure` (a Quorin::Exception) while it was built.
    void Failed(std::exception_ptr failure, const Facts& facts);

    /// Appends the presets to `result` in order and logs each skipped
    /// element at ERROR with its diagnostic text.
    void Deliver(std::vector<boost::intrusive_ptr<IPreset>>& result);

private:
    // The diagnostic text of a caught failure, made at once: the exception
    // itself, with its call stack, costs a few kilobytes until delivery. The
    // call stack, the same for every element that fails in the same way, is
    // kept once for all of them.
    struct Diagnostic {
        std::string text;        // without the call stack
        std::size_t stackAt = 0; // where it goes in the text
        const std::string* stack = nullptr;
    };

    void Report(SharedText reason, const Facts& facts);
    Diagnostic Keep(const std::string& text);

    PresetLoadReport* const m_report;
    const bool m_placed;
    const SharedText m_missingMembers, m_tooDeep; // shared by every entry of their reason
    SharedText m_lastProblem;                     // the problem of the entry last reported
    const bool m_logged;                          // ERROR messages are written
    std::vector<boost::intrusive_ptr<IPreset>> m_presets;
    std::vector<Refusal> m_skips;       // in order, only when logged
    std::vector<Diagnostic> m_failures; // of the Failed skips, only when logged
    std::unordered_set<std::string> m_stacks;
};

} // namespace Conf
} // namespace Quorin
