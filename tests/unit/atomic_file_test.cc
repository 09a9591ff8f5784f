/*
 * Checks that replacing a file on disk gives either the whole new contents or the old file
 * untouched, for one file at a time, for several together and for contents a callback hands over
 * in pieces. The tests drive real files in a fresh folder and then compare both the contents and
 * the exact list of names there, since a temporary file left behind shows up only in that list.
 * Large replacements may leave the old version in the folder as a spare, so tests that cause this
 * call remove_spares() before the final comparison. The umask, the file size limit and the SIGXFSZ
 * handling belong to the whole process, so the tests that change them put them back.
 */
#include "core/atomic_file.h"

#include <glib/gstdio.h>
#include <glibmm/miscutils.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "temp_dir.h"

namespace {

// The mask drops the file type bits of st_mode and keeps the permission bits with setuid, setgid
// and sticky, so the result compares directly with values such as 0644.
mode_t mode_of(const std::string& path) {
    GStatBuf info;
    EXPECT_EQ(g_stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Glib::Dir leaves out "." and ".." but lists other dot names, which is what makes hidden
// temporary files visible to the comparisons. The set makes the order of the listing irrelevant.
std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const std::string& name : Glib::Dir(dir)) names.insert(name);
    return names;
}

class AtomicFileTest : public testing::Test {
  protected:
    // Must stay declared before `path`, whose initialiser calls dir.file(); members are
    // initialised in the order of their declaration.
    TempDir dir;
    std::string path = dir.file("map1.xml");
};

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissionBits) {
    for (mode_t mode : {0600, 0640, 0664, 0755, 0604}) {
        SCOPED_TRACE(mode);
        dir.write("map1.xml", "old");
        // The mode is set explicitly, as the one a newly written file gets depends on the umask of
        // whoever runs the tests.
        ASSERT_EQ(g_chmod(path.c_str(), mode), 0);
        atomic_file::replace(path, "new");
        EXPECT_EQ(dir.read("map1.xml"), "new");
        EXPECT_EQ(mode_of(path), mode);
    }
    // One look after five replacements is enough: a temporary file left by any of them would still
    // be here.
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"map1.xml"});
}

TEST_F(AtomicFileTest, NewFileGetsTheUsualModeLessTheUmask) {
    // With a umask of 022 the usual 0666 becomes 0666 & ~022 = 0644, whatever umask the tests were
    // started with. It is put back before the checks.
    const mode_t mask = umask(022);
    atomic_file::replace(path, "fresh");
    umask(mask);
    EXPECT_EQ(dir.read("map1.xml"), "fresh");
    EXPECT_EQ(mode_of(path), 0644u);
}

TEST_F(AtomicFileTest, ReadOnlyFileIsNotReplaced) {
    dir.write("map1.xml", "old");
    // Renaming a new file over an old one needs write permission on the folder only, so the system
    // alone would let a 0444 file be replaced. The refusal has to come from replace() itself.
    ASSERT_EQ(g_chmod(path.c_str(), 0444), 0);
    try {
        atomic_file::replace(path, "new");
        // Reached only if nothing was thrown; it records a failure without throwing, so the checks
        // after the catch still run.
        ADD_FAILURE() << "replaced";
    } catch (const Glib::FileError& error) {
        EXPECT_EQ(error.code(), Glib::FileError::ACCESS_DENIED);
        EXPECT_EQ(error.what().raw(), "“" + path + "” is read-only and was not replaced.");
    }
    EXPECT_EQ(dir.read("map1.xml"), "old");
    EXPECT_EQ(mode_of(path), 0444u);
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"map1.xml"});
}

TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    dir.write("map1.xml", "old");
    dir.make_dir("folder.xml");
    // Two failures of different kinds: here the target is a folder, which a file cannot take the
    // place of, and below the parent folder does not exist.
    EXPECT_THROW(atomic_file::replace(dir.file("folder.xml"), "new"), Glib::FileError);
    EXPECT_THROW(atomic_file::replace(dir.file("missing/map.xml"), "new"), Glib::FileError);

    // A full disk: writes past the limit fail.
    std::signal(SIGXFSZ, SIG_IGN);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the code under test can report.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit goes down to 10 bytes. The hard limit stays as it was, so the process
    // may raise the soft one again afterwards.
    limit.rlim_cur = 10;
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
        atomic_file::replace(path, std::string(100, 'x'));
        ADD_FAILURE() << "written";
    } catch (const Glib::FileError& error) {
        EXPECT_NE(error.what().raw().find("“" + path + "”"), std::string::npos)
            << error.what().raw();
    }
    // The same for contents made as they are written, in pieces larger than the writer's.
    try {
        atomic_file::replace_streamed(path, [](const atomic_file::Append& append) {
            // Eight pieces of 300 KiB come to 2400 KiB, far past the 10 bytes allowed.
            for (int i = 0; i < 8; ++i) append(std::string(300 * 1024, 'x'));
        });
        ADD_FAILURE() << "written";
    } catch (const Glib::FileError& error) {
        EXPECT_NE(error.what().raw().find("“" + path + "”"), std::string::npos)
            << error.what().raw();
    }
    // Lifted before anything else is written, since the limit would also hit other files this
    // process writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(dir.read("map1.xml"), "old");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"folder.xml", "map1.xml"}));
}

