// Naming and reading the image file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "brimsol/brimsol.h"
#include "image_file.h"
#include "temp_dir.h"
#include "text/text_codecs.h"

namespace {

struct NameCase {
    std::string name;
    std::string file;  // written into a fresh folder, or empty for none
    std::string bytes;
    std::string path;  // relative to the folder; "@" stands for the folder itself
    int expected;
};

class FileName : public ::testing::TestWithParam<NameCase> {
protected:
    std::string path() const {
        const auto& c = GetParam();
        if (!c.file.empty()) dir.write(c.file, c.bytes);
        return c.path == "@" ? dir.path().string() : (dir.path() / c.path).string();
    }
    vt::test::TempDir dir;
};

TEST_P(FileName, NarrowNameIsCheckedBeforeItIsKept) {
    EXPECT_EQ(Brimsol_setfilename(path().c_str()), GetParam().expected);
}

TEST_P(FileName, WideNameIsCheckedBeforeItIsKept) {
    std::u16string wide;
    Utf8ToUtf16String(wide, path());
    EXPECT_EQ(Brimsol_setfilenameW(wide.c_str()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, FileName,
                         ::testing::Values(NameCase{"Usable", "image.swu", "abc", "image.swu", BRIMSOL_OK},
                                           NameCase{"NonAsciiName", "Bild-\xC3\xA4\xE2\x82\xAC.swu", "abc",
                                                    "Bild-\xC3\xA4\xE2\x82\xAC.swu", BRIMSOL_OK},
                                           NameCase{"Missing", "", "", "nothing.swu", BRIMSOL_FILE_NOT_FOUND},
                                           NameCase{"Empty", "empty.swu", "", "empty.swu", BRIMSOL_FILE_SIZE},
                                           NameCase{"Folder", "", "", "@", BRIMSOL_FILE_SIZE},
                                           NameCase{"TooLongToKeep", "", "", std::string(600, 'n'),
                                                    BRIMSOL_NO_FILE_NAME}),
                         [](const auto& info) { return info.param.name; });

TEST(FileNameArguments, NullAndLoneSurrogateAreRefused) {
    EXPECT_EQ(Brimsol_setfilename(nullptr), BRIMSOL_FILE_NOT_FOUND);
    EXPECT_EQ(Brimsol_setfilenameW(nullptr), BRIMSOL_FILE_NOT_FOUND);
    const char16_t lone[] = {u'/', u't', u'm', u'p', u'/', 0xD800, u'x', 0};
    EXPECT_EQ(Brimsol_setfilenameW(lone), BRIMSOL_FILE_NOT_FOUND);
}

struct ReadCase {
    std::string name;
    std::size_t contentBytes;
    std::size_t expectedSize;
    std::size_t piece;  // bytes asked for at a time
    bool whole;
};

class ImageFileReading : public ::testing::TestWithParam<ReadCase> {
protected:
    // A file holding the case's content, read as an image of the expected size.
    brimsol::ImageFile open() {
        std::FILE* file = std::tmpfile();
        EXPECT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::rewind(file);
        return brimsol::ImageFile(file, GetParam().expectedSize);
    }
    // Reads the image piece by piece as the request is sent; false at the first refused piece.
    static bool readAll(brimsol::ImageFile& image, std::size_t piece, std::string& bytes) {
        bytes.clear();
        std::vector<unsigned char> buffer(piece);
        for (std::size_t at = 0; at < image.size(); at += piece) {
            const std::size_t n = std::min(piece, image.size() - at);
            if (!image.read(buffer.data(), n)) return false;
            bytes.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        }
        return true;
    }

    // Every byte value, so a piece put in the wrong place shows.
    const std::string content = [] {
        std::string bytes(GetParam().contentBytes, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
        return bytes;
    }();
};

// A file that shrinks or grows after its size was taken must not go out
// whole: the old reader filled the missing bytes with 0xFF. A file that
// grew is found at its last piece, before that piece is sent. A call sent
// again on a fresh connection reads the image from its first byte, also
// after only a part of it was read.
TEST_P(ImageFileReading, ReadsTheSizeTakenOrTellsTheFileChanged) {
    brimsol::ImageFile image = open();
    std::string bytes;
    EXPECT_EQ(readAll(image, GetParam().piece, bytes), GetParam().whole);
    EXPECT_EQ(image.changed(), !GetParam().whole);
    if (!GetParam().whole) {
        EXPECT_LT(bytes.size(), GetParam().expectedSize) << "the last piece is refused";
        unsigned char more = 0;
        EXPECT_FALSE(image.read(&more, 1)) << "and the file stays refused";
        return;
    }
    EXPECT_TRUE(bytes == content);
    unsigned char first[3] = {};
    ASSERT_TRUE(image.rewind());
    ASSERT_TRUE(image.read(first, std::min<std::size_t>(3, image.size())));
    ASSERT_TRUE(image.rewind());
    EXPECT_TRUE(readAll(image, GetParam().piece, bytes));
    EXPECT_TRUE(bytes == content) << "read again after a rewind";
    EXPECT_FALSE(image.changed());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageFileReading,
                         ::testing::Values(ReadCase{"Exact", 1000, 1000, 1000, true},
                                           ReadCase{"ExactInOddPieces", 1000, 1000, 7, true},
                                           ReadCase{"ExactByteByByte", 100, 100, 1, true},
                                           ReadCase{"Shrunk", 600, 1000, 128, false},
                                           ReadCase{"ShrunkToNothing", 0, 1000, 128, false},
                                           ReadCase{"GrewByOne", 1001, 1000, 128, false},
                                           ReadCase{"GrewByOneReadWhole", 1001, 1000, 1000, false}),
                         [](const auto& info) { return info.param.name; });

// Opening takes the size the request announces; what cannot be an image
// is refused before anything is sent.
TEST(ImageFileOpening, TakesTheSizeOrRefuses) {
    vt::test::TempDir dir;
    brimsol::ImageFile image;
    EXPECT_EQ(image.open(dir.write("image.swu", "abcde").string()), BRIMSOL_OK);
    EXPECT_EQ(image.size(), 5u);
    EXPECT_EQ(image.open((dir.path() / "missing.swu").string()), BRIMSOL_FILE_NOT_FOUND);
    EXPECT_EQ(image.open(dir.write("empty.swu", "").string()), BRIMSOL_FILE_SIZE);
    EXPECT_EQ(image.open(dir.path().string()), BRIMSOL_FILE_SIZE);
}

}  // namespace
