/*
 * Flattens a property tree into indented lines by mutual recursion: AppendChildren names and
 * labels each child, and AppendNode writes its line and descends if it has children. The path
 * passed down serves only to recognise the stream list.
 */
#include "tools/output/PresetTreeLines.h"

#include <string>

#include "Conf/Presets/IPreset.h"
#include "host/FormatKeys.h"
#include "tools/output/PropertyText.h"

namespace Quorin {
namespace Tool {

namespace {

// Built on first use, so it does not depend on the order in which constants of other source files
// are initialised.
const std::string& StreamListPath() {
    static const std::string path = Conf::IFormatFile::TAG_CONTAINER + "/" + Conf::IPreset::KEY_STREAMS;
    return path;
}

using Lines = std::vector<std::string>;

void AppendChildren(const Core::Property& node, const std::string& path, int depth, Lines& out);

void AppendNode(const Core::Property& node, const std::string& label, const std::string& path, int depth, Lines& out) {
    out.push_back(std::string(2 * static_cast<std::size_t>(depth), ' ') + label + ':');
    if (node.Count() == 0) {
        // A node without children ends its own line with its value, "{}" if it has none.
        out.back() += ' ' + ValueText(node);
        return;
    }
    AppendChildren(node, path, depth + 1, out);
}

void AppendChildren(const Core::Property& node, const std::string& path, int depth, Lines& out) {
    // The full path is compared, so a node of the same name elsewhere gets no stream labels.
    const bool streams = path == StreamListPath();
    unsigned int index = 0;
    for (const Core::Property& child : node) {
        const std::string childPath = path.empty() ? child.GetName() : path + "/" + child.GetName();
        // The index counts all children of the list together, whatever their names: a video and
        // two audio streams become 0, 1 and 2. The path uses the bare name, without this label.
        const std::string label =
            streams ? child.GetName() + " (stream " + std::to_string(index++) + ")" : child.GetName();
        AppendNode(child, label, childPath, depth, out);
    }
}

} // namespace

std::vector<std::string> PresetTreeLines(const Core::Property& tree) {
    Lines lines;
    AppendChildren(tree, "", 0, lines);
    return lines;
}

} // namespace Tool
} // namespace Quorin
