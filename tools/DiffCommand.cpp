#include "tools/DiffCommand.h"

#include <iostream>
#include <memory>
#include <unordered_map>

#include "tools/PresetFacts.h"
#include "tools/PresetFile.h"
#include "tools/TreeDiff.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

void PrintDifferences(const std::vector<Difference>& differences, const std::string& indent) {
    for (const Difference& difference : differences)
        std::cout << indent << difference.path << ": " << difference.before << " -> " << difference.after << '\n';
}

// The settings that differ, then the tag lists when they differ.
std::vector<Difference> PresetDifferences(const IPreset& a, const IPreset& b) {
    std::vector<Difference> differences = DiffTrees(TreeWithoutTags(a), TreeWithoutTags(b));
    const std::list<std::string> tagsA = TagsOf(a);
    const std::list<std::string> tagsB = TagsOf(b);
    if (tagsA != tagsB)
        differences.push_back({"tags", tagsA.empty() ? "(none)" : Join(tagsA, ", "),
                               tagsB.empty() ? "(none)" : Join(tagsB, ", ")});
    return differences;
}

std::string Label(const IPreset& preset) { return IdOf(preset) + " (\"" + NameOf(preset) + "\")"; }

// A file with the position of the first preset of each of its ids; of
// several presets with one id, the first stands for them.
class IndexedFile {
public:
    explicit IndexedFile(const std::string& path) : m_file(PresetFile::Load(path)), m_ids(m_file.IdIndex()) {}

    const Presets& GetPresets() const { return m_file.GetPresets(); }
    /// The first preset with `id`, or null.
    const IPreset* Find(const std::string& id) const {
        const auto found = m_ids.find(id);
        return found == m_ids.end() ? nullptr : GetPresets()[found->second].get();
    }
    bool IsFirstOfItsId(std::size_t index) const { return m_ids.at(IdOf(*GetPresets()[index])) == index; }

private:
    PresetFile m_file;
    std::unordered_map<std::string, std::size_t> m_ids;
};

// Ids of `from` that `to` lacks, each printed after `heading`.
bool PrintMissing(const IndexedFile& from, const IndexedFile& to, const std::string& heading) {
    bool any = false;
    for (const auto& preset : from.GetPresets())
        if (to.Find(IdOf(*preset)) == nullptr) {
            std::cout << heading << Label(*preset) << '\n';
            any = true;
        }
    return any;
}

bool PrintChanged(const IndexedFile& a, const IndexedFile& b) {
    bool any = false;
    for (std::size_t i = 0; i < a.GetPresets().size(); ++i) {
        const IPreset& preset = *a.GetPresets()[i];
        const IPreset* other = b.Find(IdOf(preset));
        if (other == nullptr || !a.IsFirstOfItsId(i))
            continue;
        const auto differences = PresetDifferences(preset, *other);
        if (differences.empty())
            continue;
        std::cout << "changed: " << Label(preset) << '\n';
        PrintDifferences(differences, "    ");
        any = true;
    }
    return any;
}

// The ids that both files hold, in the order of `a`.
std::vector<std::string> CommonIds(const IndexedFile& a, const IndexedFile& b) {
    std::vector<std::string> ids;
    for (const auto& preset : a.GetPresets())
        if (b.Find(IdOf(*preset)) != nullptr)
            ids.push_back(IdOf(*preset));
    return ids;
}

bool PrintOrder(const IndexedFile& a, const IndexedFile& b) {
    if (CommonIds(a, b) == CommonIds(b, a))
        return false;
    std::cout << "the presets that both files hold stand in another order\n";
    return true;
}

int DiffFiles(const std::string& pathA, const std::string& pathB) {
    const IndexedFile a(pathA);
    const IndexedFile b(pathB);
    bool differ = PrintMissing(b, a, "added: ");
    differ = PrintMissing(a, b, "removed: ") || differ;
    differ = PrintChanged(a, b) || differ;
    differ = PrintOrder(a, b) || differ;
    if (!differ)
        std::cout << "no difference\n";
    return differ ? 1 : 0;
}

int DiffPresets(const std::string& path, const std::string& idA, const std::string& idB) {
    const PresetFile file = PresetFile::Load(path);
    const auto& a = file.GetPresets()[file.Find(idA)];
    const auto& b = file.GetPresets()[file.Find(idB)];
    const auto differences = PresetDifferences(*a, *b);
    PrintDifferences(differences, "");
    if (differences.empty())
        std::cout << "no difference\n";
    return differences.empty() ? 0 : 1;
}

int RunDiff(const std::vector<std::string>& arguments) {
    if (arguments.size() == 2)
        return DiffFiles(arguments[0], arguments[1]);
    return DiffPresets(arguments[0], arguments[1], arguments[2]);
}

} // namespace

void AddDiffCommand(CLI::App& app, Action& action) {
    auto arguments = std::make_shared<std::vector<std::string>>();
    CLI::App* diff = app.add_subcommand("diff", "Compare two files (A B), or two presets of one file (FILE ID1 ID2)");
    diff->add_option("ARGUMENTS", *arguments, "A B, or FILE ID1 ID2")->required()->expected(2, 3);
    diff->footer("Prints one line per setting that differs, with both values. Exit status 0 when there\n"
                 "is no difference, 1 when there is one, 2 when a file cannot be read or is refused.\n"
                 "Examples:\n  quorin-presets diff old.json new.json\n"
                 "  quorin-presets diff examples/presets.json web_h264_720p web_h264_1080p");
    diff->callback([arguments, &action] { action = [arguments] { return RunDiff(*arguments); }; });
}

} // namespace Tool
} // namespace Quorin
