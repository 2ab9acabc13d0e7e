// Tests for the icon grid: malformed grids are refused by line, and the .ico
// written by hand reads back, through Qt's own icon reader, pixel for pixel.
#include "icon_grid.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <string>

namespace {

// A grid whose every pixel is told apart: colour by position, with a
// transparent band so the mask bits are exercised in every byte.
std::string PatternGrid()
{
    std::string text = "# legend\n\n";
    for (int row = 0; row < ICON_SIZE; ++row) {
        for (int col = 0; col < ICON_SIZE; ++col)
            text += (col + row) % 7 == 0 ? '.' : "0123456789abcdef"[(col * 3 + row) % ICON_COLOURS];
        text += "\r\n";
    }
    return text + "\n";
}

std::string Lines(int count, const std::string &line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

TEST(IconGrid, RefusesAMalformedGridNamingTheLine)
{
    const std::string good(ICON_SIZE, '.');
    struct Case {
        std::string text;
        const char *message;
    };
    const Case cases[] = {
        {"# note\n" + Lines(3, good) + good.substr(1) + "\n" + Lines(28, good),
         "line 5: picture line 4 has 31 characters"},
        {Lines(9, good) + "..g" + good.substr(3) + "\n" + Lines(22, good),
         "line 10: column 3: 'g' is not a colour"},
        {"#\n" + Lines(30, good), "line 31: the picture ends after 30 lines"},
        {Lines(32, good) + "\n" + good + "\n", "line 34: more than 32 picture lines"},
        {Lines(31, good) + "# late note\n", "line 32: picture line 32 has 11 characters"},
    };
    for (const Case &c : cases) {
        IconGrid grid;
        std::string error;
        EXPECT_FALSE(ParseIconGrid(c.text, &grid, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(IconGrid, IcoIsOne32By32FourBitImageThatReadsBackExactly)
{
    IconGrid grid;
    std::string error;
    ASSERT_TRUE(ParseIconGrid(PatternGrid(), &grid, &error)) << error;
    const std::vector<unsigned char> ico = MakeIco(grid);

    ASSERT_EQ(ico.size(), 6u + 16 + 40 + 16 * 4 + 512 + 128);
    EXPECT_EQ(ico[4], 1);   // one image
    EXPECT_EQ(ico[6], 32);  // 32 x 32
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(ico[8], 16);       // 16 colours
    EXPECT_EQ(ico[12], 4);       // 4 bits a pixel
    EXPECT_EQ(ico[22 + 8], 64);  // bitmap height counts the mask
    EXPECT_EQ(ico[22 + 14], 4);

    QImage image = QImage::fromData(
        QByteArray(reinterpret_cast<const char *>(ico.data()), static_cast<int>(ico.size())),
        "ICO");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(ICON_SIZE, ICON_SIZE));
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QImage expected = MakeIconImage(grid);
    for (int row = 0; row < ICON_SIZE; ++row)
        for (int col = 0; col < ICON_SIZE; ++col) {
            QRgb got = image.pixel(col, row), want = expected.pixel(col, row);
            if (qAlpha(want) == 0)
                EXPECT_EQ(qAlpha(got), 0) << "row " << row << " column " << col;
            else
                EXPECT_EQ(got, want) << "row " << row << " column " << col;
        }
}

}  // namespace
