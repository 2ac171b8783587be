#pragma once

// The interface of the media module, the shared object beside quorin-presets
// that holds everything the tool does with FFmpeg's libraries, so that they
// load only when a command needs them. A plain C interface: the module is
// opened with dlopen and hands over one table of functions, and neither side
// lets an exception or a C++ object cross to the other.
//
// A new query (has this FFmpeg an encoder, a muxer) is a new entry at the end
// of QuorinMediaModule, filled in the module's table; each addition or change
// raises QUORIN_MEDIA_MODULE_VERSION, and the tool takes only a module of its
// own version, as the two are built and installed together.

#include <stdint.h> // NOLINT(modernize-deprecated-headers): the interface is C

#ifdef __cplusplus
extern "C" {
#endif

#define QUORIN_MEDIA_MODULE_VERSION 2
/// The one symbol the module exports: a function that returns its table.
#define QUORIN_MEDIA_MODULE_ENTRY "quorin_media_module"

/// One stream of a media file. The strings last until the callback returns.
typedef struct QuorinMediaStream {
    int index;                    ///< its index in the file, from 0
    const char* type;             ///< the preset stream type it meets ("video"), "" for none
    const char* codec_id;         ///< the codec as FFmpeg names it ("h264")
    const char* const* other_ids; ///< other names of the codec (its tag, "avc1")
    unsigned int other_id_count;
    long long width; ///< video only; 0 when the container does not say
    long long height;
} QuorinMediaStream;

/// Where a probe reports to: the caller's callbacks, each given `caller`.
typedef struct QuorinMediaProbeReport {
    void* caller;
    /// Each stream, in the file's order.
    void (*stream)(void* caller, const QuorinMediaStream* stream);
    /// The file's size and the bytes read to name its streams, once at the end.
    void (*sizes)(void* caller, uint64_t size, uint64_t bytes_read);
    /// The one line that says why the file could not be read, with the path
    /// and FFmpeg's words in it as they are (a C string, as they are too):
    /// the tool escapes the line where it prints it, as every other.
    void (*error)(void* caller, const char* line);
} QuorinMediaProbeReport;

/// The module's table.
typedef struct QuorinMediaModule {
    uint32_t version; ///< QUORIN_MEDIA_MODULE_VERSION of the module
    /// Reads the streams of the media file at `path` (its own bytes only):
    /// 0 when it could, else non-zero after one call of `report->error`.
    int (*probe)(const char* path, const QuorinMediaProbeReport* report);
    /// 1 when FFmpeg has an encoder for `codec`, a codec name ("aac") or an
    /// encoder's name ("libfdk_aac"); else 0.
    int (*has_encoder)(const char* codec);
    /// 1 when FFmpeg has a muxer of exactly the name `muxer`; else 0.
    int (*has_muxer)(const char* muxer);
    /// Whether the muxer `muxer` can hold `codec` (named as for has_encoder),
    /// as avformat_query_codec answers: 1 yes, 0 no, -1 FFmpeg cannot tell
    /// (or knows the muxer or the codec not).
    int (*muxer_holds_codec)(const char* muxer, const char* codec);
} QuorinMediaModule;

typedef const QuorinMediaModule* (*QuorinMediaModuleEntry)(void); // NOLINT(modernize-redundant-void-arg): C

#ifdef __cplusplus
}
#endif
