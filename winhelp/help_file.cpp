// Finding and reading the help file for winhelp.exe, with the Windows API.
#include "help_file.h"

#include <windows.h>

#include "help_markdown.h"

namespace {

// Turns a help file's name into its bytes, or into a Markdown page that says why there are none.
// ReadHelpFile builds a short list of candidate paths, takes the first that exists and is not a
// folder, and hands it to ReadRegularFile, which returns an empty string on success and a reason
// otherwise. HelpFileProblemPage tells not found from not read by whether path is empty. Text
// stays UTF-16 for the Windows calls and passes through Utf8 when it enters a page.
bool IsBareName(const std::wstring &name)
{
    return name.find_first_of(L"/\\:") == std::wstring::npos && name != L"." && name != L"..";
}

// Also true for names that are only partly absolute: \help.md lacks a drive, and C:help.md depends
// on that drive's current folder. FullPath completes both, while putting currentDir in front would
// spoil them.
bool IsAbsolute(const std::wstring &name)
{
    return (!name.empty() && (name[0] == L'\\' || name[0] == L'/')) ||
           (name.size() >= 2 && name[1] == L':');
}

// The first call returns the size with the closing null, the second the length without it, so the
// resize drops that null: 8, then 7, for C:\a.md.
std::wstring FullPath(const std::wstring &path)
{
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    full.resize(size);
    return full;
}

std::wstring Join(const std::wstring &folder, const std::wstring &name)
{
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/')
        return folder + name;
    return folder + L"\\" + name;
}

// Shaped to stand inside a sentence: HelpFileProblemPage puts the text after a colon and adds its
// own full stop.
std::wstring SystemMessage(DWORD error)
{
    wchar_t *text = nullptr;
    // ALLOCATE_BUFFER makes the system allocate the text and store its address in text, hence the
    // cast and the LocalFree below.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring message = text ? text : L"error " + std::to_wstring(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' '))
        message.pop_back();
    if (!message.empty())
        message[0] = towlower(message[0]);
    return message;
}

// Reads the whole file into *bytes, or says why not.
std::wstring ReadRegularFile(const std::wstring &path, std::string *bytes)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return SystemMessage(GetLastError());
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return L"it is not a regular file";
    // A device name (CON, NUL, COM1) opens a device, and a pipe would wait:
    // only what the file system calls a disk file is read.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return SystemMessage(GetLastError());
    std::wstring problem;
    LARGE_INTEGER size;
    if (GetFileType(file) != FILE_TYPE_DISK) {
        problem = L"it is not a regular file";
    } else if (!GetFileSizeEx(file, &size)) {
        problem = SystemMessage(GetLastError());
    } else if (size.QuadPart > LONGLONG(helpdoc::MOST_HELP_FILE_BYTES)) {
        problem =
            L"it is larger than " + std::to_wstring(helpdoc::MOST_HELP_FILE_BYTES / 1024) + L" KiB";
    } else {
        // One byte more than allowed, in case the file grew since.
        bytes->resize(helpdoc::MOST_HELP_FILE_BYTES + 1);
        DWORD total = 0, got = 0;
        while (total < bytes->size() &&
               ReadFile(file, &(*bytes)[total], DWORD(bytes->size() - total), &got, nullptr) &&
               got > 0)
            total += got;
        if (total < bytes->size() && GetLastError() != ERROR_SUCCESS &&
            GetLastError() != ERROR_HANDLE_EOF)
            problem = SystemMessage(GetLastError());
        else if (total > helpdoc::MOST_HELP_FILE_BYTES)
            problem = L"it is larger than " +
                      std::to_wstring(helpdoc::MOST_HELP_FILE_BYTES / 1024) + L" KiB";
        bytes->resize(total);
    }
    CloseHandle(file);
    if (!problem.empty())
        bytes->clear();
    return problem;
}

}  // namespace

HelpFile ReadHelpFile(const std::wstring &name, const std::wstring &currentDir,
                      const std::wstring &exeDir)
{
    HelpFile file;
    // searched stays empty too, so HelpFileProblemPage leaves out its list of places.
    if (name.empty())
        return file;
    std::vector<std::wstring> candidates;
    if (IsBareName(name))
        candidates = {Join(currentDir, name), Join(exeDir, name)};
    else
        candidates = {IsAbsolute(name) ? name : Join(currentDir, name)};
    // The first match wins even if it then cannot be read: exeDir is no fallback for an unreadable
    // file in currentDir.
    for (const std::wstring &candidate : candidates) {
        const std::wstring path = FullPath(candidate);
        file.searched.push_back(path);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            file.path = path;
            break;
        }
    }
    if (file.path.empty())
        return file;
    // A candidate that was not found leaves its error code behind, and ReadRegularFile looks at
    // GetLastError after a short read.
    SetLastError(ERROR_SUCCESS);
    file.problem = ReadRegularFile(file.path, &file.bytes);
    file.read = file.problem.empty();
    return file;
}

std::string HelpFileProblemPage(const HelpFile &file, const std::wstring &name)
{
    using helpdoc::EscapeMarkdown;
    if (file.path.empty()) {
        std::string page = "# Help file not found\n\nThe help file **" +
                           EscapeMarkdown(Utf8(name)) + "** was not found.\n";
        if (!file.searched.empty()) {
            page += "\nPlaces searched:\n\n";
            for (const std::wstring &place : file.searched)
                page += "- " + EscapeMarkdown(Utf8(place)) + "\n";
        }
        return page;
    }
    return "# Help file cannot be read\n\nThe help file **" + EscapeMarkdown(Utf8(file.path)) +
           "** cannot be read: " + EscapeMarkdown(Utf8(file.problem)) + ".\n";
}

// The first call counts the bytes, the second writes them. An empty string returns early because
// the conversion fails on a length of 0.
std::string Utf8(const std::wstring &text)
{
    if (text.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

// The reverse of Utf8, in the same two steps. With no flags set, malformed bytes are replaced, not
// refused.
std::wstring Wide(const std::string &utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &out[0], size);
    return out;
}
