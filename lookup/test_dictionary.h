// Test helpers shared by the lookup and practice tests: a fresh temporary
// directory to run each test in, and dictionary files written into it.
#ifndef UNMUDDLE_LOOKUP_TEST_DICTIONARY_H
#define UNMUDDLE_LOOKUP_TEST_DICTIONARY_H

#include <gtest/gtest.h>
#include <stdint.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lookup/dictionary.h"

// Each test runs in its own fresh directory under the system's temporary
// folder (TMPDIR), which is removed afterwards.
class InTempDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        oldDirectory_ = fs::current_path();
        std::random_device random;
        fs::path path;
        do {
            path = fs::temp_directory_path() / ("unmuddle-test-" + std::to_string(random()));
        } while (!fs::create_directory(path));   // false: the name was taken
        directory_ = path.string();
        fs::current_path(path);
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::current_path(oldDirectory_, error);
        EXPECT_FALSE(error) << "back to " << oldDirectory_.string();
        std::filesystem::remove_all(directory_, error);
    }

    std::string directory_;
    std::filesystem::path oldDirectory_;
};

inline std::string Le32(int32_t value)
{
    uint32_t v = (uint32_t)value;
    std::string bytes;
    for (int i = 0; i < 4; i++)
        bytes += (char)((v >> (8 * i)) & 0xFF);
    return bytes;
}

// One 9-byte record: the text, a NUL, then letter filler that a reader must
// never look at. Nine characters or more give a record without a NUL.
inline std::string Record(const std::string &text)
{
    std::string record = text.substr(0, DICT_RECORD_SIZE);
    if (record.size() < DICT_RECORD_SIZE)
        record += '\0';
    record.resize(DICT_RECORD_SIZE, 'Q');
    return record;
}

inline std::string Records(const std::vector<std::string> &texts)
{
    std::string bytes;
    for (const std::string &text : texts)
        bytes += Record(text);
    return bytes;
}

inline std::string FileNameFor(int16_t length)
{
    char name[DICT_NAME_SIZE];
    DictionaryFileName(length, name);
    return name;
}

// The 50-byte header that only 6dct.idx has; its 0x01 bytes would read as a
// huge count or as records if a reader failed to skip them.
inline std::string HeaderFor(int16_t length)
{
    return length == 6 ? std::string(DICT_HEADER_SIZE, '\x01') : std::string();
}

inline void WriteFile(const std::string &name, const std::string &bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    ASSERT_TRUE(out.good()) << name;
}

// "%ddct.idx" for length: header where due, a count, then the records.
inline void WriteDictionary(int16_t length, int32_t count, const std::string &records)
{
    WriteFile(FileNameFor(length), HeaderFor(length) + Le32(count) + records);
}

inline void WriteDictionary(int16_t length, const std::vector<std::string> &words)
{
    WriteDictionary(length, (int32_t)words.size(), Records(words));
}

#ifndef _WIN32
// Root reads files whatever their mode, so for the length of call() drop the
// effective user to "nobody". Returns false where that is not possible.
template <class Call>
bool WithoutRootPrivilege(Call call)
{
    if (geteuid() != 0) {
        call();
        return true;
    }
    const uid_t nobody = 65534;
    if (chmod(".", 0711) != 0 || seteuid(nobody) != 0)
        return false;
    call();
    return seteuid(0) == 0;
}
#endif

#endif
