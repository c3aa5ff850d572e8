/* The I/O floor: what any program of the same course must at least do. It reads standard input in
   1 MiB blocks to its end, then writes the expected output (the file named by its argument) in 256 KiB
   writes into a 1 MiB pipe, doing nothing else. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char block[1 << 20];
    if (argc < 2) return 2;
    while (read(0, block, sizeof block) > 0) {
    }
    int expected = open(argv[1], O_RDONLY);
    struct stat size;
    if (expected < 0 || fstat(expected, &size) != 0) return 2;
    const char* bytes = size.st_size > 0 ? mmap(0, size.st_size, PROT_READ, MAP_PRIVATE, expected, 0) : "";
    fcntl(1, F_SETPIPE_SZ, 1 << 20);
    for (off_t done = 0; done < size.st_size;) {
        off_t piece = size.st_size - done < (1 << 18) ? size.st_size - done : (1 << 18);
        ssize_t put = write(1, bytes + done, piece);
        if (put <= 0) return 1;
        done += put;
    }
    return 0;
}
