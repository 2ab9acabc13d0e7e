// Tests for the .rc reader: a small good file comes out as the expected table
// entries, each kind of fault is reported with its file and line, included
// files are read from the .rc file's folder and nothing outside it is.
#include "rc2table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "test_dictionary.h"

namespace {

class Rc2Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = folder_.path();
        iconDir_ = dir_ + "/icons";
        ASSERT_EQ(system(("mkdir -p " + iconDir_).c_str()), 0);
        Write(iconDir_ + "/tiny.ico", std::string("\0\0\1\0\xff", 5));
    }
    static void Write(const std::string &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Overwrites t.rc on each call. The folder "nowhere" is not created, so finding tiny.ico in
    // iconDir_ also shows that the search goes on past a missing folder.
    bool Convert(const std::string &rcText, std::string *out, std::string *error)
    {
        Write(dir_ + "/t.rc", rcText);
        return ConvertRcFiles({dir_ + "/t.rc"}, {dir_ + "/nowhere", iconDir_}, out, error);
    }

    // Aside: a reader that looked in the current folder in place of the
    // .rc file's own must not pass by luck.
    TempFolder folder_{TempFolder::Aside};
    std::string dir_, iconDir_;
};

TEST_F(Rc2Table, WritesEveryEntryWithExpressionsAsWritten)
{
    const char *rc =
        "/* a comment\n"
        "   over two lines */\n"
        "#include <windows.h>\n"
        "#include \"resource.h\"\n"
        "Tiny ICON \"tiny.ico\"   // trailing comment\n"
        "MAIN DIALOG 9, 32, 292, -120\n"
        "STYLE WS_CAPTION | WS_SYSMENU |\n"
        "      DS_ABSALIGN\n"
        "EXSTYLE 0x8\n"
        "CAPTION \"Say \"\"hi\"\" \\\\ now?\"\n"
        "CLASS \"UnMuddle\"\n"
        "FONT 8, \"Helv\"\n"
        "BEGIN\n"
        "    CONTROL \"Solve\", IDC_SOLVE, \"BUTTON\", BS_PUSHBUTTON | WS_TABSTOP, 177, 95, 41, "
        "12\n"
        "    CONTROL \"caf\xc3\xa9\", IDOK, \"STATIC\", SS_LEFT, 1, 2, 3, 4, WS_EX_TOPMOST\n"
        "END\n"
        "about DIALOG 1, 2, 3, 4\n"
        "BEGIN\n"
        "END\n";
    std::string out, error;
    ASSERT_TRUE(Convert(rc, &out, &error)) << error;

    // Each entry is searched for on its own, so their order is not checked. The table puts the
    // extended style before the coordinates although the script has it last: 0 for IDC_SOLVE,
    // WS_EX_TOPMOST for IDOK. Bytes outside ASCII become three-digit octal escapes, so c3 a9 reads
    // \303\251. The "about" dialog shows the defaults: a popup style, an empty caption, and null
    // class, font and items.
    const std::vector<std::string> expected = {
        "#include <windows.h>\n#include \"resource.h\"\n#include \"resource_table.h\"\n",
        "    0x00, 0x00, 0x01, 0x00, 0xff,\n",
        "{\"Tiny\", IconData0, sizeof IconData0},",
        "const int ResIconCount = 1;",
        "{\"BUTTON\", \"Solve\", IDC_SOLVE, static_cast<uint32_t>(BS_PUSHBUTTON | WS_TABSTOP), 0, "
        "177, 95, 41, 12},",
        "{\"STATIC\", \"caf\\303\\251\", IDOK, static_cast<uint32_t>(SS_LEFT), "
        "static_cast<uint32_t>(WS_EX_TOPMOST), 1, 2, 3, 4},",
        "{\"MAIN\", static_cast<uint32_t>(WS_CAPTION | WS_SYSMENU | DS_ABSALIGN), 9, 32, 292, "
        "-120,",
        "\"Say \\\"hi\\\" \\\\ now\\?\", \"UnMuddle\", \"Helv\", 8,",
        "DialogItems0, 2},",
        "{\"about\", static_cast<uint32_t>(WS_POPUP | WS_BORDER | WS_SYSMENU), 1, 2, 3, 4,",
        "\"\", nullptr, nullptr, 0,\n     nullptr, 0},",
        "const int ResDialogCount = 2;",
    };
    for (const std::string &line : expected)
        EXPECT_NE(out.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << out;
}

TEST_F(Rc2Table, ReportsEachFaultWithItsLine)
{
    struct Case {
        const char *rc;
        const char *where;    // ":LINE: "
        const char *message;  // part of the message
    };
    const Case cases[] = {
        {"X ICON \"tiny.ico\"\nX MENU\n", ":2: ", "unknown statement 'X MENU'"},
        {"D DIALOG 0, 0, 1, 1\nMENU M\nBEGIN\nEND\n", ":2: ", "unknown dialog statement 'MENU'"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1\nEND\n",
         ":3: ", "unknown control statement 'LTEXT'"},
        {"\n\nD DIALOG 0, 0, 1, 1\nCAPTION \"Un-Muddle\nBEGIN\nEND\n",
         ":4: ", "unterminated string"},
        {"// icons\nI ICON \"absent.ico\"\n", ":2: ", "icon file 'absent.ico' not found"},
        {"#include <windows.h>\n#define X 1\n",
         ":2: ", "unsupported preprocessor directive '#define'"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  CONTROL \"a\", 1, \"EDIT\", ES_LEFT, 0, 0, 1\nEND\n",
         ":4: ", "expected ','"},
        {"D DIALOG 0, 0, 40000, 1\n", ":1: ", "out of range"},
        {"/* never closed\n\nD DIALOG 0, 0, 1, 1\n", ":1: ", "unterminated comment"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n  CONTROL \"a\", 1, \"EDIT\", 0, 0, 0, 1, 1\n",
         ":1: ", "has no END"},
    };
    for (const Case &c : cases) {
        // The preset text proves that a failed run leaves *out alone.
        std::string out = "untouched", error;
        EXPECT_FALSE(Convert(c.rc, &out, &error)) << c.rc;
        EXPECT_EQ(out, "untouched");
        EXPECT_NE(error.find(dir_ + "/t.rc" + c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(Rc2Table, FollowsIncludesBelowItsFolderAndTakesSeveralFiles)
{
    ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
    // This icon is neither beside t.rc nor in iconDir_, so it is found only by looking beside
    // more.rc. Its last byte, 0x7f, tells it from tiny.ico, which ends in 0xff.
    Write(dir_ + "/sub/own.ico", std::string("\0\0\1\0\x7f", 5));
    Write(dir_ + "/sub/more.rc",
          "#include \"ids.h\"\n"
          "Own ICON \"own.ico\"\n"  // beside the file that names it
          "INNER DIALOG 1, 2, 3, 4\nBEGIN\nEND\n");
    Write(dir_ + "/second.rc", "SECOND DIALOG 5, 6, 7, 8\nBEGIN\nEND\n");
    Write(dir_ + "/t.rc",
          "#include \"sub/more.rc\"\n#include \"ids.h\"\nOUTER DIALOG 0, 0, 1, 1\nBEGIN\nEND\n");
    std::string out, error;
    ASSERT_TRUE(ConvertRcFiles({dir_ + "/t.rc", dir_ + "/second.rc"}, {iconDir_}, &out, &error))
        << error;
    // The "from" line names just the scripts passed in, not the included more.rc.
    for (const char *part : {"{\"INNER\",", "{\"OUTER\",", "{\"SECOND\",", "{\"Own\", IconData0",
                             "0x7f", "from t.rc, second.rc."})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\nin:\n" << out;
    // Both more.rc and t.rc include ids.h; equal first and last positions mean it is not written
    // twice.
    EXPECT_EQ(out.find("#include \"ids.h\""), out.rfind("#include \"ids.h\""));  // once

    Write(dir_ + "/sub/more.rc", "\n\nINNER DIALOG 1, 2 BEGIN\n");
    EXPECT_FALSE(ConvertRcFiles({dir_ + "/t.rc"}, {}, &out, &error));
    // rfind with position 0 can match only at the very start, so this tests that the error begins
    // with the path.
    EXPECT_EQ(error.rfind(dir_ + "/sub/more.rc:3: expected ','", 0), 0u)
        << error;  // the file the fault is in
}

TEST_F(Rc2Table, RefusesFilesOutsideItsFolderAndAnythingButRegularFiles)
{
    ASSERT_EQ(mkdir((dir_ + "/inner").c_str(), 0755), 0);
    // The content is a valid script, so a refusal can only come from where the file lies. For a
    // folder /tmp/rc2table_test.abc123, up becomes "../rc2table_test.abc123-outside.rc".
    const std::string outside = dir_ + "-outside.rc";  // beside the test's folder
    const std::string up = "../" + outside.substr(outside.rfind('/') + 1);
    Write(outside, "OUT DIALOG 0, 0, 1, 1\nBEGIN\nEND\n");
    // The link's own name lies inside the folder; only following it shows that the target does
    // not.
    ASSERT_EQ(symlink(outside.c_str(), (dir_ + "/link.rc").c_str()), 0);
    ASSERT_EQ(mkfifo((dir_ + "/pipe.rc").c_str(), 0600), 0);  // opening it would wait for good
    // line is a std::string because some cases are joined with up at run time. Headers and icons
    // are held to the same path rules as scripts, and a device name is refused in a subfolder and
    // with an extension too.
    const struct {
        std::string line;
        const char *message;
    } cases[] = {
        {"#include \"/etc/passwd\"", "an absolute path"},
        {"#include \"" + up + "\"", "'..' leaves the folder"},
        {"#include \"inner/../" + up + "\"", "'..' leaves the folder"},
        {"#include \"NUL\"", "a device name"},
        {"#include \"inner/com1.rc\"", "a device name"},
        {"#include \"C:outside.rc\"", "a drive or device"},
        {"#include \"inner\\\\x.rc\"", "write '/'"},
        {"#include \"/etc/x.h\"", "an absolute path"},
        {"#include \"link.rc\"", "lies outside its folder"},
        {"#include \"inner\"", "not a regular file"},
        {"#include \"pipe.rc\"", "not a regular file"},
        {"#include \"t.rc\"", "includes itself"},
        {"#include \"absent.rc\"", "not found"},
        {"I ICON \"/etc/hostname\"", "an absolute path"},
        {"I ICON \"" + up + "\"", "'..' leaves the folder"},
    };
    for (const auto &c : cases) {
        std::string out = "untouched", error;
        EXPECT_FALSE(Convert("// first\n" + c.line + "\n", &out, &error)) << c.line;
        EXPECT_EQ(out, "untouched");
        EXPECT_EQ(error.rfind(dir_ + "/t.rc:2: ", 0), 0u) << c.line << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
    }
    // This file sits beside dir_ rather than in it, so TearDown would not remove it.
    unlink(outside.c_str());
}

}  // namespace
