#include "Conf/Presets/Private/PresetLoadOutcomes.h"

#include <algorithm>
#include <string>
#include <utility>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/throw_exception.hpp>
#include <glog/logging.h>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/Private/PresetJsonErrors.h"

namespace Quorin {
namespace Conf {

namespace {

const std::string kMissingMembers = kElementNodesMissing;
const std::string kTooDeep = kNestedTooDeep;

const std::string& TextOf(PresetLoadOutcomes::Refusal refusal) {
    return refusal == PresetLoadOutcomes::Refusal::TooDeep ? kTooDeep : kMissingMembers;
}

std::string ReasonOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Quorin::Exception& e) {
        return Describe(e);
    }
}

// The diagnostic text of the loader's own refusal, as if it had been raised
// here; it is never thrown, which would make a list of many bad elements slow.
std::string DiagnosticOf(PresetLoadOutcomes::Refusal refusal) {
    const boost::wrapexcept<Core::JsonException> error(JsonError(TextOf(refusal).c_str()), BOOST_CURRENT_LOCATION);
    return boost::diagnostic_information(error);
}

std::string DiagnosticOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Quorin::Exception& e) {
        return boost::diagnostic_information(e);
    }
}

} // namespace

PresetLoadOutcomes::PresetLoadOutcomes(PresetLoadReport* report, bool placed)
    : m_report(report), m_placed(placed && report != nullptr), m_missingMembers(kMissingMembers), m_tooDeep(kTooDeep),
      m_logged(google::GLOG_ERROR >= FLAGS_minloglevel) {}

void PresetLoadOutcomes::PresetsArray(const ElementPlace& place) {
    if (m_placed)
        m_report->presetsArray = place;
}

void PresetLoadOutcomes::Loaded(boost::intrusive_ptr<IPreset> preset, const ElementPlace& place,
                                std::vector<ContentLoss> losses) {
    m_presets.push_back(std::move(preset));
    if (!m_placed)
        return;
    m_report->loaded.push_back(place);
    m_report->losses.insert(m_report->losses.end(), std::make_move_iterator(losses.begin()),
                            std::make_move_iterator(losses.end()));
}

void PresetLoadOutcomes::DocumentLoss(ContentLoss loss) {
    if (m_placed)
        m_report->losses.push_back(std::move(loss));
}

void PresetLoadOutcomes::Refused(Refusal refusal, const Facts& facts) {
    if (m_logged)
        m_skips.push_back(refusal);
    if (m_report != nullptr)
        Report(refusal == Refusal::TooDeep ? m_tooDeep : m_missingMembers, facts);
}

void PresetLoadOutcomes::Failed(std::exception_ptr failure, const Facts& facts) {
    if (m_report != nullptr)
        Report(ReasonOf(failure), facts);
    if (m_logged) {
        m_skips.push_back(Refusal::Failed);
        m_failures.push_back(Keep(DiagnosticOf(failure)));
    }
}

PresetLoadOutcomes::Diagnostic PresetLoadOutcomes::Keep(const std::string& text) {
    static const std::string tag = "[Quorin::TagCallStack*] = ";
    const std::size_t at = text.find(tag);
    if (at == std::string::npos)
        return {text, 0, nullptr};
    const std::size_t from = at + tag.size();
    const std::size_t to = std::min(text.find("\n[", from), text.size());
    const std::string& stack = *m_stacks.insert(text.substr(from, to - from)).first;
    return {text.substr(0, from) + text.substr(to), from, &stack};
}

void PresetLoadOutcomes::Report(SharedText reason, const Facts& facts) {
    SharedText id = facts.hasId ? SharedText(std::string(facts.id)) : SharedText();
    // A text of many bad elements repeats a few problems: each new entry
    // shares the text of the one before when the words are the same.
    if (facts.problem.empty())
        m_lastProblem = reason;
    else if (m_lastProblem.str() != facts.problem)
        m_lastProblem = SharedText(facts.problem);
    SharedText problem = m_lastProblem;
    m_report->skipped.push_back({facts.position, facts.hasId, std::move(id), std::move(reason),
                                 m_placed ? facts.place : ElementPlace(), std::move(problem)});
}

void PresetLoadOutcomes::Deliver(std::vector<boost::intrusive_ptr<IPreset>>& result) {
    result.insert(result.end(), std::make_move_iterator(m_presets.begin()), std::make_move_iterator(m_presets.end()));
    m_presets.clear();
    auto failure = m_failures.begin();
    for (const Refusal skip : m_skips) {
        if (skip != Refusal::Failed) {
            LOG(ERROR) << DiagnosticOf(skip);
            continue;
        }
        const Diagnostic& kept = *failure++;
        if (kept.stack == nullptr)
            LOG(ERROR) << kept.text;
        else
            LOG(ERROR) << kept.text.substr(0, kept.stackAt) << *kept.stack << kept.text.substr(kept.stackAt);
    }
    m_skips.clear();
    m_failures.clear();
    m_stacks.clear();
}

} // namespace Conf
} // namespace Quorin
