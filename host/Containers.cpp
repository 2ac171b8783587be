/*
 * Answers questions about containers from one constant table, which both public functions search
 * by name. A name not in the table is no error: it has an empty extension and is not an image.
 */
#include "host/Containers.h"

#include <algorithm>
#include <iterator>

namespace Quorin {
namespace Conf {

namespace {

struct ContainerInfo {
    const char* name;
    const char* extension;
    bool image;
};

const ContainerInfo kContainers[] = {
    {"matroska", "mkv", false}, {"mp4", "mp4", false},   {"mov", "mov", false},  {"webm", "webm", false},
    {"avi", "avi", false},      {"mpegts", "ts", false}, {"ogg", "ogg", false},  {"mp3", "mp3", false},
    {"flac", "flac", false},    {"wav", "wav", false},   {"png", "png", true},   {"jpeg", "jpg", true},
    {"bmp", "bmp", true},       {"gif", "gif", true},    {"tiff", "tiff", true}, {"webp", "webp", true},
};

// Compares exactly, so "PNG" is not found. The result points into the constant table and stays
// valid; it is null for an unknown name, which callers must test.
const ContainerInfo* FindContainer(const std::string& name) {
    const auto found = std::find_if(std::begin(kContainers), std::end(kContainers),
                                    [&](const ContainerInfo& info) { return name == info.name; });
    return found == std::end(kContainers) ? nullptr : found;
}

} // namespace

std::string GetDefaultFileExtensionForContainer(const std::string& container) {
    const ContainerInfo* info = FindContainer(container);
    return info ? info->extension : "";
}

bool IsImageContainer(const std::string& container) {
    const ContainerInfo* info = FindContainer(container);
    // The null test must come first, since an unknown container has no entry to read.
    return info && info->image;
}

} // namespace Conf
} // namespace Quorin
