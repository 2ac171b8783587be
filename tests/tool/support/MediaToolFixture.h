#pragma once

// A tool test that compares presets with media files made on first use; it
// is skipped in a build without the probe or on a machine without ffmpeg.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/tool/support/MediaMaker.h"
#include "tests/tool/support/ToolFixture.h"

namespace QuorinTest {

class MediaToolFixture : public ToolFixture {
protected:
    void SetUp() override {
        if (!QUORIN_HAS_MEDIA_PROBE)
            GTEST_SKIP() << "this build of quorin-presets has no media probe";
        if (!CanMakeMedia())
            GTEST_SKIP() << "no ffmpeg command to make media files (scripts/setup.sh installs it)";
        ToolFixture::SetUp();
    }

    // The file of `kind`, made on first use.
    std::string File(Media kind, const std::string& name) {
        const std::string path = Path(name);
        if (!std::filesystem::exists(path)) {
            EXPECT_TRUE(MakeMedia(kind, path)) << name;
        }
        return path;
    }
};

} // namespace QuorinTest
