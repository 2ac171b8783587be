// Several threads loading preset lists at once: the trees share names
// through one table while each thread builds its own, names too long to
// share come and go on all threads, and the trees are freed on another
// thread than the one that made them.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"

using namespace Quorin;
using Presets = std::vector<boost::intrusive_ptr<Conf::IPreset>>;

namespace {

constexpr int kThreads = 4;
constexpr int kPresets = 300;

// Keys shared by every thread, and keys of this thread's own; the long ones
// are too long for the shared table, so each node holds its own.
std::string OwnKey(int thread, int preset) {
    return "own" + std::to_string(thread) + "_" + std::to_string(preset % 40);
}

std::string LongKey(int thread, int preset) {
    return std::string(60, 'k') + std::to_string(thread) + "_" + std::to_string(preset);
}

std::string ListText(int thread) {
    std::string text = R"({"schemaVersion": 0, "presets": [)";
    for (int p = 0; p < kPresets; ++p) {
        text += p == 0 ? "" : ",";
        text += R"({"id": "t)" + std::to_string(thread) + "-" + std::to_string(p) +
                R"(", "name": "n", "container": {"type": "mp4", "index": )" + std::to_string(p) + R"(, ")" +
                OwnKey(thread, p) + R"(": "a value longer than fifteen bytes )" + std::to_string(p) + R"(", ")" +
                LongKey(thread, p) + R"(": true}})";
    }
    return text + "]}";
}

} // namespace

TEST(ConcurrentLoad, ThreadsLoadingAtOnceEachGetTheirOwnTrees) {
    std::vector<std::string> texts;
    for (int t = 0; t < kThreads; ++t)
        texts.push_back(ListText(t));
    std::vector<Presets> loaded(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Conf::PresetSerializerJson::Create()->Load(Core::DataInputString::Create(&texts[t]), loaded[t]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(loaded[t].size(), static_cast<std::size_t>(kPresets)) << t;
        for (int p = 0; p < kPresets; ++p) {
            const Conf::IPreset& preset = *loaded[t][p];
            EXPECT_EQ(preset.GetId(), "t" + std::to_string(t) + "-" + std::to_string(p));
            const Core::Property& container = preset.GetContainer();
            ASSERT_EQ(container.Count(), 4) << t << ' ' << p;
            EXPECT_EQ(container[0ul].GetName(), "type");
            EXPECT_EQ(container["index"].GetInt64(), p);
            EXPECT_EQ(container[2ul].GetName(), OwnKey(t, p));
            EXPECT_EQ(container[2ul].GetString(), "a value longer than fifteen bytes " + std::to_string(p));
            EXPECT_EQ(container[3ul].GetName(), LongKey(t, p));
        }
    }
    loaded.clear(); // on this thread, which made none of them
}
