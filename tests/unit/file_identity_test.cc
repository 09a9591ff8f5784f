#include "core/file_identity.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "row_names.h"
#include "temp_dir.h"

namespace {

// Rewrites the file in place (same inode) and puts its modification time back as it was, the
// way a second write within one tick of a whole-second file system leaves it.
void rewrite_keeping_time(const std::string& path, const std::string& text) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

void set_age(const std::string& path, int seconds_ago) {
    const struct timespec now = {time(nullptr) - seconds_ago, 0};
    const struct timespec times[2] = {now, now};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct ChangeCase {
    const char* what;
    std::function<void(const TempDir&)> change;
    bool changed;
};

class FileIdentityChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(FileIdentityChange, IsTold) {
    TempDir dir;
    dir.write("map1.xml", "<map>one</map>");
    // Written just now, so the time alone leaves doubt and the content is hashed.
    const FileIdentity identity = FileIdentity::of(dir.file("map1.xml"));
    EXPECT_FALSE(identity.content_hash.empty());
    GetParam().change(dir);
    EXPECT_EQ(identity.changed_on_disk(dir.file("map1.xml")), GetParam().changed)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileIdentityChange,
    testing::Values(
        ChangeCase{"nothing", [](const TempDir&) {}, false},
        ChangeCase{"read only", [](const TempDir& d) { (void)d.read("map1.xml"); }, false},
        ChangeCase{
            "same size and time, other content",
            [](const TempDir& d) { rewrite_keeping_time(d.file("map1.xml"), "<map>two</map>"); },
            true},
        ChangeCase{
            "same content rewritten in place at the same time",
            [](const TempDir& d) { rewrite_keeping_time(d.file("map1.xml"), "<map>one</map>"); },
            false},
        ChangeCase{"longer", [](const TempDir& d) { d.write("map1.xml", "<map>three</map>"); },
                   true},
        ChangeCase{"only touched", [](const TempDir& d) { set_age(d.file("map1.xml"), 100); },
                   true},
        ChangeCase{"removed", [](const TempDir& d) { g_remove(d.file("map1.xml").c_str()); }, true},
        ChangeCase{"replaced by a link to the same text",
                   [](const TempDir& d) {
                       d.write("other.xml", "<map>one</map>");
                       g_remove(d.file("map1.xml").c_str());
                       ASSERT_EQ(::symlink(d.file("other.xml").c_str(), d.file("map1.xml").c_str()),
                                 0);
                   },
                   true}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return words_name(info.param.what); });

TEST(FileIdentity, OldTimesNeedNoHashAndMissingFilesAreIdentitiesToo) {
    TempDir dir;
    dir.write("maptree.xml", "<maptree />");
    set_age(dir.file("maptree.xml"), 3600);
    const FileIdentity old = FileIdentity::of(dir.file("maptree.xml"));
    EXPECT_TRUE(old.exists);
    EXPECT_TRUE(old.content_hash.empty());
    EXPECT_FALSE(old.changed_on_disk(dir.file("maptree.xml")));

    const FileIdentity absent = FileIdentity::of(dir.file("map9.xml"));
    EXPECT_FALSE(absent.exists);
    EXPECT_FALSE(absent.changed_on_disk(dir.file("map9.xml")));
    dir.write("map9.xml", "<map />");
    EXPECT_TRUE(absent.changed_on_disk(dir.file("map9.xml")));
}

TEST(FileIdentity, KnownContentIsHashedInsteadOfTheFile) {
    TempDir dir;
    dir.write("map2.xml", "<map>written</map>");
    // The caller's text is what counts: a file already different from it reads as changed.
    const FileIdentity identity = FileIdentity::of(dir.file("map2.xml"), "<map>other!</map>");
    EXPECT_TRUE(identity.changed_on_disk(dir.file("map2.xml")));
    const FileIdentity same = FileIdentity::of(dir.file("map2.xml"), "<map>written</map>");
    EXPECT_FALSE(same.changed_on_disk(dir.file("map2.xml")));
}

TEST(FileIdentity, ALargeFileHashesAsItsContentAndAChangeInAnyBlockShows) {
    // Several of the blocks the hash reads at a time, with a part block at the end or none;
    // files of a megabyte and more are read on several threads.
    for (const size_t size :
         {size_t{200 * 1024 + 17}, size_t{3 * 1024 * 1024 + 5}, size_t{2 * 1024 * 1024}}) {
        SCOPED_TRACE(size);
        std::string text(size, 'a');
        for (size_t i = 0; i < text.size(); i += 97) text[i] = static_cast<char>('b' + i % 20);
        TempDir dir;
        dir.write("map3.xml", text);
        const FileIdentity from_file = FileIdentity::of(dir.file("map3.xml"));
        EXPECT_EQ(from_file, FileIdentity::of(dir.file("map3.xml"), text));
        for (size_t at : {size_t{0}, size_t{64 * 1024}, size_t{130000}, size / 2, size - 1}) {
            std::string changed = text;
            changed[at] = changed[at] == 'z' ? 'y' : 'z';
            rewrite_keeping_time(dir.file("map3.xml"), changed);
            EXPECT_TRUE(from_file.changed_on_disk(dir.file("map3.xml"))) << "byte " << at;
        }
        // Longer or shorter by a byte, the time kept.
        rewrite_keeping_time(dir.file("map3.xml"), text + "a");
        EXPECT_TRUE(from_file.changed_on_disk(dir.file("map3.xml")));
        rewrite_keeping_time(dir.file("map3.xml"), text);
        EXPECT_FALSE(from_file.changed_on_disk(dir.file("map3.xml")));
    }
}

TEST(FileIdentity, AFileReadBackThroughItsDescriptorHashesAsItsContent) {
    // Empty, within a block, on a block's edge, past it, and large enough for several threads;
    // each read from a descriptor left at the file's end by writing it.
    for (const size_t size : {size_t{0}, size_t{17}, size_t{65536}, size_t{200 * 1024 + 17},
                              size_t{3 * 1024 * 1024 + 5}}) {
        SCOPED_TRACE(size);
        std::string text(size, 'a');
        for (size_t i = 0; i < text.size(); i += 89) text[i] = static_cast<char>('b' + i % 23);
        TempDir dir;
        const std::string path = dir.file("map4.xml");
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        const std::optional<std::string> hash =
            FileIdentity::content_hash_of(fd, static_cast<int64_t>(size));
        ::close(fd);
        ASSERT_TRUE(hash);
        const FileIdentity whole = FileIdentity::of(path, text);
        ASSERT_FALSE(whole.content_hash.empty());
        EXPECT_EQ(FileIdentity::of_hashed(path, *hash), whole);
        // A file longer than it should be hashes differently.
        std::string longer = text + "a";
        dir.write("map5.xml", longer);
        const int longer_fd = ::open(dir.file("map5.xml").c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_NE(FileIdentity::content_hash_of(longer_fd, static_cast<int64_t>(size)), hash);
        ::close(longer_fd);
    }
    // A descriptor that cannot be read gives no hash.
    TempDir dir;
    dir.write("map6.xml", "<map />");
    const int fd = ::open(dir.file("map6.xml").c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_FALSE(FileIdentity::content_hash_of(fd, 7));
    ::close(fd);
}

}  // namespace
