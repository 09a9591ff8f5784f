/*
 * Holds the table of resource kinds and judges whether a file may join one of them. check_file
 * reads the start of a regular file and hands it to check_head, which picks the picture or the
 * sound check by the kind's medium. Both return a Verdict whose reason is filled in when the file
 * does not fit. The lookups, folder paths and listings all draw on the same constant table, so a
 * new kind needs a row there as well as an enumerator.
 */
#include "core/resource_kinds.h"

#include <fcntl.h>
#include <glib.h>
#include <glibmm/fileutils.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "core/picture_header.h"

namespace resource_kinds {
namespace {

constexpr int MIN_PICTURE_SIDE = 16;
constexpr int MAX_PICTURE_SIDE = 4096;

// Row order is what all() and of_media() hand out. The four numbers are minimum width and height,
// then maximum width and height; the sound rows leave them at 0, and check_sound never reads them.
const std::array<KindInfo, 7> KINDS = {{
    {Kind::TILESET, Media::PICTURE, "tilesets", "Tilesets", "a tileset", "graphics/tilesets", 480,
     256, 480, 256},
    {Kind::CHARSET, Media::PICTURE, "charsets", "Character Sheets", "a character sheet",
     "graphics/charsets", 288, 256, 288, 256},
    {Kind::FACE, Media::PICTURE, "faces", "Faces", "a face sheet", "graphics/faces", 192, 192, 192,
     192},
    {Kind::PANORAMA, Media::PICTURE, "panoramas", "Panoramas", "a panorama", "graphics/panoramas",
     MIN_PICTURE_SIDE, MIN_PICTURE_SIDE, MAX_PICTURE_SIDE, MAX_PICTURE_SIDE},
    {Kind::BACKDROP, Media::PICTURE, "backdrops", "Battle Backgrounds", "a battle background",
     "graphics/backdrops", MIN_PICTURE_SIDE, MIN_PICTURE_SIDE, MAX_PICTURE_SIDE, MAX_PICTURE_SIDE},
    {Kind::MUSIC, Media::SOUND, "music", "Music", "a music file", "music"},
    {Kind::SOUND, Media::SOUND, "sound", "Sound Effects", "a sound effect", "sound"},
}};

bool starts_with_at(std::string_view bytes, size_t at, std::string_view text) {
    // The length is tested first because substr throws when `at` lies beyond the end. Short input
    // therefore just fails to match.
    return bytes.size() >= at + text.size() && bytes.substr(at, text.size()) == text;
}

std::string size_text(int width, int height) {
    return std::to_string(width) + " × " + std::to_string(height);
}

// A picture of the wrong size still reports its width and height; one without a usable PNG header
// leaves them at 0.
Verdict check_picture(const KindInfo& kind, std::string_view head) {
    Verdict verdict;
    const std::optional<picture_header::Header> header = picture_header::read(head);
    if (!header || header->format != picture_header::Format::PNG) {
        verdict.reason = "not a PNG";
        return verdict;
    }
    const uint32_t width = header->size.width;
    const uint32_t height = header->size.height;
    // PNG allows sides up to 2³¹ − 1; beyond that the header is damaged.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        verdict.reason = "not a PNG (its header is damaged)";
        return verdict;
    }
    // The range test above makes these casts to int lossless.
    verdict.width = static_cast<int>(width);
    verdict.height = static_cast<int>(height);
    const bool exact = kind.min_width == kind.max_width && kind.min_height == kind.max_height;
    // Both limits are inclusive, so a panorama of 16 × 4096 fits while one of 15 × 4096 does not.
    verdict.fits = verdict.width >= kind.min_width && verdict.width <= kind.max_width &&
                   verdict.height >= kind.min_height && verdict.height <= kind.max_height;
    if (!verdict.fits) {
        verdict.reason = "is " + size_text(verdict.width, verdict.height) + ", " + kind.noun +
                         " is " + size_text(kind.min_width, kind.min_height);
        // Only kinds with a range get the second size: an 8 × 8 panorama reads "is 8 × 8, a
        // panorama is 16 × 16 up to 4096 × 4096".
        if (!exact) verdict.reason += " up to " + size_text(kind.max_width, kind.max_height);
    }
    return verdict;
}

Verdict check_sound(std::string_view head) {
    Verdict verdict;
    verdict.format = sound_format(head);
    verdict.fits = verdict.format.has_value();
    if (!verdict.fits) {
        // The general reason is set first, then replaced for an Ogg container, whose signature was
        // recognised although its content was not.
        verdict.reason = "not Ogg Vorbis, Opus, FLAC, WAV, MP3 or MIDI";
        if (starts_with_at(head, 0, "OggS"))
            verdict.reason = "an Ogg file without Vorbis, Opus or FLAC sound";
    }
    return verdict;
}

}  // namespace

std::span<const KindInfo> all() { return KINDS; }

const KindInfo& info(Kind kind) {
    for (const KindInfo& entry : KINDS)
        if (entry.kind == kind) return entry;
    return KINDS.front();  // every enumerator is in the table
}

