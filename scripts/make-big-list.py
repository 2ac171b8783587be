#!/usr/bin/env python3
"""Writes a preset list of many presets, to try quorin-presets on a big file.

    python3 scripts/make-big-list.py 100000 > big.json
    python3 scripts/make-big-list.py 100000 -o big.json --seed 7

Each preset has an id, a name, a container with two to four video, audio and
subtitle streams with codec and filter settings, and a few tags; a fifth of
them carry a base id. The same count and seed give the same file, written in
the library's layout (quorin-presets format --check passes on it).
"""

import argparse
import json
import random
import sys

CONTAINERS = [("matroska", "MKV"), ("mp4", "MP4"), ("mov", "QuickTime"), ("webm", "WebM"),
              ("mpegts", "TS"), ("avi", "AVI"), ("ogg", "Ogg")]
VIDEO_CODECS = ["h264", "hevc", "vp9", "av1", "ffv1", "prores"]
AUDIO_CODECS = ["aac", "opus", "mp3", "flac", "ac3", "pcm_s16le"]
SUBTITLE_CODECS = ["srt", "ass", "webvtt"]
SIZES = [(3840, 2160, "2160p"), (1920, 1080, "1080p"), (1280, 720, "720p"), (854, 480, "480p")]
FRAME_RATES = ["30000/1001", "25/1", "24000/1001", "60/1", "0/1"]
LAYOUTS = ["stereo", "mono", "5.1", "unknown"]
TAGS = ["video", "audio", "hd", "4k", "web", "archive", "mobile", "streaming", "device", "favourite"]


def video_stream(rng, size):
    codec = {"codecId": rng.choice(VIDEO_CODECS), "bitrateMode": rng.choice(["auto", "vbr", "cbr"]),
             "multipass": rng.choice(["onePass", "twoPass"]), "crf": rng.randrange(16, 36)}
    stream = {"type": "video", "videoCodec": codec, "filterFrameRate": {"fps": rng.choice(FRAME_RATES)}}
    if rng.random() < 0.6:
        stream["filterResize"] = {"resize": {"mode": rng.choice(["upTo", "exact"]),
                                             "frameSizeMode": rng.choice(["original", "custom"]),
                                             "width": size[0], "height": size[1]}}
    return stream


def audio_stream(rng):
    codec = {"codecId": rng.choice(AUDIO_CODECS), "bitrateMode": rng.choice(["auto", "vbr", "cbr"]),
             "bitrate": 32000 * rng.randrange(2, 11)}
    if rng.random() < 0.4:
        codec["filterResample"] = {"resample": {"sampleRate": rng.choice([44100, 48000, -1]),
                                                "channelLayout": rng.choice(LAYOUTS)}}
    return {"type": "audio", "audioCodec": codec}


def preset(rng, number):
    container, label = rng.choice(CONTAINERS)
    size = rng.choice(SIZES)
    streams = {"video": video_stream(rng, size), "audio": audio_stream(rng)}
    if rng.random() < 0.2:
        streams["subtitles"] = {"type": "subtitlesText", "format": rng.choice(SUBTITLE_CODECS), "language": "en"}
    if rng.random() < 0.05:
        streams["commentary"] = audio_stream(rng)
    element = {"id": "big_%06d" % number, "name": "%s %s #%d" % (label, size[2], number)}
    if rng.random() < 0.2:
        element["baseId"] = "big_%06d" % (number // 7)
    element["container"] = {"container": container, "streams": streams}
    element["tags"] = {tag: {} for tag in rng.sample(TAGS, rng.randrange(0, 4))}
    return element


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int, help="how many presets")
    parser.add_argument("-o", "--output", help="the file to write; standard output without it")
    parser.add_argument("--seed", type=int, default=1, help="another seed gives other presets (default 1)")
    options = parser.parse_args()
    if options.count < 0:
        parser.error("count must be 0 or more")
    rng = random.Random(options.seed)
    document = {"schemaVersion": 0, "presets": [preset(rng, i) for i in range(options.count)]}
    text = json.dumps(document, indent=4, ensure_ascii=False)
    if options.output:
        with open(options.output, "w", encoding="utf-8") as out:
            out.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