TEST_F(AtomicFileTest, ContentsLargerThanTheReaderTakesAreNotWritten) {
    dir.write("map1.xml", "old");
    try {
        // One byte over the limit, which the message still rounds to "3.0 MiB".
        atomic_file::replace(path, std::string(3 * 1024 * 1024 + 1, 'x'), 3 * 1024 * 1024);
        ADD_FAILURE() << "replaced";
    } catch (const Glib::FileError& error) {
        EXPECT_NE(error.what().raw().find("would be 3.0 MiB, more than the 3 MiB the editor reads "
                                          "back, and was not written"),
                  std::string::npos)
            << error.what().raw();
    }
    EXPECT_EQ(dir.read("map1.xml"), "old");
    // The text is exactly 12 bytes long and is accepted, so the limit itself is still allowed.
    atomic_file::replace(path, "at the limit", 12);
    EXPECT_EQ(dir.read("map1.xml"), "at the limit");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"map1.xml"});
}

// replace_all(): one file that cannot be written keeps every other one as it was.
TEST_F(AtomicFileTest, ReplacingSeveralFilesWritesAllOrNone) {
    dir.write("map1.xml", "old 1");
    dir.write("maptree.xml", "old tree");
    // map2.xml does not exist yet, so after a failure it must be absent, while the other two must
    // hold their old text.
    const std::vector<atomic_file::Replacement> files = {
        {path, "new 1"}, {dir.file("map2.xml"), "new 2"}, {dir.file("maptree.xml"), "new tree"}};
    for (const auto& [what, spoil, index] :
         std::vector<std::tuple<const char*, std::function<void()>, size_t>>{
             {"read-only tree", [&] { g_chmod(dir.file("maptree.xml").c_str(), 0444); }, 2},
             {"folder in the way", [&] { dir.make_dir("map2.xml"); }, 1},
         }) {
        SCOPED_TRACE(what);
        spoil();
        // No position in `files` is 99, so the check below also proves that replace_all() set the
        // value. It expects 2 for maptree.xml and 1 for map2.xml.
        size_t failed = 99;
        EXPECT_THROW(atomic_file::replace_all(files, &failed), Glib::FileError);
        EXPECT_EQ(failed, index);
        EXPECT_EQ(dir.read("map1.xml"), "old 1");
        EXPECT_EQ(dir.read("maptree.xml"), "old tree");
        // Both obstacles are undone in both rounds; the one that was not set up makes its call
        // harmless. g_rmdir() removes folders only, so a map2.xml wrongly written as a file would
        // stay and fail the comparison of names.
        g_chmod(dir.file("maptree.xml").c_str(), 0644);
        g_rmdir(dir.file("map2.xml").c_str());
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"map1.xml", "maptree.xml"}));
    }
    atomic_file::replace_all(files);
    EXPECT_EQ(dir.read("map1.xml"), "new 1");
    EXPECT_EQ(dir.read("map2.xml"), "new 2");
    EXPECT_EQ(dir.read("maptree.xml"), "new tree");
}

