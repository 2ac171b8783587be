/*
 * Builds an ffmpeg command line for a kind of media file and runs it through the shell. MakeMedia
 * puts the general options first, then the inputs and codecs that Arguments picks, then the output
 * path. Subtitles are the one input read from disk, so their text file is written beside the
 * target first.
 */
#include "tests/tool/support/MediaMaker.h"

#include <cstdlib>
#include <fstream>

namespace QuorinTest {

namespace {

// At 25 frames a second, 0.2 seconds make 5 frames. The text ends in "size=", so a frame size must
// follow directly.
const std::string kPicture = "-f lavfi -i testsrc=rate=25:duration=0.2:size=";
const std::string kTone = " -f lavfi -i sine=frequency=440:duration=0.2";
const std::string kH264 = " -c:v libx264 -preset ultrafast -pix_fmt yuv420p";

std::string Arguments(Media kind, const std::string& path) {
    switch (kind) {
    case Media::FfvFlacMkv:
        return kPicture + "320x240" + kTone + " -c:v ffv1 -c:a flac -f matroska";
    case Media::H264AacMp4:
        return kPicture + "640x360" + kTone + kH264 + " -c:a aac -f mp4";
    case Media::LargeH264Mp4:
        return kPicture + "1280x720" + kTone + kH264 + " -c:a aac -f mp4";
    case Media::PngImage:
        return kPicture + "320x240 -frames:v 1 -c:v png -f image2 -update 1";
    case Media::PcmWav:
        return kTone.substr(1) + " -c:a pcm_s16le -f wav";
    // Without -map, ffmpeg would pick a single audio stream; the three maps keep the picture and
    // both tones.
    case Media::TwoAudioMkv:
        return kPicture + "320x240" + kTone + " -f lavfi -i sine=frequency=880:duration=0.2" +
               " -map 0 -map 1 -map 2 -c:v ffv1 -c:a flac -f matroska";
    case Media::H264Ts:
        return kPicture + "640x360" + kH264 + " -f mpegts";
    case Media::SubtitledMkv:
        return kPicture + "320x240" + kTone + " -i '" + path + ".srt' -map 0 -map 1 -map 2" +
               " -c:v ffv1 -c:a flac -c:s subrip -f matroska";
    case Media::Flv:
        return kPicture + "320x240" + kTone + " -c:v flv1 -c:a adpcm_swf -f flv";
    case Media::MpegPs:
        return kPicture + "320x240" + kTone + " -c:v mpeg1video -c:a mp2 -f mpeg";
    case Media::Vob:
        return kPicture + "320x240" + kTone + " -c:v mpeg2video -c:a mp2 -f vob";
    // Media::FaststartMp4 comes here, as would a kind added to the enum without a case of its own.
    default:
        return kPicture + "640x360" + kTone + kH264 + " -c:a aac -movflags +faststart -f mp4";
    }
}

} // namespace

bool CanMakeMedia() { return std::string(QUORIN_FFMPEG_COMMAND) != ""; }

bool MakeMedia(Media kind, const std::string& path) {
    // The temporary stream is closed at the end of the statement, so the subtitles are on disk
    // before ffmpeg starts.
    if (kind == Media::SubtitledMkv)
        std::ofstream(path + ".srt") << "1\n00:00:00,000 --> 00:00:00,200\nHello\n";
    // With -y an existing file is replaced without a question. The path stands in single quotes
    // and so must hold none itself.
    const std::string command = std::string(QUORIN_FFMPEG_COMMAND) + " -nostdin -v error -y " + Arguments(kind, path) +
                                " '" + path + "' </dev/null";
    return std::system(command.c_str()) == 0;
}

} // namespace QuorinTest
