#pragma once

// Small preset trees shared by the preset tests.

#include <string>

#include "Conf/Presets/IPreset.h"
#include "Core/Interfaces/Property.h"
#include "host/FormatKeys.h"

namespace QuorinTest {

using Quorin::Conf::IFormatFile;
using Quorin::Conf::IPreset;
using Quorin::Core::Property;

/// A root with the three required children and an empty stream list.
inline Property PresetTree(const std::string& id = "preset_1", const std::string& name = "Preset One",
                           const std::string& container = "matroska") {
    Property root("root");
    Property& format = root.SetChild(IFormatFile::TAG_CONTAINER);
    format.SetChildT<std::string>(IFormatFile::TAG_CONTAINER, container);
    format.SetChild(IPreset::KEY_STREAMS);
    root.SetChildT<std::string>(IPreset::KEY_NAME, name);
    root.SetChildT<std::string>(IPreset::KEY_ID, id);
    return root;
}

/// A stream node of the given type.
inline Property Stream(const std::string& name, const std::string& type) {
    Property stream(name);
    stream.SetChildT<std::string>(IPreset::KEY_TYPE_ID, type);
    return stream;
}

} // namespace QuorinTest
