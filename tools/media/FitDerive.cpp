/*
 * Adds to a preset list a preset that copies the streams of one media file, but only once the
 * finished copy has passed the fit check. The media file is probed first; then the list is opened,
 * the base preset found and the copy built beside the list, where its id and its fit are judged.
 * Only after both checks is the document changed and saved. Bad input and a taken id leave by
 * ToolError, a failed fit by the return value 1.
 */
#include "tools/media/FitDerive.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "Conf/Presets/CopyingPreset.h"
#include "Conf/Presets/PresetListDocument.h"
#include "tools/cli/ToolError.h"
#include "tools/media/FfmpegNames.h"
#include "tools/media/MediaProbe.h"
#include "tools/media/PresetFit.h"
#include "tools/output/LibraryText.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Document = Conf::PresetListDocument;

// The containers a preset may be moved to, by kind, in the order they are offered.
const char* const kVideoContainers[] = {"matroska", "mov", "mp4", "webm", "mpegts", "avi"};
const char* const kAudioContainers[] = {"matroska", "flac", "wav", "ogg", "mp3", "mp4", "mov"};

bool IsVideoContainer(const std::string& container) {
    return std::find(std::begin(kVideoContainers), std::end(kVideoContainers), container) != std::end(kVideoContainers);
}

// A container of the kind of `container` that FFmpeg says holds every codec of `media`, or "".
std::string ContainerThatHolds(const std::string& container, const MediaFile& media) {
    // matroska, mov and mp4 stand in both lists and count as video here; a name outside the video
    // list, "png" included, is tried against the audio list.
    const bool video = IsVideoContainer(container);
    const auto* first = video ? std::begin(kVideoContainers) : std::begin(kAudioContainers);
    const auto* last = video ? std::end(kVideoContainers) : std::end(kAudioContainers);
    for (const auto* candidate = first; candidate != last; ++candidate) {
        // Streams with an empty type are passed over. CannotTell counts as not held, so a
        // container is offered only on a definite Yes for each remaining stream.
        const bool holdsAll = std::all_of(media.streams.begin(), media.streams.end(), [&](const MediaStream& stream) {
            return stream.type.empty() || MuxerHoldsCodec(MuxerOf(*candidate), stream.codecId) == ContainerAnswer::Yes;
        });
        // The preset's own container is never offered back. For "mp4", matroska is asked first
        // and, if it holds everything, mov is not asked at all.
        if (holdsAll && container != *candidate)
            return *candidate;
    }
    return "";
}

// Throws instead of returning a sentinel, so the caller can use the index without a check.
std::size_t IndexOf(const Document& document, const std::string& id) {
    const auto& presets = document.Presets();
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (IdOf(*presets[i]) == id)
            return i;
    throw ToolError(document.Path() + ": no preset has the id " + id);
}

Document OpenList(const std::string& path) {
    Document document = Document::Open(path, Document::Locking::Exclusive);
    if (document.Report().refused)
        throw ToolError(path + ": " + RefusalText(document.Report()));
    // A save gives the path a new file: its other names would keep the old one.
    if (document.Links() > 1)
        throw ToolError(path + " has " + std::to_string(document.Links()) +
                        " names (hard links); writing it would part this name from the others: derive into a copy");
    return document;
}

// The copy starts without relying on the base's name or tags: both are set here, before the caller
// reads the id. With no name requested, a base "Archive" and the file "/tmp/a.mkv" give "Archive
// (copies a.mkv)".
boost::intrusive_ptr<Conf::IPreset> Derive(const Conf::IPreset& base, const DeriveRequest& request,
                                           const MediaFile& media) {
    const auto derived = Conf::DeriveCopyingPreset(base, SourceStreamsOf(media));
    const std::string mediaName = std::filesystem::path(media.path).filename().string();
    derived->SetName(request.name.empty() ? NameOf(base) + " (copies " + mediaName + ")" : request.name);
    for (const std::string& tag : TagsOf(base))
        derived->AddTag(tag);
    return derived;
}

// Why the copy would still not keep the file, with a container that would where one would.
std::string Refusal(const PresetFit& fit, const std::string& id, const MediaFile& media) {
    std::string text = "a copy of " + id + " would not keep " + fit.firstReason;
    // Another container is suggested only when FFmpeg answered a clear No for some stream; for any
    // other reason the text ends with the reason itself.
    const auto unheld = std::find_if(fit.streams.begin(), fit.streams.end(),
                                     [](const StreamFit& stream) { return stream.holds == ContainerAnswer::No; });
    if (unheld == fit.streams.end())
        return text;
    const std::string other = ContainerThatHolds(fit.container, media);
    return text + (other.empty()
                       ? "; no container of its kind holds every stream of " + media.path
                       : "; \"" + other + "\" holds every stream of " + media.path + ": derive from a preset in it");
}

} // namespace

int DeriveFittingPreset(const DeriveRequest& request) {
    const MediaFile media = ProbeMediaFile(request.media);
    Document document = OpenList(request.file);
    const std::size_t index = IndexOf(document, request.id);
    const auto derived = Derive(*document.Presets()[index], request, media);
    const std::string id = IdOf(*derived);
    // The base is compared too, so a requested name that gives the base's own id is refused.
    for (const auto& preset : document.Presets())
        if (IdOf(*preset) == id)
            throw ToolError(request.file + ": the name \"" + NameOf(*derived) + "\" gives the id " + id +
                            ", which another preset of the file has; nothing was changed");
    const PresetFit fit = FitOf(*derived, media);
    if (!fit.fits) {
        PrintError(Refusal(fit, request.id, media) + "; nothing was changed");
        return 1;
    }
    // The index is still valid because nothing has touched the list since the lookup. Both calls
    // must stay below the checks, whose messages promise that nothing was changed.
    document.InsertAfter(index, *derived);
    document.Save();
    PrintLine("derived " + id + " (\"" + NameOf(*derived) + "\") from " + request.id +
              ", which keeps every stream of " + media.path);
    return 0;
}

} // namespace Tool
} // namespace Quorin
