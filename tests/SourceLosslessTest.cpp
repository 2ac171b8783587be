/*
 * Checks how Conf::ExplainSourceLossless judges a source against a preset. A table gives the
 * streams of both sides and the expected fate of each source stream; helpers turn a row into a
 * real preset and a list of source streams, and one loop compares the whole answer. Streams pair
 * by type and order within the type, and one failing check must not stop the rest. A second test
 * confirms that reasons and exceptions come through unaltered from the check of a single stream.
 */
#include "Conf/Presets/SourceLosslessExplanation.h"

#include <gtest/gtest.h>

#include "Conf/Presets/Preset.h"
#include "PresetFixtures.h"

using namespace Quorin;
using Conf::IFormatCodec;
using Conf::IPreset;
using Conf::LosslessTest;
using Conf::SourceStreamFate;
using Core::Property;

namespace {

// A stream of a preset or of a source: its type and codec id. In a preset,
// the codec "!" is a node where the check reads text, so that the check raises;
// the type "-" leaves the preset stream without a type.
struct StreamShape {
    const char* type;
    // An empty codec becomes an empty text in a preset stream, but in a source stream the codec id
    // is left out altogether.
    const char* codec;
};

// What a case expects of one source stream.
struct Expected {
    SourceStreamFate fate;
    Conf::Index presetStream; // read unless NotTaken
    LosslessTest failed;      // read for Changed
};

struct Case {
    const char* name;
    const char* container;
    std::vector<StreamShape> preset;
    std::vector<StreamShape> source;
    std::vector<Expected> expected;
    // The indexes of preset streams that found no source stream to take. They do not count against
    // keepsEveryStream.
    std::vector<Conf::Index> withoutSource;
    // A stream that is not taken does not settle this. A second audio stream or a picture subtitle
    // left over makes it false, while one of type "data" or with an empty type leaves it true.
    bool keepsEveryStream;
};

const Expected kKept0{SourceStreamFate::Kept, 0, LosslessTest::None};
const Expected kKept1{SourceStreamFate::Kept, 1, LosslessTest::None};
const Expected kNotTaken{SourceStreamFate::NotTaken, 0, LosslessTest::None};

// Pairing is by position within a type and does not look for a better match. With preset audio
// flac, opus and source audio opus, opus, the first pair fails on the codec and the second is
// kept, although the first source stream would have suited the second preset stream.
const Case kCases[] = {
    {"each stream copied",
     "matroska",
     {{"video", "ffv1"}, {"audio", "flac"}},
     {{"video", "ffv1"}, {"audio", "flac"}},
     {kKept0, kKept1},
     {},
     true},
    {"streams pair by type, not by position",
     "matroska",
     {{"audio", "flac"}, {"video", "ffv1"}},
     {{"video", "ffv1"}, {"audio", "flac"}},
     {kKept1, kKept0},
     {},
     true},
    {"the second audio stream of the source is not taken",
     "matroska",
     {{"video", "ffv1"}, {"audio", "flac"}},
     {{"video", "ffv1"}, {"audio", "flac"}, {"audio", "flac"}},
     {kKept0, kKept1, kNotTaken},
     {},
     false},
    {"the n-th preset stream of a type takes the n-th source stream of it",
     "matroska",
     {{"audio", "flac"}, {"audio", "opus"}},
     {{"audio", "opus"}, {"audio", "opus"}},
     {{SourceStreamFate::Changed, 0, LosslessTest::CodecNotAccepted}, kKept1},
     {},
     false},
    {"a preset stream with no source changes nothing",
     "matroska",
     {{"video", "ffv1"}, {"audio", "flac"}, {"subtitlesText", ""}},
     {{"video", "ffv1"}, {"audio", "flac"}},
     {kKept0, kKept1},
     {2},
     true},
    {"a changed codec",
     "mp4",
     {{"video", "h264"}, {"audio", "aac"}},
     {{"video", "h264"}, {"audio", "mp3"}},
     {kKept0, {SourceStreamFate::Changed, 1, LosslessTest::CodecNotAccepted}},
     {},
     false},
    {"a stream of no preset type need not be kept",
     "matroska",
     {{"audio", "flac"}},
     {{"", "mjpeg"}, {"audio", "flac"}},
     {kNotTaken, kKept0},
     {},
     true},
    {"text and picture subtitles are two types",
     "matroska",
     {{"subtitlesText", ""}},
     {{"subtitlesVideo", ""}, {"subtitlesText", ""}},
     {kNotTaken, kKept0},
     {},
     false},
    {"a preset stream without a type takes nothing",
     "matroska",
     {{"-", ""}, {"audio", "flac"}},
     {{"audio", "flac"}},
     {kKept1},
     {0},
     true},
    {"a preset stream of another type takes nothing",
     "matroska",
     {{"data", ""}},
     {{"data", ""}},
     {kNotTaken},
     {0},
     true},
    {"a check that raises marks its stream and the others are checked",
     "matroska",
     {{"video", "!"}, {"audio", "flac"}},
     {{"video", "ffv1"}, {"audio", "flac"}},
     {{SourceStreamFate::CheckRaised, 0, LosslessTest::None}, kKept1},
     {},
     false},
    {"an image container changes every stream",
     "png",
     {{"video", "png"}},
     {{"video", "png"}},
     {{SourceStreamFate::Changed, 0, LosslessTest::ImageContainer}},
     {},
     false},
    {"an empty source", "matroska", {{"video", "ffv1"}}, {}, {}, {0}, true},
    {"a preset without streams leaves out every stream", "matroska", {}, {{"video", "ffv1"}}, {kNotTaken}, {}, false},
};

Property PresetStream(const StreamShape& shape, int n) {
    Property stream("s" + std::to_string(n));
    if (std::string(shape.type) != "-")
        stream.SetChildT<std::string>(IPreset::KEY_TYPE_ID, shape.type);
    // Types other than video, subtitles and the missing type included, put their codec node under
    // the audio key.
    const std::string& codecKey =
        std::string(shape.type) == "video" ? IPreset::KEY_FILTER_VIDEO_CODEC : IPreset::KEY_FILTER_AUDIO_CODEC;
    Property& codec = stream.SetChild(codecKey);
    // With a child below it the codec id is a node of type 6, which GetString refuses with
    // MethodIsNotApplicable. That is how a row makes the check raise.
    if (std::string(shape.codec) == "!")
        codec.SetChild(IFormatCodec::TAG_CODEC_ID).SetChild("not text");
    else
        codec.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, shape.codec);
    return stream;
}

