// Reads the icon's text grid and writes the .ico bytes by hand, so the file
// is exactly one 32x32 image at 4 bits a pixel, as the dialogs expect.
#include "icon_grid.h"

const uint32_t ICON_PALETTE[ICON_COLOURS] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

namespace {

constexpr int ICO_DIR_SIZE = 6;               // ICONDIR
constexpr int ICO_ENTRY_SIZE = 16;            // one ICONDIRENTRY
constexpr int BMP_HEADER_SIZE = 40;           // BITMAPINFOHEADER
constexpr int XOR_ROW_BYTES = ICON_SIZE / 2;  // 4 bits a pixel; 16 is already a multiple of 4
constexpr int AND_ROW_BYTES = 4;              // 1 bit a pixel, rows padded to 32 bits
constexpr int XOR_SIZE = XOR_ROW_BYTES * ICON_SIZE;
constexpr int AND_SIZE = AND_ROW_BYTES * ICON_SIZE;
constexpr int IMAGE_SIZE = BMP_HEADER_SIZE + ICON_COLOURS * 4 + XOR_SIZE + AND_SIZE;

int ColourOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -2;
}

void Put16(std::vector<unsigned char> *out, uint32_t v)
{
    out->push_back(v & 0xFF);
    out->push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<unsigned char> *out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

bool ParseIconGrid(const std::string &text, IconGrid *grid, std::string *error)
{
    int row = 0;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (row == 0 && (line.empty() || line[0] == '#'))
            continue;  // notes and the legend come before the picture
        if (row == ICON_SIZE) {
            if (line.find_first_not_of(" \t") == std::string::npos)
                continue;
            *error = where + "more than " + std::to_string(ICON_SIZE) + " picture lines";
            return false;
        }
        if (line.size() != ICON_SIZE) {
            *error = where + "picture line " + std::to_string(row + 1) + " has " +
                     std::to_string(line.size()) + " characters, expected " +
                     std::to_string(ICON_SIZE);
            return false;
        }
        for (int col = 0; col < ICON_SIZE; ++col) {
            char c = line[col];
            int colour = c == '.' ? ICON_TRANSPARENT : ColourOf(c);
            if (colour == -2) {
                *error = where + "column " + std::to_string(col + 1) + ": '" + std::string(1, c) +
                         "' is not a colour (use '.' or 0-9, a-f)";
                return false;
            }
            grid->pixel[row][col] = static_cast<int8_t>(colour);
        }
        ++row;
    }
    if (row < ICON_SIZE) {
        *error = "line " + std::to_string(lineNo) + ": the picture ends after " +
                 std::to_string(row) + " lines, expected " + std::to_string(ICON_SIZE);
        return false;
    }
    return true;
}

std::vector<unsigned char> MakeIco(const IconGrid &grid)
{
    std::vector<unsigned char> out;
    out.reserve(ICO_DIR_SIZE + ICO_ENTRY_SIZE + IMAGE_SIZE);

    Put16(&out, 0);               // reserved
    Put16(&out, 1);               // type: icon
    Put16(&out, 1);               // one image
    out.push_back(ICON_SIZE);     // width
    out.push_back(ICON_SIZE);     // height
    out.push_back(ICON_COLOURS);  // colours in the palette
    out.push_back(0);             // reserved
    Put16(&out, 1);               // planes
    Put16(&out, 4);               // bits a pixel
    Put32(&out, IMAGE_SIZE);
    Put32(&out, ICO_DIR_SIZE + ICO_ENTRY_SIZE);

    Put32(&out, BMP_HEADER_SIZE);
    Put32(&out, ICON_SIZE);
    Put32(&out, ICON_SIZE * 2);  // the XOR image and the AND mask stacked
    Put16(&out, 1);
    Put16(&out, 4);
    Put32(&out, 0);  // no compression
    Put32(&out, XOR_SIZE + AND_SIZE);
    Put32(&out, 0);
    Put32(&out, 0);
    Put32(&out, 0);  // colours used: all 16
    Put32(&out, 0);

    for (uint32_t rgb : ICON_PALETTE) {
        out.push_back(rgb & 0xFF);  // blue, green, red, reserved
        out.push_back((rgb >> 8) & 0xFF);
        out.push_back((rgb >> 16) & 0xFF);
        out.push_back(0);
    }

    // Bitmap rows run bottom-up. A transparent pixel is black in the XOR
    // image with its mask bit set, so the screen shows through unchanged.
    for (int row = ICON_SIZE - 1; row >= 0; --row)
        for (int col = 0; col < ICON_SIZE; col += 2) {
            int hi = grid.pixel[row][col] == ICON_TRANSPARENT ? 0 : grid.pixel[row][col];
            int lo = grid.pixel[row][col + 1] == ICON_TRANSPARENT ? 0 : grid.pixel[row][col + 1];
            out.push_back(static_cast<unsigned char>(hi << 4 | lo));
        }
    for (int row = ICON_SIZE - 1; row >= 0; --row)
        for (int byte = 0; byte < AND_ROW_BYTES; ++byte) {
            unsigned char bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (grid.pixel[row][byte * 8 + bit] == ICON_TRANSPARENT)
                    bits |= 0x80 >> bit;
            out.push_back(bits);
        }
    return out;
}

QImage MakeIconImage(const IconGrid &grid)
{
    QImage image(ICON_SIZE, ICON_SIZE, QImage::Format_ARGB32);
    for (int row = 0; row < ICON_SIZE; ++row)
        for (int col = 0; col < ICON_SIZE; ++col) {
            int8_t p = grid.pixel[row][col];
            image.setPixel(col, row, p == ICON_TRANSPARENT ? 0u : 0xFF000000u | ICON_PALETTE[p]);
        }
    return image;
}
