/*
 * Turns rows of samples into a PNG handed piece by piece to the caller's sink, with no memory
 * allocated and no compression. A chunk's length stands before its data, so png_write works out
 * the size of the single IDAT chunk first and put_rows must then produce exactly that many bytes.
 * One Writer goes through the helpers with the running checks: put feeds the chunk's CRC, put_data
 * the Adler-32 as well. The sink returns nothing, so noticing a failed write is left to the
 * caller.
 */
#include "png_file.h"

/* One chunk or the zlib stream being written: its running checks. */
typedef struct {
    png_sink *sink;
    void *context;
    unsigned long crc;               /* of the chunk's type and data, before inversion */
    unsigned long adler_a, adler_b;  /* of the zlib stream's uncompressed bytes */
} Writer;

static unsigned long crc_step(unsigned long crc, const unsigned char *bytes, size_t size) {
    for (size_t i = 0; i < size; i++) {
        crc ^= bytes[i];
        /* 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
           applied without a branch. */
        for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320UL & (0UL - (crc & 1)));
    }
    return crc;
}

static void put(Writer *w, const unsigned char *bytes, size_t size) {
    w->crc = crc_step(w->crc, bytes, size);
    w->sink(w->context, bytes, size);
}

static void put_u32(Writer *w, unsigned long value) {
    const unsigned char bytes[4] = {(unsigned char)(value >> 24), (unsigned char)(value >> 16),
                                    (unsigned char)(value >> 8), (unsigned char)value};
    put(w, bytes, 4);
}

/* The uncompressed bytes inside the zlib stream, counted into its Adler-32 check. */
static void put_data(Writer *w, const unsigned char *bytes, size_t size) {
    for (size_t i = 0; i < size; i++) {
        w->adler_a = (w->adler_a + bytes[i]) % 65521;
        /* Adds the adler_a just updated, so the order matters: from 1 and 0, a byte 5 gives 6 and
           6. Reducing at every byte keeps both sums within 16 bits. */
        w->adler_b = (w->adler_b + w->adler_a) % 65521;
    }
    put(w, bytes, size);
}

static void begin_chunk(Writer *w, unsigned long length, const char *type) {
    const unsigned char bytes[4] = {(unsigned char)(length >> 24), (unsigned char)(length >> 16),
                                    (unsigned char)(length >> 8), (unsigned char)length};
    w->sink(w->context, bytes, 4); /* the length is outside the CRC */
    w->crc = 0xFFFFFFFFUL;
    put(w, (const unsigned char *)type, 4);
}

static void end_chunk(Writer *w) {
    /* The inversion goes into a copy and straight to the sink, as the CRC does not cover itself. */
    const unsigned long crc = w->crc ^ 0xFFFFFFFFUL;
    const unsigned char bytes[4] = {(unsigned char)(crc >> 24), (unsigned char)(crc >> 16),
                                    (unsigned char)(crc >> 8), (unsigned char)crc};
    w->sink(w->context, bytes, 4);
}

/* The most that a stored block's 16-bit length can say. */
enum { STORED_BLOCK = 65535 };

/* The zlib stream of the rows, each after its filter byte 0, in stored blocks. */
static void put_rows(Writer *w, const unsigned char *samples, size_t row_bytes, int height) {
    /* Zlib wants these two bytes, read as one number, to be a multiple of 31: 0x7801 is 31 * 991. */
    const unsigned char header[2] = {0x78, 0x01}, no_filter = 0;
    const size_t total = (row_bytes + 1) * (size_t)height;
    put(w, header, 2);
    /* Both outlive a block, since blocks end in mid-row: with 513-byte rows the first ends 384
       bytes into row 127, and the next resumes at sample 383. */
    size_t row = 0, in_row = 0; /* the next byte: row `row`, `in_row` bytes into it (0: filter) */
    for (size_t done = 0; done < total;) {
        const size_t block = total - done < STORED_BLOCK ? total - done : STORED_BLOCK;
        /* The last-block flag, then the length and its complement, low byte first, unlike PNG's
           own numbers. */
        const unsigned char head[5] = {(unsigned char)(done + block == total),
                                       (unsigned char)block, (unsigned char)(block >> 8),
                                       (unsigned char)~block, (unsigned char)(~block >> 8)};
        put(w, head, 5);
        for (size_t left = block; left > 0;) {
            /* The filter byte may be the last of a block, so left is tested again before any
               samples are taken. */
            if (in_row == 0) {
                put_data(w, &no_filter, 1);
                left--;
                in_row = 1;
                continue;
            }
            size_t take = row_bytes + 1 - in_row;
            if (take > left) take = left;
            put_data(w, samples + row * row_bytes + (in_row - 1), take);
            left -= take;
            in_row += take;
            if (in_row == row_bytes + 1) row++, in_row = 0;
        }
        done += block;
    }
    put_u32(w, (w->adler_b << 16) | w->adler_a);
}

int png_write(png_sink *sink, void *context, int width, int height, int colour_type, int depth,
              const unsigned char *samples) {
    int channels;
    switch (colour_type) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return -1;
    }
    if (width < 1 || width > 65535 || height < 1 || height > 65535 || (depth != 8 && depth != 16))
        return -1;
    const size_t row_bytes = (size_t)width * (size_t)channels * (size_t)(depth / 8);
    const size_t total = (row_bytes + 1) * (size_t)height;
    const size_t blocks = (total + STORED_BLOCK - 1) / STORED_BLOCK;
    if (total > 0x7FFF0000UL) return -1; /* beyond what one chunk's length can say */
    Writer w = {sink, context, 0, 1, 0};
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    sink(context, signature, 8);

    begin_chunk(&w, 13, "IHDR");
    put_u32(&w, (unsigned long)width);
    put_u32(&w, (unsigned long)height);
    const unsigned char form[5] = {(unsigned char)depth, (unsigned char)colour_type, 0, 0, 0};
    put(&w, form, 5);
    end_chunk(&w);

    /* Zlib header, 5 bytes a block, the rows and the Adler-32: 512 x 480 gray gives 2 + 5 * 4 +
       246240 + 4 = 246266. */
    begin_chunk(&w, (unsigned long)(2 + 5 * blocks + total + 4), "IDAT");
    put_rows(&w, samples, row_bytes, height);
    end_chunk(&w);

    begin_chunk(&w, 0, "IEND");
    end_chunk(&w);
    return 0;
}
