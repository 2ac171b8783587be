#pragma once

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/IPreset.h"
#include "host/IDataInput.h"
#include "host/IDataOutput.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// Reads and writes lists of presets.
class QUORIN_PRESETS_EXPORT IPresetSerializer : public virtual IRefCountable {
public:
    ~IPresetSerializer() override {}

    // The virtual operations stand in the order of their slots, on which
    // hosts built against this interface depend: add none, move none.

    /// Reads a whole list from `input` and appends its presets to `result`;
    /// elements that cannot become presets are logged and skipped.
    /// @throw Core::JsonException when the document as a whole is not a preset list.
    virtual void Load(boost::intrusive_ptr<Core::IDataInput> input,
                      std::vector<boost::intrusive_ptr<IPreset>>& result) = 0;
    /// The same as the form for constant presets, which it calls.
    virtual void Save(boost::intrusive_ptr<Core::IDataOutput> output,
                      const std::vector<boost::intrusive_ptr<IPreset>>& presets) = 0;
    /// Writes `presets` to `output` as one document, built whole before the first byte.
    /// @throw Core::MethodIsNotApplicable, before the first byte, for a preset
    /// that the loader would not read back: a double that is not finite, or
    /// objects nested deeper than the loader reads ("Preset is nested too deeply").
    virtual void Save(boost::intrusive_ptr<Core::IDataOutput> output,
                      const std::vector<boost::intrusive_ptr<const IPreset>>& presets) = 0;
};

} // namespace Conf
} // namespace Quorin