std::vector<Kind> of_media(Media media) {
    std::vector<Kind> kinds;
    for (const KindInfo& entry : KINDS)
        if (entry.media == media) kinds.push_back(entry.kind);
    return kinds;
}

// Compares the characters of the whole id, case included; an unknown id gives nullopt rather than
// a default kind.
std::optional<Kind> from_id(std::string_view id) {
    for (const KindInfo& entry : KINDS)
        if (id == entry.id) return entry.kind;
    return std::nullopt;
}

std::string folder_path(const std::string& project_path, Kind kind) {
    // No separator is added here, so project_path must already end in "/": "/p/" and MUSIC give
    // "/p/music".
    return project_path + info(kind).folder;
}

std::string file_path(const std::string& project_path, Kind kind, const std::string& name) {
    return folder_path(project_path, kind) + "/" + name;
}

const char* format_name(SoundFormat format) {
    switch (format) {
        case SoundFormat::VORBIS:
            return "Ogg Vorbis";
        case SoundFormat::OPUS:
            return "Opus";
        case SoundFormat::FLAC:
            return "FLAC";
        case SoundFormat::WAV:
            return "WAV";
        case SoundFormat::MP3:
            return "MP3";
        case SoundFormat::MIDI:
            return "MIDI";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

// Looks at signatures alone, so a match does not show that the rest of the file is sound. The bare
// MPEG test comes last because it rests on just two bytes: the mask 0xE6 keeps three sync bits and
// the two layer bits, so 0xFF 0xFB passes, as 0xFB & 0xE6 is 0xE2.
std::optional<SoundFormat> sound_format(std::string_view head) {
    if (starts_with_at(head, 0, "OggS") && head.size() > 27) {
        // The first page's header, its segment table, then the codec's first packet.
        const size_t packet = 27 + static_cast<unsigned char>(head[26]);
        if (starts_with_at(head, packet, "\x01vorbis")) return SoundFormat::VORBIS;
        if (starts_with_at(head, packet, "OpusHead")) return SoundFormat::OPUS;
        // The literal is split because F is a hex digit and would otherwise be read as part of the
        // \x7f escape.
        if (starts_with_at(head, packet,
                           "\x7f"
                           "FLAC"))
            return SoundFormat::FLAC;
        return std::nullopt;
    }
    if (starts_with_at(head, 0, "fLaC")) return SoundFormat::FLAC;
    if (starts_with_at(head, 0, "RIFF") && starts_with_at(head, 8, "WAVE")) return SoundFormat::WAV;
    if (starts_with_at(head, 0, "MThd")) return SoundFormat::MIDI;
    // An ID3 tag goes in front of the audio frames, so the tag is taken as the sign of an MP3
    // without looking behind it.
    if (starts_with_at(head, 0, "ID3")) return SoundFormat::MP3;
    // A bare MPEG audio frame: eleven sync bits, then layer III.
    if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
        (static_cast<unsigned char>(head[1]) & 0xE6) == 0xE2)
        return SoundFormat::MP3;
    return std::nullopt;
}

Verdict check_head(Kind kind, std::string_view head) {
    const KindInfo& entry = info(kind);
    return entry.media == Media::PICTURE ? check_picture(entry, head) : check_sound(head);
}

Verdict check_file(Kind kind, const std::string& path) {
    Verdict verdict;
    // Not blocking: a pipe where a file was expected is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        verdict.reason = std::string("cannot be read: ") + g_strerror(errno);
        return verdict;
    }
    struct stat status {};
    // Asks about the open descriptor rather than the path, so the file tested is the one read
    // below. A folder can be opened for reading too, and is turned away here.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        verdict.reason = "not a file";
        return verdict;
    }
    std::string head(HEAD_SIZE, '\0');
    size_t got = 0;
    // read may return fewer bytes than asked for, so the loop goes on until the buffer is full or
    // the file ends. An interrupted call is simply repeated.
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is made before the close, which could change errno.
            verdict.reason = std::string("cannot be read: ") + g_strerror(errno);
            ::close(fd);
            return verdict;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Drops the unused zero bytes, so a short file is judged by its own bytes only. An empty file
    // becomes an empty head and matches no signature.
    head.resize(got);
    return check_head(kind, head);
}

std::vector<std::string> list_files(const std::string& project_path, Kind kind) {
    std::vector<std::string> names;
    const std::string folder = folder_path(project_path, kind);
    try {
        Glib::Dir listing(folder);
        for (const std::string& name : listing) {
            if (name.empty() || name[0] == '.') continue;
            if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) continue;
            if (!Glib::file_test(folder + "/" + name, Glib::FILE_TEST_IS_REGULAR)) continue;
            names.push_back(name);
        }
    } catch (const Glib::FileError&) {
        // Any failure to open or read the folder ends here, and names gathered so far are dropped
        // with it.
        return {};
    }
    // A folder listing has no fixed order. This one compares bytes, so "Zoo.png" comes before
    // "cave.png".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace resource_kinds
