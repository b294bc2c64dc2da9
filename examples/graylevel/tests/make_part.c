/* Writes the picture the tests inspect, 512 x 480 gray levels: a dark ground growing lighter
 * to the right, a bright round part with a fine texture, and a dark hole in its middle. The
 * tests load it as a PNG and compare the memory the tool measured with the same levels as a
 * binary PGM. Whole numbers only, so every build writes the same bytes.
 *   make_part FILE.png FILE.pgm */
#include <stdio.h>

#include "png_file.h"

enum { WIDTH = 512, HEIGHT = 480, CENTRE_X = 256, CENTRE_Y = 240, PART = 100, HOLE = 30 };

static int level(int x, int y) {
    const int dx = x - CENTRE_X, dy = y - CENTRE_Y, distance2 = dx * dx + dy * dy;
    if (distance2 < HOLE * HOLE) return 50;
    if (distance2 < PART * PART) return 170 + (x * 7 + y * 3) % 21;
    return 30 + x * 30 / (WIDTH - 1);
}

static void to_file(void *file, const unsigned char *bytes, size_t size) {
    fwrite(bytes, 1, size, (FILE *)file);
}

/* Writes the levels to `path` as a PNG or a PGM; 0, or 73 / 74 after saying why. */
static int write_picture(const char *path, const unsigned char *levels, int png) {
    FILE *file = fopen(path, "wb");
    if (!file) {
        perror(path);
        return 73;
    }
    if (png)
        png_write(to_file, file, WIDTH, HEIGHT, 0, 8, levels);
    else {
        fprintf(file, "P5\n%d %d\n255\n", WIDTH, HEIGHT);
        fwrite(levels, 1, WIDTH * HEIGHT, file);
    }
    if (ferror(file) | fclose(file)) {
        perror(path);
        return 74;
    }
    return 0;
}

int main(int argc, char **argv) {
    static unsigned char levels[WIDTH * HEIGHT];
    if (argc != 3) {
        fprintf(stderr, "usage: make_part FILE.png FILE.pgm\n");
        return 64;
    }
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) levels[y * WIDTH + x] = (unsigned char)level(x, y);
    int status = write_picture(argv[1], levels, 1);
    return status ? status : write_picture(argv[2], levels, 0);
}
