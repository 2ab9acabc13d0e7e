// Tests for finding and loading help files: the search order, names taken as
// given, the real help file's links, the page shown for a missing or unreadable
// file, what a hostile file's pictures, markup and links can reach, and that
// the page's anchors and links are the Windows viewer's (helpdoc's reader).
#include "help_document.h"
#include "help_markdown.h"
#include "test_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <sys/stat.h>

namespace {

// A build or install tree in miniature: the current folder, the viewer's
// folder and the data folder it finds through ../../share/unmuddle.
class HelpFiles : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so no test runs on a half-built tree.
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(root_.isValid());
        cwd_ = root_.filePath("work");
        exeDir_ = root_.filePath("prefix/libexec/unmuddle");
        // Two steps up from prefix/libexec/unmuddle is prefix, so ../../share/unmuddle from
        // exeDir_ lands exactly on this folder.
        dataDir_ = root_.filePath("prefix/share/unmuddle");
        // Both trees get a sub folder, so a search for sub/unmuddle.hlp can only fail for want of
        // the file, not of its folder.
        ASSERT_TRUE(QDir().mkpath(cwd_ + "/sub") && QDir().mkpath(exeDir_) &&
                    QDir().mkpath(dataDir_ + "/sub"));
    }

    // The file is closed, and so written out, when the QFile goes out of scope; a search made
    // right after the call sees it complete. A failed assertion leaves only this helper, not the
    // test that called it.
    static void Touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Title\n");
    }

    // gtest builds a new fixture for each test, so each gets its own empty tree, removed again
    // with this member.
    QTemporaryDir root_;
    QString cwd_, exeDir_, dataDir_;
};

TEST_F(HelpFiles, BareNameIsLookedForInTheCurrentFolderThenTheDataFolder)
{
    // The order matters: with the file in the data folder alone the search has to fall through to
    // it, and the copy added to the current folder afterwards must win while the first is still
    // there.
    Touch(dataDir_ + "/unmuddle.hlp");
    HelpFileSearch search = FindHelpFile("unmuddle.hlp", cwd_, exeDir_);
    EXPECT_EQ(search.path, dataDir_ + "/unmuddle.hlp");

    Touch(cwd_ + "/unmuddle.hlp");
    search = FindHelpFile("unmuddle.hlp", cwd_, exeDir_);
    EXPECT_EQ(search.path, cwd_ + "/unmuddle.hlp");

    search = FindHelpFile("other.hlp", cwd_, exeDir_);
    EXPECT_TRUE(search.path.isEmpty());
    EXPECT_EQ(search.searched, QStringList({cwd_ + "/other.hlp", dataDir_ + "/other.hlp"}));
}

TEST_F(HelpFiles, NameWithAFolderIsTriedOnlyAsGiven)
{
    // Files of the same name wait in the data folder, so a search that wrongly fell back to it
    // would return a path instead of an empty one.
    Touch(dataDir_ + "/sub/unmuddle.hlp");
    Touch(dataDir_ + "/unmuddle.hlp");
    struct Case {
        QString name, tried;
    };
    // The expected paths are cleaned: ../unmuddle.hlp from work becomes unmuddle.hlp in the root.
    // A backslash is enough to make a name count as having a folder, yet it stays in the path as
    // it is. For "..", the place tried exists but is a folder, so it is still not a file found.
    const Case cases[] = {
        {"sub/unmuddle.hlp", cwd_ + "/sub/unmuddle.hlp"},
        {"../unmuddle.hlp", root_.filePath("unmuddle.hlp")},
        {"sub\\unmuddle.hlp", cwd_ + "/sub\\unmuddle.hlp"},
        {"..", root_.path()},
        {dataDir_ + "/sub/../absent.hlp", dataDir_ + "/absent.hlp"},
    };
    for (const Case &c : cases) {
        HelpFileSearch search = FindHelpFile(c.name, cwd_, exeDir_);
        EXPECT_TRUE(search.path.isEmpty()) << c.name.toStdString();
        EXPECT_EQ(search.searched, QStringList{c.tried}) << c.name.toStdString();
    }
    EXPECT_EQ(FindHelpFile(dataDir_ + "/sub/unmuddle.hlp", cwd_, exeDir_).path,
              dataDir_ + "/sub/unmuddle.hlp");
}

TEST_F(HelpFiles, MissingFileGivesAPageNamingItAndThePlacesSearched)
{
    HelpDocument doc;
    EXPECT_FALSE(
        LoadHelpDocument(FindHelpFile("unmuddle.hlp", cwd_, exeDir_), "unmuddle.hlp", &doc));
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains("Help file not found")) << text.toStdString();
    EXPECT_TRUE(text.contains("unmuddle.hlp"));
    EXPECT_TRUE(text.contains(cwd_ + "/unmuddle.hlp")) << text.toStdString();
    EXPECT_TRUE(text.contains(dataDir_ + "/unmuddle.hlp")) << text.toStdString();
}