boost::intrusive_ptr<IPreset> PresetOf(const Case& c) {
    // Streams are added in the order of the row, so an index in expected or withoutSource is also
    // the stream's position in the preset.
    const auto preset = Conf::Preset::Create(QuorinTest::PresetTree("p", "P", c.container));
    int n = 0;
    for (const StreamShape& shape : c.preset)
        preset->AddStream(PresetStream(shape, n++));
    return preset;
}

const Case& CaseNamed(const std::string& name) {
    for (const Case& c : kCases)
        if (c.name == name)
            return c;
    // A row that was renamed stops the test here with its name in the message, instead of letting
    // it run on different data.
    throw std::logic_error("no case " + name);
}

std::vector<Conf::SourceStream> SourceOf(const Case& c) {
    std::vector<Conf::SourceStream> source;
    for (const StreamShape& shape : c.source) {
        Conf::SourceStream stream;
        stream.type = shape.type;
        // The codec id sits directly in the description, not under a video or audio key as in a
        // preset stream.
        if (*shape.codec != '\0')
            stream.description.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, shape.codec);
        source.push_back(stream);
    }
    return source;
}

} // namespace

TEST(SourceLossless, EachSourceStreamKeptChangedOrNotTaken) {
    for (const Case& c : kCases) {
        const auto preset = PresetOf(c);
        const Conf::SourceLosslessExplanation answer = Conf::ExplainSourceLossless(*preset, SourceOf(c));
        // The loop below indexes the answer by the row's expectations, so a size that differs must
        // end the test before any access out of bounds.
        ASSERT_EQ(answer.sourceStreams.size(), c.expected.size()) << c.name;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const Conf::SourceStreamVerdict& verdict = answer.sourceStreams[i];
            const Expected& expected = c.expected[i];
            const std::string row = std::string(c.name) + ", source stream " + std::to_string(i);
            EXPECT_EQ(verdict.fate, expected.fate) << row;
            // For a stream that is not taken there is no preset stream to name; the 0 in kNotTaken
            // is a filler and is not compared.
            if (expected.fate != SourceStreamFate::NotTaken) {
                EXPECT_EQ(verdict.presetStream, expected.presetStream) << row;
            }
            // None is expected for kept, untaken and raised streams alike, so a failed test is
            // named only where a check ran to its end and said no.
            EXPECT_EQ(verdict.explanation.failedTest, expected.failed) << row;
            // lossless is false for an untaken stream and for a raised check as well, so it can be
            // read without looking at the fate first.
            EXPECT_EQ(verdict.explanation.lossless, expected.fate == SourceStreamFate::Kept) << row;
            EXPECT_EQ(verdict.error != nullptr, expected.fate == SourceStreamFate::CheckRaised) << row;
            kept += expected.fate == SourceStreamFate::Kept ? 1 : 0;
        }
        EXPECT_EQ(answer.KeptCount(), kept) << c.name;
        EXPECT_EQ(answer.presetStreamsWithoutSource, c.withoutSource) << c.name;
        EXPECT_EQ(answer.keepsEveryStream, c.keepsEveryStream) << c.name;
    }
}

// A changed stream carries what ExplainStreamLossless gives for the same pair,
// and a raised check the exception itself.
TEST(SourceLossless, ChangedAndRaisedStreamsCarryTheCheckOwnAnswer) {
    const Case& changed = CaseNamed("a changed codec");
    const auto preset = PresetOf(changed);
    const std::vector<Conf::SourceStream> source = SourceOf(changed);
    const Conf::SourceLosslessExplanation answer = Conf::ExplainSourceLossless(*preset, source);
    // Both indexes are 1 because the audio stream comes second in the preset and in the source,
    // which makes this the same pair that the full answer judged.
    const Conf::LosslessExplanation alone = Conf::ExplainStreamLossless(*preset, 1, source[1].description);
    EXPECT_EQ(answer.sourceStreams[1].explanation.reason, alone.reason);
    // aac is the preset's codec and mp3 the one in the source: what the source holds decides which
    // ids are accepted. Spelling the text out also rules out two empty reasons that happen to be
    // equal.
    EXPECT_EQ(alone.reason, "codec aac is not among the accepted ids mp3");

    const Case& raised = CaseNamed("a check that raises marks its stream and the others are checked");
    const Conf::SourceLosslessExplanation raisedAnswer =
        Conf::ExplainSourceLossless(*PresetOf(raised), SourceOf(raised));
    // Rethrowing a null exception_ptr is undefined behaviour, so the test must stop here if no
    // exception was stored.
    ASSERT_TRUE(raisedAnswer.sourceStreams[0].error);
    // The original type survives being stored, so a caller can still catch the Property error
    // itself.
    EXPECT_THROW(std::rethrow_exception(raisedAnswer.sourceStreams[0].error), Core::MethodIsNotApplicable);
}
