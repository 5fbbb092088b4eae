/*
 * Exercises file lookup, reading, writing and folder creation against a real temporary tree. The
 * fixture builds two folders with overlapping names and registers them as search paths, so a
 * lookup result shows which folder won. The object under test is a process-wide instance, which
 * each test rebuilds and then destroys. Tests about the environment must set their variables
 * before they ask for a new instance.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "support/TestPaths.h"

using engine::FileUtils;

namespace {

std::string makeDir() {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal. The returned pointer refers to this local array; converting it to
    // std::string copies the name before the array goes away.
    char pattern[] = "/tmp/nimbus-fileutils-XXXXXX";
    return mkdtemp(pattern);
}

void touch(const std::string& path, const std::string& content) {
    // An ofstream does not create missing folders, so the parents must exist before the file is
    // opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the content can be read as
    // soon as the function returns.
    std::ofstream(path, std::ios::binary) << content;
}

// Each test starts from fresh search paths and leaves none behind for the other tests.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An instance left by an earlier test would keep its own search paths; destroying it makes
        // getInstance below build a new one.
        FileUtils::destroyInstance();
        root = makeDir();
        first = root + "/first";
        second = root + "/second";
        touch(first + "/both.txt", "from first");
        touch(second + "/both.txt", "from second");
        touch(second + "/drawable/only-second.png", "second only");
        // The first search path holds a folder of this name and the second a file, so a lookup
        // that only asked whether the path exists would stop too early.
        std::filesystem::create_directories(first + "/folder.png");
        touch(second + "/folder.png", "a file, not the folder");
        files = FileUtils::getInstance();
        files->setSearchPaths({first, second});
    }
    void TearDown() override {
        FileUtils::destroyInstance();
        std::filesystem::remove_all(root);
    }
    std::string root, first, second;
    FileUtils* files = nullptr;
};

}  // namespace

TEST_F(FileUtilsTest, ResolvesAgainstSearchPathsInOrder) {
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"both.txt", first + "/both.txt"},
        {"drawable/only-second.png", second + "/drawable/only-second.png"},
        {"folder.png", second + "/folder.png"},  // a folder of that name is not the file
        {"missing.png", ""},
        {"", ""},
        {"/absolute/is/kept.png", "/absolute/is/kept.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected);
        // An absolute name resolves to itself even when nothing is there, so a non-empty result
        // does not prove existence. That is why the expected value also asks the file system.
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty() && std::filesystem::exists(c.expected));
    }
}

TEST_F(FileUtilsTest, SearchPathEditing) {
    // The paths were set without a trailing slash and come back with one, which lets a file name
    // be appended directly.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{first + "/", second + "/"}));
    // This path is already in the list, so putting it in front has to move it. The size check
    // below would see three entries if it were added a second time.
    files->addSearchPath(second, true);
    EXPECT_EQ(files->fullPathForFilename("both.txt"), second + "/both.txt") << "front insertion wins";
    files->addSearchPath(first + "/");
    EXPECT_EQ(files->getSearchPaths().size(), 2u) << "a path already present is not added twice";
    files->setSearchPaths({});
    EXPECT_EQ(files->fullPathForFilename("both.txt"), "");
}

TEST_F(FileUtilsTest, ReadsAndWritesWholeFiles) {
    // The explicit length is needed because the text holds a zero byte: without it the string
    // would end after "a". The six bytes also include a CR LF pair and 0xff, which any text
    // conversion would alter.
    std::string binary("a\0b\r\n\xff", 6);
    std::string path = root + "/written.bin";
    ASSERT_TRUE(files->writeStringToFile(binary, path));
    EXPECT_EQ(files->getStringFromFile(path), binary);
    EXPECT_EQ(files->getDataFromFile(path).size(), 6u);
    EXPECT_EQ(files->getStringFromFile("both.txt"), "from first");
    // The three entries are the folders first and second from SetUp plus written.bin.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), std::filesystem::directory_iterator()), 3)
        << "no temporary file is left beside the written one";

    EXPECT_TRUE(files->getDataFromFile("missing.png").empty());
    EXPECT_TRUE(files->getStringFromFile(root + "/first").empty()) << "a folder reads as nothing";
    EXPECT_FALSE(files->writeStringToFile("x", root + "/no/such/dir/file.txt"));

    EXPECT_TRUE(files->removeFile(path));
    EXPECT_FALSE(files->isFileExist(path));
    // Removing a file that is already gone reports failure, unlike creating a folder that already
    // exists.
    EXPECT_FALSE(files->removeFile(path));
}

TEST_F(FileUtilsTest, CreatesNestedDirectories) {
    std::string nested = root + "/a/b/c";
    EXPECT_TRUE(files->createDirectory(nested));
    EXPECT_TRUE(files->isDirectoryExist(nested));
    EXPECT_TRUE(files->createDirectory(nested + "/")) << "existing folder";
    EXPECT_FALSE(files->createDirectory(first + "/both.txt/sub")) << "a file is in the way";
}

TEST_F(FileUtilsTest, EnvironmentChoosesAssetsAndWritablePath) {
    setenv("NIMBUS_ASSETS", first.c_str(), 1);
    std::string writable = root + "/writable/deeper";
    setenv("NIMBUS_WRITABLE_PATH", writable.c_str(), 1);
    // The variables are set before the old instance goes, so the new one is built with them in
    // place.
    FileUtils::destroyInstance();
    FileUtils* fresh = FileUtils::getInstance();
    // Clearing the variable before the checks shows that the assets folder was already taken over
    // when getInstance returned. The other variable stays set until the writable path has been
    // read.
    unsetenv("NIMBUS_ASSETS");
    EXPECT_EQ(fresh->getSearchPaths(), std::vector<std::string>{first + "/"});
    EXPECT_EQ(fresh->fullPathForFilename("both.txt"), first + "/both.txt");
    EXPECT_EQ(fresh->getWritablePath(), writable + "/");
    EXPECT_TRUE(std::filesystem::is_directory(writable)) << "the writable folder is created on demand";
    unsetenv("NIMBUS_WRITABLE_PATH");
}

TEST_F(FileUtilsTest, DefaultAssetsFolderIsFoundWithoutTheEnvironment) {
    unsetenv("NIMBUS_ASSETS");
    FileUtils::destroyInstance();
    std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
    // This must be an ASSERT, since the lines below index paths[0].
    ASSERT_EQ(paths.size(), 1u);
    // "/assets/" is eight characters long, so this compares the end of the path and leaves the
    // location open.
    EXPECT_EQ(paths[0].substr(paths[0].size() - 8), "/assets/");
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("drawable/drawable.plist")) << paths[0];
    // Both sides are made canonical because the same file may be reached through links or ".."
    // parts, which would make the plain strings differ.
    EXPECT_EQ(std::filesystem::canonical(FileUtils::getInstance()->fullPathForFilename("drawable/drawable.plist")),
              std::filesystem::canonical(nimbus_test::sourcePath("assets/drawable/drawable.plist")));
}