// The anchors of the page's headings, in order, one a line.
std::string Anchors(const HelpDocument &doc)
{
    std::string anchors;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() > 0 && !block.begin().atEnd())
            for (const QString &name : block.begin().fragment().charFormat().anchorNames())
                anchors += name.toStdString() + "\n";
    return anchors;
}

TEST(HelpDocument, EveryLinkInTheHelpFileLeadsToOneOfItsHeadings)
{
    EnsureTestApplication();
    HelpDocument doc;
    ASSERT_TRUE(
        LoadHelpDocument(FindHelpFile(UNMUDDLE_HELP_FILE, QDir::currentPath(), QDir::currentPath()),
                         "unmuddle.hlp", &doc));
    const std::string anchors = Anchors(doc);
    EXPECT_GE(std::count(anchors.begin(), anchors.end(), '\n'), 5);
    EXPECT_GE(doc.LinkTargets().size(), 5);
    for (const QString &link : doc.LinkTargets()) {
        const std::string written = link.toStdString();
        EXPECT_EQ(helpdoc::ClassifyLink(written), helpdoc::LINK_ANCHOR) << written;
        EXPECT_NE(("\n" + anchors).find("\n" + helpdoc::AnchorName(written) + "\n"),
                  std::string::npos)
            << written;
    }
}

