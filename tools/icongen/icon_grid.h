// The program icon as a text grid: reading it, and writing it out as a
// 4-bit Windows icon and as an RGBA image.
#ifndef UNMUDDLE_TOOLS_ICON_GRID_H
#define UNMUDDLE_TOOLS_ICON_GRID_H

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

constexpr int ICON_SIZE = 32;            // pixels each way
constexpr int ICON_COLOURS = 16;         // palette entries of a 4-bit icon
constexpr int8_t ICON_TRANSPARENT = -1;  // grid value of a '.' pixel

struct IconGrid {
    int8_t pixel[ICON_SIZE]
                [ICON_SIZE];  // [row][column], top row first: palette index or ICON_TRANSPARENT
};

// The standard 16-colour VGA palette as 0xRRGGBB, in 4-bit bitmap order.
extern const uint32_t ICON_PALETTE[ICON_COLOURS];

// Reads the grid file's text: note lines starting with '#' and blank lines,
// then 32 lines of 32 characters ('.' or a hex digit), then nothing but blank
// lines. On failure returns false with a message naming the line in *error.
bool ParseIconGrid(const std::string &text, IconGrid *grid, std::string *error);

// The whole .ico file: one 32x32 image, 4 bits a pixel, with its AND mask.
std::vector<unsigned char> MakeIco(const IconGrid &grid);

// The grid as a 32x32 ARGB image; transparent pixels have alpha 0.
QImage MakeIconImage(const IconGrid &grid);

#endif
