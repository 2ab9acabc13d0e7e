// Tests of the dictionary reader: file names, the two layouts, the count,
// files that end early, and files that cannot serve as a dictionary.
#include "lookup/dictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_dictionary.h"

namespace {

// Tests that touch files use this fixture, because they write and open them by names relative to
// the current folder, such as "3dct.idx".
class Dictionary : public InTempDirectory {};

// Keeps the stored count apart from the records handed out, since the two differ when the count is
// negative or runs past the end of the file.
struct ReadResult {
    int32_t opened = 0;
    int32_t count = 0;
    std::vector<std::string> records;  // each record's full 9 bytes
};

// Opens the file, drains it one record at a time and closes it. When opening fails, count stays 0
// and records stays empty, so a test must check opened to tell a missing file from an empty one.
ReadResult ReadAll(const char *path, int16_t length)
{
    ReadResult result;
    static DictionaryReader reader;  // 64 KiB: keep it off the test's stack
    result.opened = OpenDictionaryPath(path, length, &reader);
    if (!result.opened)
        return result;
    result.count = reader.count;
    char record[DICT_RECORD_SIZE];
    while (ReadDictRecord(&reader, record))
        result.records.emplace_back(record, DICT_RECORD_SIZE);
    // The end must be lasting: a second call after the first 0 gives 0 again.
    EXPECT_EQ(ReadDictRecord(&reader, record), 0) << "reading on after the end";
    CloseDictionary(&reader);
    return result;
}

ReadResult ReadAll(int16_t length)
{
    return ReadAll(FileNameFor(length).c_str(), length);
}

TEST(DictionaryName, IsTheLengthInDecimalBeforeDctIdx)
{
    const struct {
        int16_t length;
        const char *name;
    } cases[] = {
        {3, "3dct.idx"},   {6, "6dct.idx"},         {12, "12dct.idx"},         {0, "0dct.idx"},
        {-1, "-1dct.idx"}, {32767, "32767dct.idx"}, {-32768, "-32768dct.idx"},
    };
    for (const auto &c : cases) {
        char name[DICT_NAME_SIZE];
        DictionaryFileName(c.length, name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(Dictionary, ReadsTheTwentyTwoByteExampleInFileOrder)
{
    std::string bytes = Le32(2) + Record("CAT") + Record("ACT");
    // 4 bytes of count and two records of 9 make 22.
    ASSERT_EQ(bytes.size(), 22u);
    WriteFile("3dct.idx", bytes);

    ReadResult result = ReadAll(3);
    ASSERT_EQ(result.opened, 1);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(result.records, (std::vector<std::string>{Record("CAT"), Record("ACT")}));
}

TEST_F(Dictionary, SkipsTheFiftyByteHeaderOfTheSixLetterFileOnly)
{
    // 50 header bytes, 4 of count and 9 of record: 63 in all. The same bytes go into both files,
    // so only the name can cause the different results.
    std::string bytes = std::string(DICT_HEADER_SIZE, '\x01') + Le32(1) + Record("LISTEN");
    WriteFile("6dct.idx", bytes);
    WriteFile("5dct.idx", bytes);

    ReadResult six = ReadAll(6);
    EXPECT_EQ(six.count, 1);
    EXPECT_EQ(six.records, std::vector<std::string>{Record("LISTEN")});

    // Elsewhere the count is bytes 0..3 and record 0 starts at byte 4; the
    // file then ends long before that count.
    ReadResult five = ReadAll(5);
    EXPECT_EQ(five.count, 0x01010101);
    // Without a header 63 - 4 = 59 bytes follow the count: six whole records, with 5 bytes left
    // over that must not come out.
    ASSERT_EQ(five.records.size(), (bytes.size() - 4) / DICT_RECORD_SIZE);
    EXPECT_EQ(five.records[0], std::string(DICT_RECORD_SIZE, '\x01'));
}

TEST_F(Dictionary, HeaderIsDecidedByTheLastPathComponent)
{
    ASSERT_TRUE(std::filesystem::create_directory("sub"));
    const std::string withHeader =
        std::string(DICT_HEADER_SIZE, '\x01') + Le32(1) + Record("ABCDEF");
    const struct {
        const char *path;
        bool skipsHeader;
    } cases[] = {{"sub/6dct.idx", true},
                 {"./6dct.idx", true},
                 {"x6dct.idx", false},
                 {"6dct.idx.old", false},
                 {"sub/3dct.idx", false}};
    for (const auto &c : cases) {
        WriteFile(c.path, withHeader);
        // Length 6 is passed for every path, so a skipped header can only come from the name.
        ReadResult result = ReadAll(c.path, 6);
        ASSERT_EQ(result.opened, 1) << c.path;
        EXPECT_EQ(result.count, c.skipsHeader ? 1 : 0x01010101) << c.path;
    }
}

TEST_F(Dictionary, CountOfZeroOrLessReadsNoRecord)
{
    for (int32_t count : {0, -1, -9, INT32_MIN}) {
        WriteDictionary(3, count, Records({"CAT", "ACT"}));
        ReadResult result = ReadAll(3);
        ASSERT_EQ(result.opened, 1) << count;
        // The count is reported as stored, even when it is negative and no record is read.
        EXPECT_EQ(result.count, count);
        EXPECT_TRUE(result.records.empty()) << count;
    }
}

TEST_F(Dictionary, IgnoresBytesAfterTheLastCountedRecord)
{
    // After the one counted record come 22 more bytes, enough for two whole records, so only the
    // count can stop the reading.
    WriteDictionary(3, 1, Records({"CAT", "ACT"}) + "trailing junk");
    EXPECT_EQ(ReadAll(3).records, std::vector<std::string>{Record("CAT")});
}

TEST_F(Dictionary, LengthWithoutAFileIsMissingAndAnyExistingFileIsRead)
{
    WriteDictionary(3, {"CAT"});
    WriteDictionary(7, {"EXAMPLE"});
    EXPECT_EQ(ReadAll(2).opened, 0);
    EXPECT_EQ(ReadAll(4).opened, 0);
    EXPECT_EQ(ReadAll(7).records, std::vector<std::string>{Record("EXAMPLE")});
}

TEST_F(Dictionary, FileEndingEarlyGivesItsWholeRecordsOnly)
{
    // A count far beyond the file must end at once, not read for minutes.
    WriteDictionary(3, 2000000000, Records({"CAT", "DOG", "ACT"}));
    EXPECT_EQ(ReadAll(3).records.size(), 3u);

    // The third record is cut to 5 bytes. All three letters of ACT are there, yet it is held back
    // because the record is not whole.
    WriteDictionary(3, 3, Records({"CAT", "DOG"}) + Record("ACT").substr(0, 5));
    EXPECT_EQ(ReadAll(3).records, (std::vector<std::string>{Record("CAT"), Record("DOG")}));
}

TEST_F(Dictionary, FileTooShortForItsCountOpensEmpty)
{
    const struct {
        int16_t length;
        std::string bytes;
    } cases[] = {
        {3, ""},
        {3, "\x05\x00"},
        {6, std::string(30, '\x01')},
        {6, std::string(DICT_HEADER_SIZE + 2, '\x01')},
    };
    for (const auto &c : cases) {
        WriteFile(FileNameFor(c.length), c.bytes);
        ReadResult result = ReadAll(c.length);
        ASSERT_EQ(result.opened, 1) << c.bytes.size();
        // With 52 bytes, 6dct.idx has its header and two of the four count bytes; these must not
        // turn into a partial count.
        EXPECT_EQ(result.count, 0);
        EXPECT_TRUE(result.records.empty());
    }
}

// Records are read a block at a time; every record must come out once, in
// order, across block boundaries and up to the count exactly.
TEST_F(Dictionary, ReadsEveryCountedRecordAcrossBlocks)
{
    // 3 * 7281 + 5 = 21848 records: three full blocks and a short fourth one.
    const int32_t present = 3 * DICT_BLOCK_RECORDS + 5;
    std::vector<std::string> words;
    for (int32_t i = 0; i < present; i++) {
        std::string word;
        // Writes i in base 26, lowest digit first, so 27 gives "BBAA". Four letters allow 456976
        // words, so each record is different and a lost, repeated or swapped one shows up.
        for (int32_t v = i, k = 0; k < 4; k++, v /= 26)
            word += (char)('A' + v % 26);
        words.push_back(word);
    }
    // The counts end at the last record present, exactly on a block boundary, one past a boundary,
    // one short of the second, and 100 beyond the file.
    for (int32_t count : {present, DICT_BLOCK_RECORDS, DICT_BLOCK_RECORDS + 1,
                          2 * DICT_BLOCK_RECORDS - 1, present + 100}) {
        WriteDictionary(4, count, Records(words));
        ReadResult result = ReadAll(4);
        int32_t expected = count < present ? count : present;
        // Must be an ASSERT: the loop below indexes records up to expected.
        ASSERT_EQ((int32_t)result.records.size(), expected) << count;
        for (int32_t i = 0; i < expected; i++)
            ASSERT_EQ(result.records[i], Record(words[i])) << "record " << i << " of " << count;
    }
}

TEST_F(Dictionary, NameThatIsNoReadableRegularFileCountsAsMissing)
{
    // On some systems fopen opens a directory for reading, so a successful open alone does not
    // prove a regular file.
    ASSERT_TRUE(std::filesystem::create_directory("3dct.idx"));
    EXPECT_EQ(ReadAll(3).opened, 0) << "directory";

#ifndef _WIN32  // Windows links need a privilege, and it has no mode bits to deny reading
    // The link names itself, so resolving it never reaches a file.
    ASSERT_EQ(symlink("4dct.idx", "4dct.idx"), 0);
    EXPECT_EQ(ReadAll(4).opened, 0) << "symbolic link loop";

    ASSERT_EQ(symlink("nowhere", "5dct.idx"), 0);
    EXPECT_EQ(ReadAll(5).opened, 0) << "dangling link";

    WriteDictionary(6, {"LISTEN"});
    ASSERT_EQ(chmod("6dct.idx", 0), 0);
    ReadResult result;
    // Root may read a file whatever its mode bits, so the read has to run without that privilege
    // for mode 0 to matter.
    ASSERT_TRUE(WithoutRootPrivilege([&] { result = ReadAll(6); }));
    EXPECT_EQ(result.opened, 0) << "no read permission";
#endif
}

}  // namespace