// Qt's reader draws this viewer's page and helpdoc's the Windows viewer's:
// the headings must anchor alike, and the links must be the same targets, for
// the rules judge a target as written. The shipped file, and one with what
// might read differently: non-ASCII, dashes, punctuation, markup in headings,
// a heading twice, and a very long one.
TEST_F(HelpFiles, AnchorsAndLinksAreTheWindowsViewers)
{
    const std::string longHeading = [] {
        std::string text;
        for (int i = 0; i < 400; ++i)
            text += "Word\xE2\x80\x94\xC3\x89t\xC3\xA9 ";
        return text;
    }();
    const std::string hostile =
        "# \xC3\x89t\xC3\xA9\n\n"
        "## Words \xE2\x80\x94 and lists\n\n"
        "## Help... & About (3.7): \"quoted\", 'single', \xE2\x80\x9C"
        "curly\xE2\x80\x9D!?\n\n"
        "## snake_case Caf\xC3\xA9 \xC2\xABguillemets\xC2\xBB \xE2\x80\x93 en dash\n\n"
        "## \xC3\x89t\xC3\xA9\n\n"
        "### \xCE\xA3\xCE\x91\xCE\xA3 Stra\xC3\x9F"
        "e \xC4\xB0stanbul \xC7\x85 \xE2\x85\xA0 "
        "\xF0\x9D\x90\x80 \xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC\n\n"
        "## *Bold* and `code` and [a link](#words--and-lists) \\# tab\there&nbsp;nbsp\n\n"
        "Setext \xC3\x9C"
        "ber\n---\n\n"
        "#### Trailing hashes ##\n\n"
        "# " +
        longHeading +
        "\n\n"
        "Links: [a](#\xC3\xA9t\xC3\xA9) [b](https://x.org/\xC3\xA9) "
        "[c](https://x.org/%C3%A9) [d](mailto:a@x.org?subject=Hi&attach=x) "
        "[e](<https://x.org/a b>) [f](file:///etc/passwd) <https://x.org/auto>\n";
    QFile file(cwd_ + "/hostile.hlp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hostile.data(), qint64(hostile.size()));
    file.close();

    for (const QString &path : {QString(UNMUDDLE_HELP_FILE), cwd_ + "/hostile.hlp"}) {
        HelpDocument doc;
        ASSERT_TRUE(LoadHelpDocument(FindHelpFile(path, cwd_, exeDir_), path, &doc));
        QFile read(path);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        const helpdoc::Document windows = helpdoc::ParseHelpMarkdown(read.readAll().toStdString());
        std::string anchors, links;
        int headings = 0;
        for (const helpdoc::Block &block : windows.blocks)
            if (block.kind == helpdoc::BLOCK_HEADING) {
                anchors += block.anchor + "\n";
                ++headings;
            }
        for (const std::string &link : windows.links)
            if (("\n" + links).find("\n" + link + "\n") == std::string::npos)
                links += link + "\n";
        EXPECT_GE(headings, 5) << path.toStdString();
        EXPECT_EQ(Anchors(doc), anchors) << path.toStdString();
        EXPECT_EQ(doc.LinkTargets().join('\n').toStdString() + "\n", links) << path.toStdString();
    }
}

TEST_F(HelpFiles, AFileThatIsNotARegularOneOrIsTooLargeIsNotReadButExplained)
{
    const QString pipe = cwd_ + "/pipe.hlp";
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);  // opening it would wait for good
    // The device reports a size of 0 but never stops giving bytes, so a size limit checked before
    // reading would not stop it; the kind of file has to be checked, through the link.
    ASSERT_TRUE(QFile::link("/dev/zero", cwd_ + "/endless.hlp"));
    QFile large(cwd_ + "/large.hlp");
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte past the limit, 1048577 against 1048576, is the smallest size that must be refused.
    // The limit is 1024 times 1024 bytes, hence the "1024 KiB" in the reason expected below.
    ASSERT_TRUE(large.resize(HELP_FILE_MAX_BYTES + 1));
    large.close();
    struct Case {
        const char *name, *reason;
    };
    const Case cases[] = {
        {"pipe.hlp", "not a regular file"},
        {"endless.hlp", "not a regular file"},
        {"large.hlp", "larger than 1024 KiB"},
    };
    for (const Case &c : cases) {
        HelpDocument doc;
        EXPECT_FALSE(LoadHelpDocument(FindHelpFile(c.name, cwd_, exeDir_), c.name, &doc)) << c.name;
        const QString text = doc.toPlainText();
        EXPECT_TRUE(text.contains("Help file cannot be read")) << text.toStdString();
        EXPECT_TRUE(text.contains(cwd_ + "/" + c.name)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
    }
}

// Pictures of two sizes: one the help file may show, and one it must not reach.
void SavePicture(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so it is filled before it is saved.
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

TEST_F(HelpFiles, PicturesAreReadOnlyFromTheHelpFilesOwnFolder)
{
    // The size tells the outcomes apart: 3x2 is a picture that may be shown, 7x5 one that must not
    // be reached, and 16x16 the blank put in place of a refused one.
    SavePicture(cwd_ + "/inside.png", 3, 2);
    SavePicture(cwd_ + "/sub/deeper.png", 3, 2);
    SavePicture(root_.filePath("outside.png"), 7, 5);
    SavePicture(exeDir_ + "/cwd-only.png", 7, 5);  // the process's own folder, below
    // The link's name lies inside the folder and only its target lies outside, so the name alone
    // cannot decide; the link has to be resolved.
    ASSERT_TRUE(QFile::link(root_.filePath("outside.png"), cwd_ + "/link.png"));
    const QString outside = root_.filePath("outside.png");
    QFile help(cwd_ + "/unmuddle.hlp");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    // The last name leaves the folder and comes back: work/sub, work, the root, then
    // work/inside.png. It ends inside and is therefore allowed, which shows that the place reached
    // counts and not the presence of "..".
    help.write(("# Pictures\n\n![a](inside.png) ![b](sub/deeper.png) ![c](../outside.png) ![d](" +
                outside + ") ![e](file://" + outside +
                ") ![f](link.png) ![g](/dev/zero) ![h](cwd-only.png)"
                " ![i](http://example.org/x.png) ![j](sub/../../work/inside.png)\n")
                   .toUtf8());
    help.close();

    // Qt reads a picture's name relative to the current folder when a page
    // gives it none: that must never be reached.
    const QString before = QDir::currentPath();
    // With exeDir_ as the current folder, a plain relative read of cwd-only.png would succeed and
    // show up as 7x5.
    ASSERT_TRUE(QDir::setCurrent(exeDir_));
    HelpDocument doc;
    ASSERT_TRUE(
        LoadHelpDocument(FindHelpFile("unmuddle.hlp", cwd_, exeDir_), "unmuddle.hlp", &doc));
    doc.documentLayout()->documentSize();  // the layout is what asks for the pictures
    // Put back only after the layout has asked for the pictures, and put back at all because the
    // current folder belongs to the whole process and other tests read it.
    QDir::setCurrent(before);

    QStringList shown;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            // This asks by the same name the page uses, so it goes through the document's own
            // lookup and its loadResource rule.
            const QImage image =
                doc.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
            shown << QStringLiteral("%1 %2x%3").arg(name).arg(image.width()).arg(image.height());
        }
    // The list follows the order of the pictures in the page. Refused ones keep their place as
    // 16x16 blanks, so one missing or extra entry fails the comparison too.
    EXPECT_EQ(shown,
              QStringList({"inside.png 3x2", "sub/deeper.png 3x2", "../outside.png 16x16",
                           outside + " 16x16", "file://" + outside + " 16x16", "link.png 16x16",
                           "/dev/zero 16x16", "cwd-only.png 16x16",
                           "http://example.org/x.png 16x16", "sub/../../work/inside.png 3x2"}));
}

TEST_F(HelpFiles, MarkupInTheFileIsShownAsTextAndMakesNoLink)
{
    QFile help(cwd_ + "/unmuddle.hlp");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    // The tags stand both as blocks of their own and in the middle of a sentence, which Markdown
    // parses by different rules. The file has no Markdown link or picture, so any found below
    // could only come from the tags.
    help.write("# Hostile\n\n<script>alert(1)</script>\n\n"
               "Click <a href=\"file:///etc/passwd\">here</a> <img src=\"/etc/passwd\">\n\n"
               "<link rel=\"stylesheet\" href=\"/etc/passwd\">\n");
    help.close();
    HelpDocument doc;
    ASSERT_TRUE(
        LoadHelpDocument(FindHelpFile("unmuddle.hlp", cwd_, exeDir_), "unmuddle.hlp", &doc));
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains("<script>alert(1)</script>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<a href=\"file:///etc/passwd\">here</a>")) << text.toStdString();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            EXPECT_TRUE(it.fragment().charFormat().anchorHref().isEmpty());
            EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
        }
}

}  // namespace