TEST_F(AtomicFileTest, StreamedContentsArriveWholeOrNotAtAll) {
    atomic_file::replace_streamed(path, [](const atomic_file::Append& append) {
        // The empty piece in the middle must neither end the contents nor add to them.
        for (const char* piece : {"<map>", "", "</map>"}) append(piece);
    });
    EXPECT_EQ(dir.read("map1.xml"), "<map></map>");
    // Pieces of every size, in order, across the writer's chunks.
    std::string expected;
    atomic_file::replace_streamed(path, [&expected](const atomic_file::Append& append) {
        // Some taken whole, after a part chunk and between others.
        size_t i = 0;
        // The first three sizes, 1 + 7 + (256 * 1024 - 8), add up to exactly 256 KiB, so the next
        // piece starts right on that boundary. The 600 and 900 KiB pieces each span several such
        // stretches.
        for (size_t size :
             {1, 7, 256 * 1024 - 8, 2, 600 * 1024, 3, 256 * 1024, 0, 5, 900 * 1024, 9}) {
            // The letter comes from the length so far: 0 gives 'a', 1 gives 'b', 8 gives 'i'.
            // Neighbouring pieces thus differ here, and one lost or out of order changes the
            // result.
            std::string piece(size, static_cast<char>('a' + expected.size() % 26));
            // Has to come before take(), which may empty the piece moved into it. The counter
            // sends the 3rd, 6th and 9th pieces, of 256 * 1024 - 8, 3 and 5 bytes, through take().
            expected += piece;
            if (++i % 3 == 0)
                append.take(std::move(piece));
            else
                append(piece);
        }
    });
    EXPECT_EQ(dir.read("map1.xml"), expected);
    // A writer that fails half way (out of memory, say), with or without a chunk written,
    // leaves the old file as it was.
    EXPECT_THROW(atomic_file::replace_streamed(path,
                                               [](const atomic_file::Append& append) {
                                                   append(std::string(700 * 1024, 'h'));
                                                   // The callback's own exception must reach the caller
                                                   // as std::bad_alloc, not turned into a
                                                   // Glib::FileError.
                                                   throw std::bad_alloc();
                                               }),
                 std::bad_alloc);
    EXPECT_THROW(atomic_file::replace_streamed(path,
                                               [](const atomic_file::Append& append) {
                                                   append("<half");
                                                   throw std::bad_alloc();
                                               }),
                 std::bad_alloc);
    EXPECT_EQ(dir.read("map1.xml"), expected);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"map1.xml"}));
}

TEST_F(AtomicFileTest, PiecesPlacedFromSeveralThreadsFollowTheStartWrittenInOrder) {
    // A start of several chunks, and an end of many pieces placed from four threads at once
    // while the start is still being written: on no old version, on a large one, and on the
    // spare that one leaves.
    const std::string start(700 * 1024, 's');
    std::vector<std::string> pieces;
    std::string expected = start;
    for (size_t i = 0; i < 40; ++i) {
        // Every seventh piece is empty, from i = 0 on; the others grow from 5001 bytes at i = 1 to
        // 195001 at i = 39. With the start this makes 4,091,834 bytes, more than the 3 MiB old
        // version of map2.xml.
        pieces.emplace_back(i % 7 == 0 ? 0 : 1 + i * 5000, static_cast<char>('a' + i % 26));
        expected += pieces.back();
    }
    dir.write("map2.xml", std::string(3 * 1024 * 1024, 'o'));
    // map2.xml comes twice because its first replacement leaves the spare that the second one
    // meets.
    for (const std::string& file : {path, dir.file("map2.xml"), dir.file("map2.xml")}) {
        atomic_file::replace_streamed(file, [&](const atomic_file::Append& append) {
            // Checked before any place(). A failed ASSERT leaves only this callback, not the test.
            ASSERT_TRUE(append.can_place());
            std::vector<std::thread> threads;
            for (size_t t = 0; t < 4; ++t)
                threads.emplace_back([&, t] {
                    // Each thread walks over all the pieces to add up the offsets but places only
                    // those with i % 4 == t. Piece 2 belongs at 716800 + 0 + 5001 = 721801, after
                    // the start, the empty piece 0 and piece 1.
                    size_t offset = start.size();
                    for (size_t i = 0; i < pieces.size(); offset += pieces[i].size(), ++i)
                        if (i % 4 == t) append.place(offset, std::string(pieces[i]));
                });
            for (size_t at = 0; at < start.size(); at += 100 * 1024)
                append(std::string_view(start).substr(at, 100 * 1024));
            // The threads use `append` and `pieces` by reference, so they must be finished before
            // the callback returns.
            for (std::thread& thread : threads) thread.join();
        });
        EXPECT_EQ(dir.read(Glib::path_get_basename(file)), expected);
    }
    // Pieces that leave a gap, overlap, or do not meet the start: the old file stays.
    for (const auto& [what, start_size, offsets] :
         std::vector<std::tuple<const char*, size_t, std::vector<size_t>>>{
             {"gap", 10, {10, 16}},
             {"overlap", 10, {10, 14}},
             {"start too short", 9, {10, 15}},
             {"start too long", 11, {10, 15}}}) {
        SCOPED_TRACE(what);
        EXPECT_THROW(atomic_file::replace_streamed(path,
                                                   [&](const atomic_file::Append& append) {
                                                       // Each placed piece is 5 bytes long. Offsets 10 and
                                                       // 16 leave byte 15 unwritten and 10 and 14 write
                                                       // byte 14 twice; with 10 and 15 the pieces fit each
                                                       // other, but a start of 9 bytes leaves byte 9 open
                                                       // and one of 11 covers byte 10 twice.
                                                       append(std::string(start_size, 's'));
                                                       for (size_t offset : offsets)
                                                           append.place(offset, "12345");
                                                   }),
                     Glib::FileError);
        EXPECT_EQ(dir.read("map1.xml"), expected);
    }
    atomic_file::remove_spares(dir.path());
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"map1.xml", "map2.xml"}));
}

