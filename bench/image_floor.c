/* The I/O floor of a program that keeps its whole input as an image: the floor's reads and writes, and
   besides them the image's own traffic. The image (as many bytes as the second argument says) is taken
   from fresh memory that may be backed by huge pages, touched up front as the heap's bookkeeping of its
   rows touches it, written as the input comes in, and read back as the output goes out. It neither
   parses nor formats, so no program that keeps such an image can be faster. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char block[1 << 20];
    const size_t hugePage = 2 << 20;
    if (argc < 3) return 2;
    const size_t imageSize = strtoull(argv[2], NULL, 10);
    struct stat input;
    if (imageSize == 0 || fstat(0, &input) != 0 || input.st_size <= 0) return 2;
    char* room = mmap(0, imageSize + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) return 2;
    char* image = (char*)(((uintptr_t)room + hugePage - 1) & ~(uintptr_t)(hugePage - 1));
    madvise(image, imageSize, MADV_HUGEPAGE);
    for (size_t at = 0; at < imageSize; at += 4096) image[at] = 0;

    size_t written = 0;
    size_t readSoFar = 0;
    for (ssize_t got; (got = read(0, block, sizeof block)) > 0;) {
        readSoFar += (size_t)got;
        const size_t due = (size_t)((double)imageSize * (double)readSoFar / (double)input.st_size);
        if (due > written) {
            memset(image + written, (int)readSoFar, (due < imageSize ? due : imageSize) - written);
            written = due < imageSize ? due : imageSize;
        }
    }

    int expected = open(argv[1], O_RDONLY);
    struct stat size;
    if (expected < 0 || fstat(expected, &size) != 0) return 2;
    const char* bytes = size.st_size > 0 ? mmap(0, size.st_size, PROT_READ, MAP_PRIVATE, expected, 0) : "";
    fcntl(1, F_SETPIPE_SZ, 1 << 20);
    size_t looked = 0;
    volatile unsigned char seen = 0;
    for (off_t done = 0; done < size.st_size;) {
        off_t piece = size.st_size - done < (1 << 18) ? size.st_size - done : (1 << 18);
        const size_t due = (size_t)((double)imageSize * (double)(done + piece) / (double)size.st_size);
        unsigned char sum = 0;
        for (; looked < due && looked < imageSize; looked += 64) sum = (unsigned char)(sum + image[looked]);
        seen = sum;
        ssize_t put = write(1, bytes + done, piece);
        if (put <= 0) return 1;
        done += put;
    }
    (void)seen;
    return 0;
}
