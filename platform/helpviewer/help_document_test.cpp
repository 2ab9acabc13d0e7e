// Tests for finding and loading help files: the search order, names taken as
// given, the real help file's links, the page shown for a missing or unreadable
// file, and what a hostile file's pictures, markup and links can reach.
#include "help_document.h"
#include "test_application.h"

#include <gtest/gtest.h>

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

TEST(HelpDocument, EveryLinkInTheHelpFileLeadsToOneOfItsHeadings)
{
    EnsureTestApplication();
    HelpDocument doc;
    ASSERT_TRUE(
        LoadHelpDocument(FindHelpFile(UNMUDDLE_HELP_FILE, QDir::currentPath(), QDir::currentPath()),
                         "unmuddle.hlp", &doc));
    // Names and links are gathered in one pass and compared only afterwards, because a contents
    // link may stand before the heading it leads to.
    QSet<QString> anchors;
    QStringList links;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // The iterator steps through fragments, runs of text that share one format; both a
        // heading's jump target and a link's address are kept in that format.
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString &name : format.anchorNames())
                anchors.insert(name);
            if (!format.anchorHref().isEmpty())
                links << format.anchorHref();
        }
    }
    // Without these lower bounds a page that lost its links would pass, since the loop below would
    // have nothing to check.
    EXPECT_GE(anchors.size(), 5);
    EXPECT_GE(links.size(), 5);
    for (const QString &link : links) {
        EXPECT_EQ(ClassifyHelpLink(QUrl(link)), HELP_LINK_ANCHOR) << link.toStdString();
        // fragment() leaves out the "#", so a link to "#the-keyboard" is looked up as
        // "the-keyboard", the form HeadingAnchor gives.
        EXPECT_TRUE(anchors.contains(QUrl(link).fragment())) << link.toStdString();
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

TEST(HelpDocument, HeadingAnchorsAreLowerCaseWithHyphens)
{
    EXPECT_EQ(HeadingAnchor("What Un-Muddle does"), "what-un-muddle-does");
    // The outer spaces go, each inner space becomes a hyphen and the punctuation is dropped.
    // Dropping "&" leaves the spaces on both its sides, hence two hyphens in "space--alt", while
    // dropping "+" joins "altspace".
    EXPECT_EQ(HeadingAnchor("  The keyboard: Tab, Space & Alt+Space "),
              "the-keyboard-tab-space--altspace");
}

TEST(HelpDocument, OnlyHeadingsAndWebLinksAreFollowed)
{
    struct Case {
        const char *url;
        HelpLinkKind kind;
    };
    // Near misses matter most here: other.hlp#top has a fragment but also names a file,
    // http:relative has a web scheme but no host, and a single mail header outside the permitted
    // four refuses the whole link. The capitals in MAILTO and Attachment must make no difference.
    const Case cases[] = {
        {"#solving-words", HELP_LINK_ANCHOR},
        {"https://example.org/words", HELP_LINK_WEB},
        {"mailto:someone@example.org", HELP_LINK_WEB},
        {"file:///etc/passwd", HELP_LINK_IGNORED},
        {"other.hlp#top", HELP_LINK_IGNORED},
        {"javascript:alert(1)", HELP_LINK_IGNORED},
        {"http:relative", HELP_LINK_IGNORED},
        {"smb://host/share", HELP_LINK_IGNORED},
        {"mailto:someone@example.org?subject=Hi&body=Words&cc=a@example.org", HELP_LINK_WEB},
        {"mailto:someone@example.org?attach=/etc/passwd", HELP_LINK_IGNORED},
        {"MAILTO:someone@example.org?subject=Hi&Attachment=~/.ssh/id_rsa", HELP_LINK_IGNORED},
        {"mailto:?subject=Hi", HELP_LINK_IGNORED},
        {"https:///no-host", HELP_LINK_IGNORED},
        {"data:text/html,<script>alert(1)</script>", HELP_LINK_IGNORED},
        {"unmuddle:solve", HELP_LINK_IGNORED},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyHelpLink(QUrl(c.url)), c.kind) << c.url;
}

}  // namespace
