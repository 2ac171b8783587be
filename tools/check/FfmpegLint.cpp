/*
 * Asks the FFmpeg libraries whether they can write what each loaded preset describes, and turns
 * the refusals into warnings. For each preset, LintPreset checks the container's muxer, then each
 * stream's encoder and whether the muxer holds the codec, and collects plain messages.
 * LintForThisFfmpeg adds the preset's place to them. One Answers object serves the whole run, so
 * presets that share names share the replies.
 */
#include "tools/check/FfmpegLint.h"

#include <map>
#include <utility>

#include "tools/media/FfmpegNames.h"
#include "tools/media/MediaCapabilities.h"
#include "tools/output/PresetFacts.h"

namespace Quorin {
namespace Tool {

namespace {

// FFmpeg's answers, each asked once: a list repeats the same few names.
class Answers {
public:
    bool Encoder(const std::string& codec) {
        return Cached(m_encoders, codec, [&] { return HasEncoder(codec); });
    }
    bool Muxer(const std::string& muxer) {
        return Cached(m_muxers, muxer, [&] { return HasMuxer(muxer); });
    }
    ContainerAnswer Holds(const std::string& muxer, const std::string& codec) {
        return Cached(m_holds, std::make_pair(muxer, codec), [&] { return MuxerHoldsCodec(muxer, codec); });
    }

private:
    // Looks for the key rather than at the value, so a "no" is remembered as well as a "yes". If
    // `ask` throws, nothing is stored.
    template <class Key, class Value, class Ask>
    static Value Cached(std::map<Key, Value>& answers, const Key& key, Ask ask) {
        const auto found = answers.find(key);
        if (found != answers.end())
            return found->second;
        const Value value = ask();
        answers.emplace(key, value);
        return value;
    }

    std::map<std::string, bool> m_encoders;
    std::map<std::string, bool> m_muxers;
    std::map<std::pair<std::string, std::string>, ContainerAnswer> m_holds;
};

// An FFmpeg name in single quotes, apart from the double-quoted file text.
std::string SingleQuoted(const std::string& name) { return "'" + name + "'"; }

// Names the container too when its muxer is called something else: container "mkv" with muxer
// "matroska" gives 'matroska' (for container 'mkv').
std::string MuxerText(const std::string& container, const std::string& muxer) {
    return muxer == container ? SingleQuoted(muxer)
                              : SingleQuoted(muxer) + " (for container " + SingleQuoted(container) + ")";
}

void LintPreset(const Conf::IPreset& preset, Answers& answers, std::vector<std::string>& messages) {
    const std::string container = ContainerOf(preset);
    const std::string muxer = MuxerOf(container);
    // False for a preset without a container as well as for a missing muxer; only the second is
    // reported.
    const bool hasMuxer = !container.empty() && answers.Muxer(muxer);
    if (!container.empty() && !hasMuxer)
        messages.push_back("no muxer " + MuxerText(container, muxer) + " in this build of FFmpeg");
    for (unsigned int i = 0; i < preset.GetStreamCount(); ++i) {
        const Core::Property& stream = preset.GetStream(i);
        const std::string codec = StreamCodecOf(stream);
        if (codec.empty())
            continue;
        const std::string which = " (stream " + std::to_string(i) + ", " + StreamTypeOf(stream) + ")";
        if (!answers.Encoder(codec))
            messages.push_back("no encoder " + SingleQuoted(codec) + " in this build of FFmpeg" + which);
        // Without the muxer this question is skipped, so a missing muxer gives one message and not
        // another for each stream. Only a definite No is reported. A codec can get both this
        // message and the one about its encoder.
        if (hasMuxer && answers.Holds(muxer, codec) == ContainerAnswer::No)
            messages.push_back("FFmpeg's muxer " + MuxerText(container, muxer) + " cannot hold " + SingleQuoted(codec) +
                               which);
    }
}

} // namespace

std::vector<LintFinding> LintForThisFfmpeg(const LoadedPresetList& file) {
    std::vector<LintFinding> findings;
    Answers answers;
    const Presets& presets = file.GetPresets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        std::vector<std::string> messages;
        LintPreset(*presets[i], answers, messages);
        // Relies on the report listing the loaded elements in the same order as the presets.
        const Conf::ElementPlace& place = file.Report().loaded[i];
        for (const std::string& message : messages) {
            LintFinding finding;
            finding.offset = place.offset;
            finding.line = place.line;
            finding.column = place.column;
            finding.warning = true;
            // Skipped elements are not among the presets, so `i` can fall behind the place in the
            // file's array: if element 1 was skipped, preset 1 is element 2.
            finding.element = file.ArrayPosition(i);
            finding.message = "unusable here: " + message;
            findings.push_back(finding);
        }
    }
    return findings;
}

} // namespace Tool
} // namespace Quorin
