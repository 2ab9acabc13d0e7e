// Finding and loading the help file for unmuddle-help.
#include "help_document.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariant>

#include <vector>

namespace {

// The scheme of the names the page's hrefs become: "help-link:3" is the
// fourth target kept. Every href on the page is one, whatever the file wrote.
const char LINK_SCHEME[] = "help-link";

// Decides where FindHelpFile looks: a bare name is also tried in the share folder, while a name
// with a separator, "." or ".." is taken as a path and tried in one place.
bool IsBareName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String("..") && name != QLatin1String(".");
}

// The title and the places are escaped here, but body goes in as HTML, so callers must escape
// whatever they put into it.
void ShowProblem(QTextDocument *doc, const QString &title, const QString &body,
                 const QStringList &places)
{
    QString html = QStringLiteral("<h2>%1</h2><p>%2</p>").arg(title.toHtmlEscaped(), body);
    if (!places.isEmpty()) {
        html += QStringLiteral("<p>Places searched:</p><ul>");
        for (const QString &place : places)
            html += QStringLiteral("<li>%1</li>").arg(place.toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    doc->setHtml(html);
}

// Jump targets at the headings, a little air between lines and around
// headings, and plain ruled tables in place of the default double borders.
void PolishHelpDocument(QTextDocument *doc)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat blockFormat = block.blockFormat();
        blockFormat.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
        const int level = blockFormat.headingLevel();
        if (level > 1)
            blockFormat.setTopMargin(level == 2 ? 16 : 12);
        if (level > 0)
            blockFormat.setBottomMargin(6);
        cursor.setBlockFormat(blockFormat);
        if (level == 0)
            continue;
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorNames(
            {QString::fromStdString(helpdoc::HeadingAnchor(block.text().toStdString()))});
        cursor.mergeCharFormat(format);
    }
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        QTextTable *table = qobject_cast<QTextTable *>(frame);
        if (table == nullptr)
            continue;
        QTextTableFormat tableFormat = table->format();
        tableFormat.setBorderCollapse(true);
        tableFormat.setBorder(1);
        tableFormat.setBorderBrush(QColor(0xB0, 0xB0, 0xB0));
        tableFormat.setCellSpacing(0);
        tableFormat.setCellPadding(4);
        tableFormat.setTopMargin(4);
        tableFormat.setBottomMargin(8);
        table->setFormat(tableFormat);
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                cellFormat.setBottomBorder(1);
                cellFormat.setBottomBorderBrush(QColor(0xD0, 0xD0, 0xD0));
                cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                if (row == 0)
                    cellFormat.setBackground(QColor(0xEE, 0xEE, 0xEE));
                cell.setFormat(cellFormat);
            }
    }
}

// The bytes of a file that url names inside folder, or a null array: the
// url must be a bare relative path, and the file, with every link in its
// path followed, a regular file inside folder of at most maxBytes.
QByteArray ReadInFolder(const QString &folder, const QUrl &url, qint64 maxBytes)
{
    // A url such as "//host/x.png" has no scheme and so counts as relative, which is why the host
    // is tested separately.
    if (folder.isEmpty() || !url.isRelative() || !url.host().isEmpty() || url.path().isEmpty() ||
        QDir::isAbsolutePath(url.path()))
        return QByteArray();
    const QFileInfo info(QDir(folder).filePath(url.path()));
    // Links and ".." are resolved before the comparison, and a file that does not exist gives an
    // empty string. The folder must be canonical too, as SetFolder makes it, or the prefixes would
    // not match.
    const QString real = info.canonicalFilePath();
    // The added slash matters: with folder "/a/doc", the file "/a/docs/x.png" begins with the
    // folder's name but lies outside it.
    if (real.isEmpty() || !real.startsWith(folder + QLatin1Char('/')))
        return QByteArray();
    const QFileInfo target(real);
    if (!target.isFile() || target.size() > maxBytes)
        return QByteArray();
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Asking for one byte more than allowed reveals a file that has grown since its size was
    // checked; it is refused, not cut short.
    QByteArray bytes = file.read(maxBytes + 1);
    return bytes.size() > maxBytes ? QByteArray() : bytes;
}

// What a refused or broken picture shows: a blank square. Never a null
// image, for then Qt would read the picture's name from the disk itself.
QImage BlankPicture()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    return image;
}

}  // namespace

