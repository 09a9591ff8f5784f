/*
 * Checks which files pass as a tileset, a face sheet, music and so on, judged from their first
 * bytes, and where a project keeps each kind. Short PNG, Ogg and other sound heads are built in
 * memory and given to check_head, which needs no disk. The file tests then use a temporary
 * directory and expect check_file to word its verdict on the same head alike. Reasons are compared
 * letter for letter, so a changed message has to be changed here too.
 */
#include "core/resource_kinds.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_dir.h"

using namespace resource_kinds;

namespace {

// The first bytes of a PNG of the given size: signature and IHDR chunk.
std::string png_head(uint32_t width, uint32_t height) {
    // The length is given because the literal holds NUL bytes: 8 bytes of signature, 4 of chunk
    // length and 4 of chunk type make 16. Without it the string would end after the signature.
    std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores the high byte first, so the shifts run 24, 16, 8, 0: a width of 480 (0x1E0)
    // becomes 00 00 01 E0. The head is 24 bytes long after both sides.
    for (uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            head += static_cast<char>(side >> shift & 0xFF);
    // Five more bytes complete the 13 of the IHDR data. No checksum follows, so a head is enough
    // for check_head but is not a whole PNG.
    head += std::string("\x08\x06\0\0\0", 5);
    return head;
}

// An Ogg page header with one segment, then the codec's first packet.
std::string ogg_head(const std::string& packet) {
    std::string head("OggS\0\x02", 6);
    // Position, serial number, page number and checksum (8 + 4 + 4 + 4 bytes) stay zero, which
    // puts the segment count at byte 26.
    head += std::string(20, '\0');
    head += '\x01';
    // A single length byte can describe a packet of at most 254 bytes; a longer one would need
    // more segments. The packet itself starts at byte 28.
    head += static_cast<char>(packet.size());
    return head + packet;
}

const std::string VORBIS = ogg_head(std::string("\x01vorbis\0\0\0\0", 11));
const std::string OPUS = ogg_head("OpusHead\x01\x02");
// The literal is split after \x7f because the F of FLAC is a hex digit and would be taken into the
// escape.
const std::string OGG_FLAC = ogg_head(
    "\x7f"
    "FLAC\x01\x00");
const std::string THEORA = ogg_head("\x80theora\x03\x02");
// No length is given, so the string ends at the first NUL and holds the four letters alone; the
// table expects these to be enough.
const std::string FLAC = "fLaC\0\0\0\x22";
const std::string WAV = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
const std::string MIDI = std::string("MThd\0\0\0\x06\0\x01\0\x02", 12);
const std::string MP3_TAGGED = "ID3\x04\0\0\0\0\0\0";
// An MP3 without a tag is known by its frame header, which begins with eleven set bits.
const std::string MP3_FRAME = "\xff\xfb\x90\x64";

// One row of the table: in each, the reason is empty exactly when the head fits.
struct Case {
    Kind kind;
    std::string head;
    bool fits;
    std::string reason;
};

}  // namespace

TEST(ResourceKinds, EachKindAcceptsItsFilesAndSaysWhyOthersDoNotFit) {
    // The rows sit on both sides of the limits: sides of 16 and 4096 pass, 15 and 4097 do not, and
    // one bad side is enough, as in 640 × 15.
    const Case cases[] = {
        {Kind::TILESET, png_head(480, 256), true, ""},
        {Kind::TILESET, png_head(512, 256), false, "is 512 × 256, a tileset is 480 × 256"},
        {Kind::TILESET, "GIF89a", false, "not a PNG"},
        {Kind::CHARSET, png_head(288, 256), true, ""},
        {Kind::CHARSET, png_head(480, 256), false, "is 480 × 256, a character sheet is 288 × 256"},
        {Kind::FACE, png_head(192, 192), true, ""},
        {Kind::FACE, png_head(192, 191), false, "is 192 × 191, a face sheet is 192 × 192"},
        {Kind::PANORAMA, png_head(16, 16), true, ""},
        {Kind::PANORAMA, png_head(4096, 4096), true, ""},
        {Kind::PANORAMA, png_head(640, 15), false,
         "is 640 × 15, a panorama is 16 × 16 up to 4096 × 4096"},
        {Kind::PANORAMA, png_head(30000, 30000), false,
         "is 30000 × 30000, a panorama is 16 × 16 up to 4096 × 4096"},
        {Kind::BACKDROP, png_head(320, 240), true, ""},
        {Kind::BACKDROP, png_head(4097, 100), false,
         "is 4097 × 100, a battle background is 16 × 16 up to 4096 × 4096"},
        {Kind::BACKDROP, VORBIS, false, "not a PNG"},
        {Kind::MUSIC, VORBIS, true, ""},
        {Kind::MUSIC, OPUS, true, ""},
        {Kind::MUSIC, FLAC, true, ""},
        {Kind::MUSIC, OGG_FLAC, true, ""},
        {Kind::MUSIC, WAV, true, ""},
        {Kind::MUSIC, MP3_TAGGED, true, ""},
        {Kind::MUSIC, MP3_FRAME, true, ""},
        {Kind::MUSIC, MIDI, true, ""},
        {Kind::MUSIC, THEORA, false, "an Ogg file without Vorbis, Opus or FLAC sound"},
        {Kind::MUSIC, png_head(480, 256), false, "not Ogg Vorbis, Opus, FLAC, WAV, MP3 or MIDI"},
        {Kind::SOUND, WAV, true, ""},
        {Kind::SOUND, "", false, "not Ogg Vorbis, Opus, FLAC, WAV, MP3 or MIDI"},
        {Kind::SOUND, std::string("RIFF\x24\0\0\0AVI ", 12), false,
         "not Ogg Vorbis, Opus, FLAC, WAV, MP3 or MIDI"},
    };
    for (const Case& c : cases) {
        const Verdict verdict = check_head(c.kind, c.head);
        EXPECT_EQ(verdict.fits, c.fits) << info(c.kind).id << " " << c.reason;
        EXPECT_EQ(verdict.reason, c.reason) << info(c.kind).id;
    }
}

TEST(ResourceKinds, TruncatedAndDamagedHeadersAreNotPictures) {
    const std::string full = png_head(480, 256);
    // The size ends at byte 24, so 23 bytes lack only the last byte of the height, 16 stop before
    // the width and 8 are the bare signature.
    for (size_t length : {0, 8, 16, 23})
        EXPECT_EQ(check_head(Kind::TILESET, full.substr(0, length)).reason, "not a PNG") << length;
    EXPECT_EQ(check_head(Kind::TILESET, png_head(0, 256)).reason,
              "not a PNG (its header is damaged)");
    // PNG limits a side to 2^31 - 1; this width is one more and would turn negative in a signed
    // 32-bit integer.
    EXPECT_EQ(check_head(Kind::TILESET, png_head(0x80000000u, 256)).reason,
              "not a PNG (its header is damaged)");
    // An Ogg page claiming more segments than the bytes hold.
    std::string short_ogg = VORBIS.substr(0, 27) + "\xff";
    // Byte 26 now claims 255 segment lengths while a single byte follows it, so looking for the
    // packet behind them would run past the end.
    short_ogg[26] = '\xff';
    EXPECT_FALSE(check_head(Kind::MUSIC, short_ogg).fits);
}

TEST(ResourceKinds, SoundsTellTheirFormat) {
    EXPECT_EQ(check_head(Kind::MUSIC, MIDI).format, SoundFormat::MIDI);
    EXPECT_EQ(check_head(Kind::SOUND, OPUS).format, SoundFormat::OPUS);
    EXPECT_STREQ(format_name(SoundFormat::VORBIS), "Ogg Vorbis");
    const Verdict picture = check_head(Kind::FACE, png_head(192, 192));
    EXPECT_EQ(picture.width, 192);
    EXPECT_EQ(picture.height, 192);
    EXPECT_FALSE(picture.format.has_value());
}

TEST(ResourceKinds, FilesAreReadOnlyAsFarAsTheirHeader) {
    TempDir dir;
    EXPECT_TRUE(check_file(Kind::TILESET, std::string(ORV_SOURCE_DIR) +
                                              "/data/sample/graphics/tilesets/village.png")
                    .fits);
    // The filler is no valid PNG data, so the size can be reported only if the check stops at the
    // header.
    dir.write("wide.png", png_head(512, 256) + std::string(100000, 'x'));
    EXPECT_EQ(check_file(Kind::TILESET, dir.file("wide.png")).reason,
              "is 512 × 256, a tileset is 480 × 256");
    EXPECT_EQ(check_file(Kind::TILESET, dir.file("missing.png")).reason,
              "cannot be read: No such file or directory");
    dir.make_dir("folder.png");
    EXPECT_EQ(check_file(Kind::TILESET, dir.file("folder.png")).reason, "not a file");
    // Opening a pipe that has no writer normally blocks, so a check that simply opened it would
    // hang the test here.
    ASSERT_EQ(mkfifo(dir.file("pipe.png").c_str(), 0644), 0);
    EXPECT_EQ(check_file(Kind::TILESET, dir.file("pipe.png")).reason, "not a file");
}

TEST(ResourceKinds, TheTableNamesEachKindsFolder) {
    ASSERT_EQ(all().size(), 7u);
    EXPECT_EQ(folder_path("/p/", Kind::TILESET), "/p/graphics/tilesets");
    EXPECT_EQ(folder_path("/p/", Kind::CHARSET), "/p/graphics/charsets");
    EXPECT_EQ(folder_path("/p/", Kind::FACE), "/p/graphics/faces");
    EXPECT_EQ(folder_path("/p/", Kind::PANORAMA), "/p/graphics/panoramas");
    EXPECT_EQ(folder_path("/p/", Kind::BACKDROP), "/p/graphics/backdrops");
    EXPECT_EQ(file_path("/p/", Kind::MUSIC, "theme.mid"), "/p/music/theme.mid");
    EXPECT_EQ(folder_path("/p/", Kind::SOUND), "/p/sound");
    EXPECT_EQ(of_media(Media::SOUND), (std::vector<Kind>{Kind::MUSIC, Kind::SOUND}));
    for (const KindInfo& entry : all()) EXPECT_EQ(from_id(entry.id), entry.kind);
    // Maps have a folder in a project too, but they are no resource kind.
    EXPECT_EQ(from_id("maps"), std::nullopt);
}

TEST(ResourceKinds, ListingShowsTheKindsFilesSortedWithoutTheEditorsOwn) {
    TempDir dir;
    const std::string project = dir.path() + "/";
    EXPECT_TRUE(list_files(project, Kind::MUSIC).empty());
    // Written in reverse order, so that the sorted result cannot come from the order of creation.
    dir.write("music/town.ogg", "x");
    dir.write("music/battle.mid", "x");
    dir.write("music/.battle.mid.orvendel-tmp-AbC123", "x");
    dir.make_dir("music/old");
    EXPECT_EQ(list_files(project, Kind::MUSIC),
              (std::vector<std::string>{"battle.mid", "town.ogg"}));
}
