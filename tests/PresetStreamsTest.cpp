/*
 * Checks how a preset holds its streams: adding, replacing, removing, counting and finding them by
 * position or by type string. The tests build a preset from a fixture tree, append stream nodes,
 * then read the result back as names, types and counts. A position is a stream's place in the
 * list, so a removal shifts the later ones down. The last test also carries presets through a JSON
 * save and load to see that like-named streams are not mixed.
 */
#include "Conf/Presets/Preset.h"

#include <set>

#include <gtest/gtest.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"

#include "PresetFixtures.h"
#include "TestSupport.h"

using namespace Quorin;
using Conf::IPreset;
using Conf::Preset;
using Core::Property;
using QuorinTest::PresetTree;
using QuorinTest::Stream;

namespace {

// The fixture tree brings no streams of its own, so the first item of the list gets position 0 and
// the tests can use list order as index order.
boost::intrusive_ptr<IPreset> PresetWithStreams(std::initializer_list<Property> streams) {
    const auto preset = Preset::Create(PresetTree());
    for (const Property& stream : streams)
        preset->AddStream(stream);
    return preset;
}

std::vector<std::string> StreamNames(const IPreset& preset) {
    std::vector<std::string> names;
    for (Conf::Index i = 0; i < preset.GetStreamCount(); ++i)
        names.push_back(preset.GetStream(i).GetName());
    return names;
}

} // namespace

TEST(PresetStreams, FormatAndContainerAreTheSameNode) {
    const auto preset = Preset::Create(PresetTree("id", "name", "mpegts"));
    EXPECT_EQ(&preset->GetFormat(), &preset->GetContainer());
    EXPECT_EQ(preset->GetOutputFileExtension(), "ts");
    EXPECT_EQ(Preset::Create(PresetTree("id", "name", "nothing known"))->GetOutputFileExtension(), "");
}

TEST(PresetStreams, EditingKeepsPositionsInOrder) {
    const auto preset = PresetWithStreams({Stream("A", "video"), Stream("B", "audio"), Stream("C", "audio")});
    preset->RemoveStream(0);
    EXPECT_EQ(StreamNames(*preset), (std::vector<std::string>{"B", "C"}));
    preset->AddStream(Stream("D", "video"));
    EXPECT_EQ(StreamNames(*preset), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(preset->GetStreamCount(), 3u);
    // Position 1 holds C by now. Its type becomes that of X, but the name X is dropped, so the
    // names read the same before and after.
    preset->SetStream(1, Stream("X", "subtitlesText"));
    EXPECT_EQ(StreamNames(*preset), (std::vector<std::string>{"B", "C", "D"})) << "the node keeps its place";
    EXPECT_EQ(preset->GetStreamType(1), "subtitlesText");
    EXPECT_EQ(preset->GetStreamCount(), 3u);
}

TEST(PresetStreams, AddStreamStoresACopy) {
    Property stream = Stream("A", "video");
    const auto preset = PresetWithStreams({stream});
    stream.SetChildT<std::string>(IPreset::KEY_TYPE_ID, "audio");
    EXPECT_EQ(preset->GetStreamType(0), "video");
}

TEST(PresetStreams, AddStreamGivesCopiesOfOneNodeDistinctNames) {
    const Property templateStream = Stream("stream", "audio");
    const auto preset = PresetWithStreams({templateStream, templateStream, templateStream});
    const auto names = StreamNames(*preset);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "stream");
    // Only the first name is fixed. For the other two it is enough that a set of the names still
    // has three members, so no two are equal.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
    EXPECT_EQ(preset->GetStreamCount("audio"), 3u);
}

TEST(PresetStreams, RemoveAllStreamsKeepsTheRestOfTheContainer) {
    const auto preset = PresetWithStreams({Stream("A", "video"), Stream("B", "audio")});
    preset->RemoveAllStreams();
    EXPECT_EQ(preset->GetStreamCount(), 0u);
    EXPECT_TRUE(preset->GetContainer().ChildExists(IPreset::KEY_STREAMS));
    EXPECT_EQ(preset->GetContainer()[Conf::IFormatFile::TAG_CONTAINER].GetString(), "matroska");
}

