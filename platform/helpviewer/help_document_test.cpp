// Tests for finding and loading help files: the search order, names taken as
// given, the real help file's links, and the page shown for a missing file.
#include "help_document.h"
#include "test_application.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace {

// A build or install tree in miniature: the current folder, the viewer's
// folder and the data folder it finds through ../../share/unmuddle.
class HelpFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(root_.isValid());
        cwd_ = root_.filePath("work");
        exeDir_ = root_.filePath("prefix/libexec/unmuddle");
        dataDir_ = root_.filePath("prefix/share/unmuddle");
        ASSERT_TRUE(QDir().mkpath(cwd_ + "/sub") && QDir().mkpath(exeDir_) && QDir().mkpath(dataDir_ + "/sub"));
    }

    static void Touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Title\n");
    }

    QTemporaryDir root_;
    QString cwd_, exeDir_, dataDir_;
};

TEST_F(HelpFiles, BareNameIsLookedForInTheCurrentFolderThenTheDataFolder)
{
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
    Touch(dataDir_ + "/sub/unmuddle.hlp");
    Touch(dataDir_ + "/unmuddle.hlp");
    struct Case {
        QString name, tried;
    };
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
    EXPECT_EQ(FindHelpFile(dataDir_ + "/sub/unmuddle.hlp", cwd_, exeDir_).path, dataDir_ + "/sub/unmuddle.hlp");
}

TEST_F(HelpFiles, MissingFileGivesAPageNamingItAndThePlacesSearched)
{
    QTextDocument doc;
    EXPECT_FALSE(LoadHelpDocument(FindHelpFile("unmuddle.hlp", cwd_, exeDir_), "unmuddle.hlp", &doc));
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains("Help file not found")) << text.toStdString();
    EXPECT_TRUE(text.contains("unmuddle.hlp"));
    EXPECT_TRUE(text.contains(cwd_ + "/unmuddle.hlp")) << text.toStdString();
    EXPECT_TRUE(text.contains(dataDir_ + "/unmuddle.hlp")) << text.toStdString();
}

TEST(HelpDocument, EveryLinkInTheHelpFileLeadsToOneOfItsHeadings)
{
    EnsureTestApplication();
    QTextDocument doc;
    ASSERT_TRUE(LoadHelpDocument(FindHelpFile(UNMUDDLE_HELP_FILE, QDir::currentPath(), QDir::currentPath()),
                                 "unmuddle.hlp", &doc));
    QSet<QString> anchors;
    QStringList links;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString &name : format.anchorNames())
                anchors.insert(name);
            if (!format.anchorHref().isEmpty())
                links << format.anchorHref();
        }
    }
    EXPECT_GE(anchors.size(), 5);
    EXPECT_GE(links.size(), 5);
    for (const QString &link : links) {
        EXPECT_EQ(ClassifyHelpLink(QUrl(link)), HELP_LINK_ANCHOR) << link.toStdString();
        EXPECT_TRUE(anchors.contains(QUrl(link).fragment())) << link.toStdString();
    }
}

TEST(HelpDocument, HeadingAnchorsAreLowerCaseWithHyphens)
{
    EXPECT_EQ(HeadingAnchor("What Un-Muddle does"), "what-un-muddle-does");
    EXPECT_EQ(HeadingAnchor("  The keyboard: Tab, Space & Alt+Space "), "the-keyboard-tab-space--altspace");
}

TEST(HelpDocument, OnlyHeadingsAndWebLinksAreFollowed)
{
    struct Case {
        const char *url;
        HelpLinkKind kind;
    };
    const Case cases[] = {
        {"#solving-words", HELP_LINK_ANCHOR},
        {"https://example.org/words", HELP_LINK_WEB},
        {"mailto:someone@example.org", HELP_LINK_WEB},
        {"file:///etc/passwd", HELP_LINK_IGNORED},
        {"other.hlp#top", HELP_LINK_IGNORED},
        {"javascript:alert(1)", HELP_LINK_IGNORED},
        {"http:relative", HELP_LINK_IGNORED},
        {"smb://host/share", HELP_LINK_IGNORED},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyHelpLink(QUrl(c.url)), c.kind) << c.url;
}

}  // namespace