// replace_all() with files made as they are written, large enough to be sent to the disk in
// pieces and to replace a large old version, beside a file held whole.
TEST_F(AtomicFileTest, ReplacingSeveralFilesTakesFilesMadeAsTheyAreWritten) {
    const std::string old(2 * 1024 * 1024, 'o');
    dir.write("map1.xml", old);
    dir.write("maptree.xml", "old tree");
    const std::string piece(400 * 1024, 'n');
    const auto three_pieces = [&piece](const atomic_file::Append& append) {
        for (int i = 0; i < 3; ++i) append(piece);
    };
    // Larger than its reader takes: refused after the writing, every file as it was.
    std::vector<atomic_file::Replacement> files = {{path, {}, 3 * piece.size() - 1, three_pieces},
                                                   {dir.file("maptree.xml"), "new tree"}};
    size_t failed = 99;
    EXPECT_THROW(atomic_file::replace_all(files, &failed), Glib::FileError);
    EXPECT_EQ(failed, 0u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of megabytes.
    EXPECT_TRUE(dir.read("map1.xml") == old);
    EXPECT_EQ(dir.read("maptree.xml"), "old tree");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"map1.xml", "maptree.xml"}));
    // The contents are 3 * 409600 = 1228800 bytes. One byte less was refused above; the exact size
    // must pass.
    files[0].limit = 3 * piece.size();
    {
        // Lives to the end of this block, so the read below happens while it still exists and the
        // check for the spare comes after it is gone.
        atomic_file::Replaced replaced;
        atomic_file::replace_all(files, nullptr, &replaced);
        // In place before the old versions are let go.
        EXPECT_TRUE(dir.read("map1.xml") == piece + piece + piece);
    }
    EXPECT_EQ(dir.read("maptree.xml"), "new tree");
    // The large file's old version stays beside it under a temporary name, as the spare the
    // next version is written over; removing the spares leaves the files alone.
    std::set<std::string> names = names_in(dir.path());
    // Two files and one spare. This has to stop the test on failure, because the name is taken
    // from *names.begin() after the other two are erased.
    ASSERT_EQ(names.size(), 3u);
    names.erase("map1.xml");
    names.erase("maptree.xml");
    const std::string spare = *names.begin();
    EXPECT_TRUE(atomic_file::is_temporary_name(spare));
    EXPECT_TRUE(dir.read(spare) == old);
    // Written over by a longer version, then a shorter one: each time the old version is the
    // spare.
    const std::string longer(1024 * 1024 + 100, 'l'), shorter(1024 * 1024 + 1, 's');
    // First 1048676 bytes go over the 2 MiB spare, then 1048577 go over the spare of 1228800. Both
    // times the file written over is longer than the new contents, so a tail not cut off would
    // show in map1.xml.
    for (const std::string* contents : {&longer, &shorter}) {
        const std::string before = dir.read("map1.xml");
        atomic_file::replace_all(
            {{path,
              {},
              std::numeric_limits<size_t>::max(),
              [contents](const atomic_file::Append& append) { append(*contents); }}});
        EXPECT_TRUE(dir.read("map1.xml") == *contents);
        // The spare keeps its name from round to round while its contents change to the version
        // just replaced.
        EXPECT_TRUE(dir.read(spare) == before);
        EXPECT_EQ(names_in(dir.path()).size(), 3u);
    }
    atomic_file::remove_spares(dir.path());
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"map1.xml", "maptree.xml"}));
    EXPECT_TRUE(dir.read("map1.xml") == shorter);
}