TEST(PresetStreams, SetContainerReplacesTheStreamsWithIt) {
    const auto preset = PresetWithStreams({Stream("A", "video")});
    // The node's own name plays no part: the preset files it under TAG_CONTAINER whatever it was
    // called, as the ChildExists check below confirms.
    Property container("anything");
    container.SetChildT<std::string>(Conf::IFormatFile::TAG_CONTAINER, "webm");
    preset->SetContainer(container);
    EXPECT_EQ(preset->GetStreamCount(), 0u);
    EXPECT_EQ(preset->GetOutputFileExtension(), "webm");
    EXPECT_TRUE(preset->GetPropertyTree().ChildExists(Conf::IFormatFile::TAG_CONTAINER));

    preset->SetFormat(PresetTree("i", "n", "mov")[Conf::IFormatFile::TAG_CONTAINER]);
    EXPECT_EQ(preset->GetOutputFileExtension(), "mov");
}

TEST(PresetStreams, CountingAndListingByExactType) {
    const auto preset = PresetWithStreams({Stream("A", "video"), Stream("B", "audio"), Stream("C", "video")});
    // Starts with stale entries to show that GetStreamIdsByType replaces the contents: {9, 9} must
    // become {0, 2}, not {9, 9, 0, 2}.
    std::vector<unsigned int> ids = {9, 9};
    EXPECT_EQ(preset->GetStreamCount("video"), 2u);
    preset->GetStreamIdsByType("video", ids);
    EXPECT_EQ(ids, (std::vector<unsigned int>{0, 2}));
    for (const char* other : {"subtitlesVideo", "subtitlesText", "Video", "video ", ""}) {
        EXPECT_EQ(preset->GetStreamCount(other), 0u) << other;
        ids = {9};
        preset->GetStreamIdsByType(other, ids);
        EXPECT_TRUE(ids.empty()) << other;
    }
}

TEST(PresetStreams, MediaTypesAndTheRaiseForAnUnknownType) {
    const auto preset = PresetWithStreams(
        {Stream("v", "video"), Stream("a", "audio"), Stream("sv", "subtitlesVideo"), Stream("st", "subtitlesText")});
    EXPECT_EQ(preset->GetStreamMediaType(0), MEDIA_TYPE_VIDEO);
    EXPECT_EQ(preset->GetStreamMediaType(1), MEDIA_TYPE_AUDIO);
    EXPECT_EQ(preset->GetStreamMediaType(2), MEDIA_TYPE_SUBTITLES_VIDEO);
    EXPECT_EQ(preset->GetStreamMediaType(3), MEDIA_TYPE_SUBTITLES_TEXT);
    // Four streams exist already and the fillers take positions 4 to 6, which puts the odd one at
    // 7, the number expected in the message.
    for (int i = 4; i < 7; ++i)
        preset->AddStream(Stream("filler" + std::to_string(i), "audio"));
    preset->AddStream(Stream("odd", "Audio"));
    EXPECT_RAISES_RECORD(preset->GetStreamMediaType(7), Conf::PresetBadStructure, DescriptionInfo,
                         "Mediatype of stream 7 is undefined");
}

