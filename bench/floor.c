/* The I/O floor: what any program of the same course must at least do. It reads standard input in
   1 MiB blocks to its end, then writes as many bytes as the expected output (the file named by its first
   argument) holds, in 512 KiB writes from one buffer that stays in cache, into a 1 MiB pipe, doing
   nothing else.

   Given a size in bytes as its second argument, it is the floor of a program that keeps its whole input
   as an image of that size, and adds the image's own traffic: the image is fresh memory that may be
   backed by huge pages, filled as the input comes in and read back, one load a cache line, as the output
   goes out. It neither parses nor formats, so no program that keeps such an image can be faster. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

/* The image's bytes that are due when part of whole has gone by. */
static size_t due(size_t imageSize, off_t part, off_t whole) {
    return (size_t)((double)imageSize * (double)part / (double)whole);
}

static char* freshImage(size_t imageSize) {
    const size_t hugePage = 2 << 20;
    char* room = mmap(0, imageSize + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) return NULL;
    char* image = (char*)(((uintptr_t)room + hugePage - 1) & ~(uintptr_t)(hugePage - 1));
    madvise(image, imageSize, MADV_HUGEPAGE);
    return image;
}

int main(int argc, char** argv) {
    static char block[1 << 20];
    static char piece[1 << 19];
    if (argc < 2) return 2;
    const size_t imageSize = argc > 2 ? strtoull(argv[2], NULL, 10) : 0;
    struct stat input, expected;
    char* image = NULL;
    if (stat(argv[1], &expected) != 0) return 2;
    if (imageSize > 0) {
        if (fstat(0, &input) != 0 || input.st_size <= 0 || (image = freshImage(imageSize)) == NULL) return 2;
    }
    size_t written = 0;
    off_t readSoFar = 0;
    for (ssize_t got; (got = read(0, block, sizeof block)) > 0;) {
        readSoFar += got;
        if (image != NULL) {
            const size_t now = due(imageSize, readSoFar < input.st_size ? readSoFar : input.st_size, input.st_size);
            memset(image + written, (int)readSoFar, now - written);
            written = now;
        }
    }

    memset(piece, ' ', sizeof piece);
    fcntl(1, F_SETPIPE_SZ, 1 << 20);
    size_t looked = 0;
    volatile unsigned char seen = 0;
    for (off_t done = 0; done < expected.st_size;) {
        off_t size = expected.st_size - done < (off_t)sizeof piece ? expected.st_size - done : (off_t)sizeof piece;
        if (image != NULL) {
            unsigned char sum = 0;
            for (const size_t now = due(imageSize, done + size, expected.st_size); looked < now; looked += 64) {
                sum = (unsigned char)(sum + image[looked]);
            }
            seen = sum;
        }
        ssize_t put = write(1, piece, size);
        if (put <= 0) return 1;
        done += put;
    }
    (void)seen;
    return 0;
}
