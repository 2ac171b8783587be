#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/IPreset.h"
#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Bench {

using PresetList = std::vector<boost::intrusive_ptr<Conf::IPreset>>;

/// Realistic preset lists from a fixed seed: an id, a name, a container with
/// 2 to 5 video, audio and subtitle streams with codec and filter settings,
/// and tags. Every value is derived from the engine's raw output (whose
/// sequence the standard fixes), never from a distribution, so that every
/// standard library makes the same lists.
class PresetListGenerator {
public:
    static const std::uint32_t SEED;

    explicit PresetListGenerator(std::uint32_t seed = SEED);

    /// The tree of the next preset, ready for Preset::Create.
    Core::Property MakePresetTree();
    /// The next `count` presets.
    PresetList MakePresets(std::size_t count);

    /// The first `count` presets of the fixed seed, made once per count.
    static const PresetList& Presets(std::size_t count);
    /// Their list text as the library saves it, made once per count.
    static const std::string& ListText(std::size_t count);
    /// The same document without white space, made once per count.
    static const std::string& CompactText(std::size_t count);
    /// `text`, a JSON document, without its white space.
    static std::string Compact(const std::string& text);

private:
    std::uint32_t Pick(std::uint32_t choices);
    bool Chance(std::uint32_t percent);
    template <std::size_t N>
    const char* PickFrom(const char* const (&texts)[N]) {
        return texts[Pick(N)];
    }

    Core::Property MakeStream(const std::string& type, unsigned int position);
    void AddVideoSettings(Core::Property& stream);
    void AddAudioSettings(Core::Property& stream);
    void AddSubtitleSettings(Core::Property& stream, bool text);
    void AddTags(Core::Property& tree);

    std::mt19937 m_engine;
    unsigned long m_made = 0;
};

} // namespace Bench
} // namespace Quorin