void HelpDocument::SetFolder(const QString &folder)
{
    // An empty or nonexistent folder leaves folder_ empty, and ReadInFolder then refuses every
    // request.
    folder_ = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

QVariant HelpDocument::loadResource(int type, const QUrl &name)
{
    QVariant result;
    if (type == QTextDocument::ImageResource) {
        // A refused file gives no bytes and so a null image, just as undecodable data does; both
        // become the blank square.
        QImage image = QImage::fromData(ReadInFolder(folder_, name, HELP_PICTURE_MAX_BYTES));
        result = image.isNull() ? BlankPicture() : image;
    } else {
        result = ReadInFolder(folder_, name, HELP_FILE_MAX_BYTES);
    }
    addResource(type, name, result);  // read once, however often it is drawn
    return result;
}

void HelpDocument::KeepLinkTargets()
{
    struct Link {
        int position, length;
        QString target;
    };
    std::vector<Link> found;
    for (QTextBlock block = begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString href = fragment.charFormat().anchorHref();
            if (!href.isEmpty())
                found.push_back({fragment.position(), fragment.length(), href});
        }
    links_.clear();
    for (const Link &link : found) {
        qsizetype index = links_.indexOf(link.target);
        if (index < 0) {
            index = links_.size();
            links_ << link.target;
        }
        QTextCursor cursor(this);
        cursor.setPosition(link.position);
        cursor.setPosition(link.position + link.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchorHref(QStringLiteral("%1:%2").arg(QLatin1String(LINK_SCHEME)).arg(index));
        cursor.mergeCharFormat(format);
    }
}

QString HelpDocument::LinkTarget(const QUrl &href) const
{
    bool number = false;
    const int index = href.path().toInt(&number);
    if (href.scheme() != QLatin1String(LINK_SCHEME) || !number || index < 0 ||
        index >= links_.size())
        return QString();
    return links_[index];
}

HelpFileSearch FindHelpFile(const QString &name, const QString &currentDir, const QString &exeDir)
{
    // An empty name returns with no path and no places, which LoadHelpDocument reports as not
    // found, without a list.
    HelpFileSearch search;
    if (name.isEmpty())
        return search;
    QStringList candidates;
    if (IsBareName(name)) {
        // From exeDir "/opt/app/bin/sub" the second candidate for "a.md" becomes
        // "/opt/app/share/unmuddle/a.md" once cleaned. The current directory comes first and wins.
        candidates << QDir(currentDir).filePath(name)
                   << QDir(exeDir).filePath(QStringLiteral("../../share/unmuddle/") + name);
    } else {
        candidates << QDir(currentDir).filePath(name);  // an absolute name stays as it is
    }
    for (const QString &candidate : candidates) {
        const QString path = QDir::cleanPath(candidate);
        // Noted before the test, so a failed search can list each place tried.
        search.searched << path;
        const QFileInfo info(path);
        // A pipe or device also ends the search here; LoadHelpDocument then explains why it cannot
        // be read, instead of saying it was not found.
        if (info.exists() && !info.isDir()) {
            search.path = path;
            break;
        }
    }
    return search;
}

bool LoadHelpDocument(const HelpFileSearch &search, const QString &name, HelpDocument *doc)
{
    doc->SetFolder(QString());
    doc->links_.clear();
    const QString shownName = QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped());
    if (search.path.isEmpty()) {
        ShowProblem(doc, QStringLiteral("Help file not found"),
                    QStringLiteral("The help file %1 was not found.").arg(shownName),
                    search.searched);
        return false;
    }
    // Checked before opening: opening a named pipe would wait for a writer,
    // and a device such as /dev/zero never ends.
    const QFileInfo info(search.path);
    QString problem;
    QFile file(search.path);
    QByteArray bytes;
    if (!info.isFile())
        problem = QStringLiteral("it is not a regular file");
    else if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    else if ((bytes = file.read(HELP_FILE_MAX_BYTES + 1)).size() > HELP_FILE_MAX_BYTES)
        problem = QStringLiteral("it is larger than %1 KiB").arg(HELP_FILE_MAX_BYTES / 1024);
    else if (file.error() != QFileDevice::NoError)
        problem = file.errorString();
    if (!problem.isEmpty()) {
        ShowProblem(doc, QStringLiteral("Help file cannot be read"),
                    QStringLiteral("The help file <b>%1</b> cannot be read: %2.")
                        .arg(search.path.toHtmlEscaped(), problem.toHtmlEscaped()),
                    {});
        return false;
    }
    doc->SetFolder(info.absolutePath());
    // Raw HTML stays text: a help file is Markdown, and markup in it is
    // shown, never interpreted.
    doc->setMarkdown(QString::fromUtf8(bytes),
                     QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                     QTextDocument::MarkdownNoHTML));
    PolishHelpDocument(doc);
    doc->KeepLinkTargets();
    return true;
}
