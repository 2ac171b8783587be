#pragma once

// Small media files for the tests, made by the ffmpeg command from generated
// sources: a few frames of a test pattern, a fraction of a second of a tone.

#include <string>

namespace QuorinTest {

/// The kinds of file the tests compare presets with.
enum class Media {
    FfvFlacMkv,   ///< ffv1 320x240 and flac, matroska
    H264AacMp4,   ///< h264 640x360 and aac, mp4
    LargeH264Mp4, ///< h264 1280x720 and aac, mp4
    PngImage,     ///< one png picture of 320x240
    PcmWav,       ///< pcm_s16le, wav
    TwoAudioMkv,  ///< ffv1 and two flac streams, matroska
    H264Ts,       ///< h264 640x360 in mpegts, whose header names no frame size
    FaststartMp4, ///< as H264AacMp4, the index before the frames
    SubtitledMkv, ///< ffv1, flac and subrip text subtitles, matroska
    Flv,          ///< flv1 320x240 and adpcm_swf, FLV, whose header declares no streams
    MpegPs,       ///< mpeg1video 320x240 and mp2, an MPEG program stream, alike
    Vob,          ///< mpeg2video 320x240 and mp2, VOB, alike
};

/// True when the tests can make media files.
bool CanMakeMedia();

/// Makes a file of `kind` at `path`; false when ffmpeg failed.
bool MakeMedia(Media kind, const std::string& path);

} // namespace QuorinTest
