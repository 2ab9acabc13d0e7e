// Test helpers shared by every test that reads dictionaries: a fresh
// temporary folder to run in, and dictionary files written into it. The
// files are written here byte by byte, not by lookup/'s writer, on purpose:
// the tests then hold the reader and the writer to the format from outside,
// and a fault shared by both cannot pass unseen.
#ifndef UNMUDDLE_TESTS_SUPPORT_TEST_DICTIONARY_H
#define UNMUDDLE_TESTS_SUPPORT_TEST_DICTIONARY_H

#include <gtest/gtest.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder (TMPDIR), made the
// current folder for the object's life and removed with everything in it.
// Aside leaves the current folder as it is: for a folder that outlives one
// test, or that is only handed to others by its path.
class TempFolder {
public:
    enum Mode { Enter, Aside };
    explicit TempFolder(Mode mode = Enter);
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// Each test runs in its own TempFolder.
class InTempDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::make_unique<TempFolder>();
        directory_ = folder_->path();
    }
    void TearDown() override { folder_.reset(); }

    std::string directory_;

private:
    std::unique_ptr<TempFolder> folder_;
};

std::string Le32(int32_t value);

// One 9-byte record: the text, a NUL, then letter filler that a reader must
// never look at. Nine characters or more give a record without a NUL.
std::string Record(const std::string &text);
std::string Records(const std::vector<std::string> &texts);

std::string FileNameFor(int16_t length);  // "%ddct.idx"

// The header that only 6dct.idx has; its 0x01 bytes would read as a huge
// count or as records if a reader failed to skip them.
std::string HeaderFor(int16_t length);

void WriteFile(const std::string &name, const std::string &bytes);

// "%ddct.idx" for length in the current folder: header where due, a count,
// then the records.
void WriteDictionary(int16_t length, int32_t count, const std::string &records);
void WriteDictionary(int16_t length, const std::vector<std::string> &words);

#ifndef _WIN32
// Root reads files whatever their mode, so for the length of call() drop the
// effective user to "nobody". Returns false where that is not possible.
bool WithoutRootPrivilege(const std::function<void()> &call);
#endif

#endif
