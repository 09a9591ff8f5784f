#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The kinds of resource file a project holds (pictures and sounds), each with its folder and
// what a file of it must be when it is imported. Opening a project still reads what it reads
// (a smaller tileset, say, whose missing parts stay transparent): these checks are for files
// coming into the project.
namespace resource_kinds {

enum class Kind { TILESET, CHARSET, FACE, PANORAMA, BACKDROP, MUSIC, SOUND };
enum class Media { PICTURE, SOUND };
// The sound formats a music or sound-effect file may have.
enum class SoundFormat { VORBIS, OPUS, FLAC, WAV, MP3, MIDI };

struct KindInfo {
    Kind kind;
    Media media;
    const char* id;      // "tilesets": stable, for tests, accessible names and the command line
    const char* label;   // "Tilesets", as the dialogs list the kinds
    const char* noun;    // "a tileset", as the messages name one file of the kind
    const char* folder;  // below the project folder, without a trailing slash
    // Pictures: the size a file may have, in pixels; exact where minimum and maximum agree.
    int min_width = 0;
    int min_height = 0;
    int max_width = 0;
    int max_height = 0;
};

// Every kind, in the order the dialogs list them: the pictures, then the sounds.
std::span<const KindInfo> all();
const KindInfo& info(Kind kind);
// The kinds of one medium, in table order.
std::vector<Kind> of_media(Media media);
std::optional<Kind> from_id(std::string_view id);

// The folder of a kind below `project_path` (the project folder followed by "/"), and a file
// in it.
std::string folder_path(const std::string& project_path, Kind kind);
std::string file_path(const std::string& project_path, Kind kind, const std::string& name);

// "Ogg Vorbis", "MIDI", …
const char* format_name(SoundFormat format);

// What a file came to against a kind. A picture tells its size; a sound its format.
struct Verdict {
    bool fits = false;
    // Why it does not fit: "not a PNG", "is 512 × 256, a tileset is 480 × 256", …
    std::string reason;
    int width = 0;
    int height = 0;
    std::optional<SoundFormat> format;
};

// Checks the first bytes of a file (at least HEAD_SIZE of them when the file has as many)
// against the kind. Nothing is decoded: pictures are judged by their PNG header, sounds by the
// signature of their container and codec.
constexpr size_t HEAD_SIZE = 512;
Verdict check_head(Kind kind, std::string_view head);
// The same for the file at `path` (file-system encoding). Only a regular file is read, and only
// its first HEAD_SIZE bytes; one that cannot be read gets the reason why.
Verdict check_file(Kind kind, const std::string& path);

// The format a sound file's first bytes show; nullopt for anything else.
std::optional<SoundFormat> sound_format(std::string_view head);

// The names of the files of a kind in the project, sorted: regular files only, without hidden
// files (the editor's own temporary and lock files among them) and names that are not UTF-8.
// A missing folder gives none.
std::vector<std::string> list_files(const std::string& project_path, Kind kind);

}  // namespace resource_kinds
