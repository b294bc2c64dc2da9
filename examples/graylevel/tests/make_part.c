/* Writes the picture the tests inspect, as a binary PGM of 512 x 480: a dark ground growing
 * lighter to the right, a bright round part with a fine texture, and a dark hole in its
 * middle. Whole numbers only, so every build writes the same bytes.
 *   make_part FILE.pgm */
#include <stdio.h>

enum { WIDTH = 512, HEIGHT = 480, CENTRE_X = 256, CENTRE_Y = 240, PART = 100, HOLE = 30 };

static int level(int x, int y) {
    const int dx = x - CENTRE_X, dy = y - CENTRE_Y, distance2 = dx * dx + dy * dy;
    if (distance2 < HOLE * HOLE) return 50;
    if (distance2 < PART * PART) return 170 + (x * 7 + y * 3) % 21;
    return 30 + x * 30 / (WIDTH - 1);
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_part FILE.pgm\n");
        return 64;
    }
    FILE *file = fopen(argv[1], "wb");
    if (!file) {
        perror(argv[1]);
        return 73;
    }
    fprintf(file, "P5\n%d %d\n255\n", WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) fputc(level(x, y), file);
    if (fclose(file) != 0) {
        perror(argv[1]);
        return 74;
    }
    return 0;
}
