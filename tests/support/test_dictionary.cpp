// Test helpers for folders and dictionaries; see test_dictionary.h.
#include "test_dictionary.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <random>

#include "lookup/dictionary.h"

namespace fs = std::filesystem;

TempFolder::TempFolder(Mode mode)
{
    std::random_device random;
    fs::path path;
    do {
        path = fs::temp_directory_path() / ("unmuddle-test-" + std::to_string(random()));
    } while (!fs::create_directory(path));  // false: the name was taken
    path_ = path.string();
    if (mode == Enter) {
        previous_ = fs::current_path().string();
        fs::current_path(path);
    }
}

TempFolder::~TempFolder()
{
    std::error_code error;
    if (!previous_.empty()) {
        fs::current_path(previous_, error);
        EXPECT_FALSE(error) << "back to " << previous_;
    }
    fs::remove_all(path_, error);
}

// Shifts put the lowest byte first whatever the machine's byte order: 258 gives 02 01, then zeros.
std::string Le32(int32_t value)
{
    uint32_t v = (uint32_t)value;
    std::string bytes;
    for (int i = 0; i < DICT_COUNT_SIZE; i++)
        bytes += (char)((v >> (8 * i)) & 0xFF);
    return bytes;
}

// "stop" becomes s, t, o, p, NUL, then four Q.
std::string Record(const std::string &text)
{
    std::string record = text.substr(0, DICT_RECORD_SIZE);
    if (record.size() < DICT_RECORD_SIZE)
        record += '\0';
    record.resize(DICT_RECORD_SIZE, 'Q');
    return record;
}

std::string Records(const std::vector<std::string> &texts)
{
    std::string bytes;
    for (const std::string &text : texts)
        bytes += Record(text);
    return bytes;
}

std::string FileNameFor(int16_t length)
{
    char name[DICT_NAME_SIZE];
    DictionaryFileName(length, name);
    return name;
}

std::string HeaderFor(int16_t length)
{
    return length == 6 ? std::string(DICT_HEADER_SIZE, '\x01') : std::string();
}

// A failed ASSERT returns from this function only; the calling test goes on.
void WriteFile(const std::string &name, const std::string &bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    ASSERT_TRUE(out.good()) << name;
}

// The count is written as given, not checked against the records, so a test can make the two
// disagree.
void WriteDictionary(int16_t length, int32_t count, const std::string &records)
{
    WriteFile(FileNameFor(length), HeaderFor(length) + Le32(count) + records);
}

void WriteDictionary(int16_t length, const std::vector<std::string> &words)
{
    WriteDictionary(length, (int32_t)words.size(), Records(words));
}

#ifndef _WIN32
bool WithoutRootPrivilege(const std::function<void()> &call)
{
    // An ordinary user is already bound by file modes, so call runs as it is.
    if (geteuid() != 0) {
        call();
        return true;
    }
    const uid_t nobody = 65534;
    // Mode 0711 lets the other user reach files here by name. Only the effective user changes,
    // which is what allows the return to root below.
    if (chmod(".", 0711) != 0 || seteuid(nobody) != 0)
        return false;
    call();
    return seteuid(0) == 0;
}
#endif