TEST(PresetStreams, UncheckedLookupsRaiseInsteadOfMisbehaving) {
    const auto preset = PresetWithStreams({Stream("A", "video")});
    EXPECT_THROW(preset->GetStream(1), Core::MethodIsNotApplicable);
    EXPECT_THROW(preset->SetStream(5, Stream("B", "audio")), Core::MethodIsNotApplicable);
    EXPECT_THROW(preset->RemoveStream(1), Core::MethodIsNotApplicable);
    EXPECT_THROW(preset->GetStreamMediaType(3), Core::MethodIsNotApplicable);
    EXPECT_EQ(preset->GetStreamCount(), 1u);

    // Here the position is valid but the node has no type. GetStreamType reports that as an empty
    // string, while GetStreamMediaType raises PresetBadStructure, a different exception from the
    // one for a bad position.
    preset->AddStream(Property("untyped"));
    EXPECT_EQ(preset->GetStreamType(1), "");
    EXPECT_THROW(preset->GetStreamMediaType(1), Conf::PresetBadStructure);
}

TEST(PresetStreams, AnEmptyTreePresetTakesStreams) {
    // The container starts out empty, without a streams node, so counting has to treat its absence
    // as zero and the first AddStream has to supply it.
    const auto preset = Preset::Create(Property());
    EXPECT_EQ(preset->GetStreamCount(), 0u);
    EXPECT_EQ(preset->GetStreamCount("video"), 0u);
    EXPECT_THROW(preset->GetStream(0), Core::MethodIsNotApplicable);
    preset->AddStream(Stream("A", "video"));
    EXPECT_EQ(preset->GetStreamCount(), 1u);
    EXPECT_EQ(preset->GetOutputFileExtension(), "");
}

TEST(PresetStreams, ReferencesFollowChangesAndSurviveAdds) {
    const auto preset = PresetWithStreams({Stream("A", "video")});
    // The reference is taken before twenty more streams arrive, so a growing list must not
    // relocate its nodes. SetStream must also rewrite the existing node in place, or the last
    // check would not see the new type through this reference.
    const Property& first = preset->GetStream(0);
    for (int i = 0; i < 20; ++i)
        preset->AddStream(Stream("more" + std::to_string(i), "audio"));
    preset->SetStream(0, Stream("ignored", "audio"));
    EXPECT_EQ(first[IPreset::KEY_TYPE_ID].GetString(), "audio");
}

TEST(PresetStreams, SameNamedStreamsFromAHostStayApartThroughASaveAndLoad) {
    Property container = PresetTree()[Conf::IFormatFile::TAG_CONTAINER];
    Property& streams = container[IPreset::KEY_STREAMS];
    Property video = Stream("v", "video");
    video.SetChildT<long long>("width", 1920);
    // Add puts the nodes in directly, without the renaming that AddStream does, so the container
    // really holds two children named v.
    streams.Add(video);
    streams.Add(Stream("v", "audio"));

    Property tree = PresetTree();
    tree.SetChild(Conf::IFormatFile::TAG_CONTAINER, container);
    const auto created = Preset::Create(tree);
    // One preset gets the container through Create, the other through SetContainer; both routes
    // have to make the names distinct.
    const auto edited = Preset::Create(PresetTree());
    edited->SetContainer(container);
    for (const auto& preset : {created, edited}) {
        EXPECT_EQ(StreamNames(*preset), (std::vector<std::string>{"v", "1"}));
        const auto serializer = Conf::PresetSerializerJson::Create();
        const auto output = Core::DataOutputString::Create();
        serializer->Save(output, std::vector<boost::intrusive_ptr<IPreset>>{preset});
        std::vector<boost::intrusive_ptr<IPreset>> loaded;
        serializer->Load(Core::DataInputString::Create(&output->GetText()), loaded);
        ASSERT_EQ(loaded.size(), 1u);
        ASSERT_EQ(loaded[0]->GetStreamCount(), 2u);
        EXPECT_EQ(loaded[0]->GetStreamType(0), "video");
        EXPECT_EQ(loaded[0]->GetStream(0)["width"].GetInt64(), 1920);
        EXPECT_EQ(loaded[0]->GetStreamType(1), "audio");
        // Width was set on the video stream alone, so finding it here would mean the two nodes
        // were mixed on the way.
        EXPECT_FALSE(loaded[0]->GetStream(1).ChildExists("width"));
    }
}
