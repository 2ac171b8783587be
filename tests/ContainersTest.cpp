/*
 * Checks, from one table, the default extension and the image flag of each container name; an
 * unknown, empty or wrongly cased name such as "PNG" gives an empty extension and is no image.
 */
#include "host/Containers.h"

#include <gtest/gtest.h>

using Quorin::Conf::GetDefaultFileExtensionForContainer;
using Quorin::Conf::IsImageContainer;

TEST(Containers, ExtensionsAndImageKinds) {
    struct Case {
        const char* container;
        const char* extension;
        bool image;
    };
    const Case cases[] = {
        {"matroska", "mkv", false}, {"mp4", "mp4", false},  {"mpegts", "ts", false},
        {"wav", "wav", false},      {"png", "png", true},   {"jpeg", "jpg", true},
        {"webp", "webp", true},     {"unknown", "", false}, {"", "", false},
        {"PNG", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDefaultFileExtensionForContainer(c.container), c.extension) << c.container;
        EXPECT_EQ(IsImageContainer(c.container), c.image) << c.container;
    }
}
