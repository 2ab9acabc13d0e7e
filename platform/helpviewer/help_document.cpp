// Finding and loading the help file for unmuddle-help.
#include "help_document.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {

bool IsBareName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String("..")
           && name != QLatin1String(".");
}

void ShowProblem(QTextDocument *doc, const QString &title, const QString &body, const QStringList &places)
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
        format.setAnchorNames({HeadingAnchor(block.text())});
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

}  // namespace

HelpFileSearch FindHelpFile(const QString &name, const QString &currentDir, const QString &exeDir)
{
    HelpFileSearch search;
    if (name.isEmpty())
        return search;
    QStringList candidates;
    if (IsBareName(name)) {
        candidates << QDir(currentDir).filePath(name)
                   << QDir(exeDir).filePath(QStringLiteral("../../share/unmuddle/") + name);
    } else {
        candidates << QDir(currentDir).filePath(name);   // an absolute name stays as it is
    }
    for (const QString &candidate : candidates) {
        const QString path = QDir::cleanPath(candidate);
        search.searched << path;
        const QFileInfo info(path);
        if (info.exists() && !info.isDir()) {
            search.path = path;
            break;
        }
    }
    return search;
}

bool LoadHelpDocument(const HelpFileSearch &search, const QString &name, QTextDocument *doc)
{
    const QString shownName = QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped());
    if (search.path.isEmpty()) {
        ShowProblem(doc, QStringLiteral("Help file not found"),
                    QStringLiteral("The help file %1 was not found.").arg(shownName), search.searched);
        return false;
    }
    QFile file(search.path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        ShowProblem(doc, QStringLiteral("Help file cannot be read"),
                    QStringLiteral("The help file <b>%1</b> cannot be read: %2.")
                        .arg(search.path.toHtmlEscaped(), file.errorString().toHtmlEscaped()),
                    {});
        return false;
    }
    doc->setMarkdown(QString::fromUtf8(bytes), QTextDocument::MarkdownDialectGitHub);
    PolishHelpDocument(doc);
    return true;
}

QString HeadingAnchor(const QString &heading)
{
    QString anchor;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
        else if (c.isSpace())
            anchor += QLatin1Char('-');
    }
    return anchor;
}

HelpLinkKind ClassifyHelpLink(const QUrl &url)
{
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment())
        return HELP_LINK_ANCHOR;
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return HELP_LINK_WEB;
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return HELP_LINK_WEB;
    return HELP_LINK_IGNORED;
}
