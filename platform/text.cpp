// The layer's texts: window and control texts are kept as the program's bytes
// (Latin-1, as the program writes them) and become QStrings only at Qt.
#include "window_record.h"

#include <algorithm>
#include <string.h>

QString FromBytes(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

QString FromBytes(const std::string &text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string ToBytes(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

int CopyText(const std::string &text, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    int n = std::min(int(text.size()), size - 1);
    memcpy(buffer, text.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}