// A spare that is no longer the file it was (another program put a link or a file of its own
// there) is never written: the next version goes into a temporary file of its own.
TEST_F(AtomicFileTest, ASpareReplacedByAnotherIsLeftAlone) {
    dir.write("map1.xml", std::string(2 * 1024 * 1024, 'o'));
    dir.write("other.txt", "someone else's");
    const auto write = [this](char c) {
        atomic_file::replace_all(
            {{path, {}, std::numeric_limits<size_t>::max(), [c](const atomic_file::Append& append) {
                  append(std::string(1024 * 1024 + 7, c));
              }}});
    };
    // This first call turns the 2 MiB version into the spare that is then swapped for a link.
    write('a');
    std::set<std::string> names = names_in(dir.path());
    names.erase("map1.xml");
    names.erase("other.txt");
    ASSERT_EQ(names.size(), 1u);
    const std::string spare = dir.file(*names.begin());
    ASSERT_EQ(g_unlink(spare.c_str()), 0);
    // The link has the spare's own name and leads to other.txt, so opening the spare by name alone
    // would overwrite that file.
    ASSERT_EQ(symlink(dir.file("other.txt").c_str(), spare.c_str()), 0);
    write('b');
    EXPECT_TRUE(dir.read("map1.xml") == std::string(1024 * 1024 + 7, 'b'));
    EXPECT_EQ(dir.read("other.txt"), "someone else's");
    atomic_file::remove_spares(dir.path());
    // The link is not the spare's file, and stays; the real spare went.
    EXPECT_EQ(names_in(dir.path()).size(), 3u);
    struct stat link {};
    // lstat() looks at the link itself, whereas stat() would follow it and report other.txt as a
    // plain file.
    EXPECT_EQ(lstat(spare.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    g_unlink(spare.c_str());
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"map1.xml", "other.txt"}));
}

// A process that ends takes its spares with it.
TEST_F(AtomicFileTest, SparesGoWhenTheProcessEnds) {
    dir.write("map1.xml", std::string(2 * 1024 * 1024, 'o'));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        atomic_file::replace_all(
            {{path, {}, std::numeric_limits<size_t>::max(), [](const atomic_file::Append& append) {
                  append(std::string(1024 * 1024 + 1, 'n'));
              }}});
        // Status 0 means map1.xml and one spare were there, 3 anything else. std::exit() runs the
        // exit handlers and static destructors but does not destroy the fixture, so the child's
        // copy of `dir` does not delete the folder the parent still checks.
        std::exit(names_in(dir.path()).size() == 2 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no spare while the process ran";
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"map1.xml"});
}

TEST(AtomicFileNames, TemporaryNamesAreRecognised) {
    for (const char* name : {".map1.xml.orvendel-tmp-AbC123", ".maptree.xml.orvendel-tmp-zzzzzz",
                             ".a b.orvendel-tmp-123456"})
        EXPECT_TRUE(atomic_file::is_temporary_name(name)) << name;
    // Near misses: no leading dot, five or seven characters at the end instead of six, nothing
    // between the dot and the marker, and another program's ending.
    for (const char* name :
         {"map1.xml", ".map1.xml", "map1.xml.orvendel-tmp-AbC123", ".map1.xml.orvendel-tmp-AbC12",
          ".map1.xml.orvendel-tmp-AbC1234", ".orvendel-tmp-123456", ".map1.xml.PK0U03", ""})
        EXPECT_FALSE(atomic_file::is_temporary_name(name)) << name;
}

TEST(AtomicFileLeftovers, OnlyTemporaryFilesAreRemoved) {
    TempDir dir;
    dir.write("map1.xml", "kept");
    dir.write(".map1.xml.orvendel-tmp-AbC123", "left by a crash");
    dir.write(".maptree.xml.orvendel-tmp-x1y2z3", "left by a crash");
    dir.write(".map2.xml.PK0U03", "someone else's");
    // "folder" and "linked" have six letters, so these two names have the form of temporary ones.
    // They must survive because of what they are, a folder and a link.
    dir.make_dir(".map3.xml.orvendel-tmp-folder");
    ASSERT_EQ(
        symlink(dir.file("map1.xml").c_str(), dir.file(".map4.xml.orvendel-tmp-linked").c_str()),
        0);
    EXPECT_EQ(atomic_file::remove_leftovers(dir.path()), 2);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"map1.xml", ".map2.xml.PK0U03",
                                                           ".map3.xml.orvendel-tmp-folder",
                                                           ".map4.xml.orvendel-tmp-linked"}));
    EXPECT_EQ(dir.read("map1.xml"), "kept");
    // A folder that does not exist counts as holding no leftovers and throws nothing.
    EXPECT_EQ(atomic_file::remove_leftovers(dir.file("missing")), 0);
}

}  // namespace
