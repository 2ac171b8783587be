// Completion as the commands' declarations drive it: what an option or an
// operand offers comes from the kind of value it declares, not its name.
#include "tools/cli/Completion.h"

#include <gtest/gtest.h>

#include "tools/commands/CommandTable.h"

using Quorin::Tool::Complete;
using Quorin::Tool::ValueKind;
using Quorin::Tool::ValueKinds;

namespace {

const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";

} // namespace

// A command of no name completion has heard of, its options of names no
// command has: each offers what its kind names.
TEST(Completion, AnOptionOffersWhatItsDeclaredKindNames) {
    CLI::App app;
    CLI::App* command = app.add_subcommand("probe", "A command that only this test has");
    ValueKinds kinds;
    std::string file;
    std::vector<std::string> values;
    kinds.Declare(command->add_option("FILE", file), {ValueKind::File});
    kinds.Declare(command->add_option("--label", values), {ValueKind::Tag});
    kinds.Declare(command->add_option("--pick", values), {ValueKind::Id});
    kinds.Declare(command->add_option("--say", values), {ValueKind::Text});
    kinds.Declare(command->add_option("--then", values), {ValueKind::Command});
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {{"probe", kSample, "--label", "a"}, {"archive", "audio"}},
        {{"probe", kSample, "--label=a"}, {"--label=archive", "--label=audio"}},
        {{"probe", kSample, "--pick", "audio_f"}, {"audio_flac"}},
        {{"probe", kSample, "--say", "a"}, {}},
        {{"probe", kSample, "--then", "p"}, {"probe"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Complete(app, kinds, c.words), c.offered) << c.words.back();
}

// diff's one list of words declares a kind for each place: a file, then a
// file or an id, then an id, and nothing past the three it takes.
TEST(Completion, EachPlaceOfOneOperandListOffersItsOwnKind) {
    CLI::App app;
    Quorin::Tool::Registration registration;
    Quorin::Tool::AddCommands(app, registration);
    const std::string examples = QUORIN_EXAMPLES_DIR "/";
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {{"diff", examples + "pre"}, {examples + "presets.json"}},
        {{"diff", kSample, examples + "pre"}, {examples + "presets.json"}},
        {{"diff", kSample, "audio_f"}, {"audio_flac"}},
        {{"diff", kSample, "audio_flac", "audio_f"}, {"audio_flac"}},
        {{"diff", kSample, "audio_flac", "audio_mp3_320", ""}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Complete(app, registration.kinds, c.words), c.offered) << c.words.size() << " " << c.words.back();
}
