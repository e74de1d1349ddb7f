// ombrix-screenshot: saves the whole X screen and reads pixels back, for the end-to-end test and
// the demo.
//   ombrix-screenshot FILE.png [X Y W H]               save the screen, or a rectangle of it
//   ombrix-screenshot --count FILE.png X Y W H COLOUR  count pixels of COLOUR in a rectangle: #rrggbb
//                                                      exactly, "dark" (darker than mid grey) or "red"
//                                                      (strongly red, anti-aliased text included)
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int countPixels(const char* file, int x, int y, int width, int height, const char* colour) {
    QImage image;
    if (!image.load(QString::fromLocal8Bit(file))) {
        std::fprintf(stderr, "ombrix-screenshot: cannot read %s\n", file);
        return -1;
    }
    auto matches = [colour, wanted = QColor(QString::fromLatin1(colour))](const QColor& seen) {
        if (std::strcmp(colour, "dark") == 0) return seen.lightness() < 100;
        if (std::strcmp(colour, "red") == 0) return seen.red() > 180 && seen.green() < 110 && seen.blue() < 110;
        return seen.rgb() == wanted.rgb();
    };
    int count = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            if (!image.valid(column, row)) continue;
            const QColor seen = image.pixelColor(column, row);
            if (matches(seen)) ++count;
        }
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 8 && std::strcmp(argv[1], "--count") == 0) {
        const int count = countPixels(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                      std::atoi(argv[6]), argv[7]);
        if (count < 0) return 1;
        std::printf("%d\n", count);
        return 0;
    }
    QGuiApplication application(argc, argv);
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: ombrix-screenshot FILE.png [X Y W H] | --count FILE.png X Y W H COLOUR\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    if (argc == 6) shot = shot.copy(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "ombrix-screenshot: could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
