/* Runs a command without transparent huge pages, on the 4 KiB pages that wine's heap gets, so that a
   Linux program and its Windows build under wine are set side by side on the same pages.

       same_pages COMMAND [ARGUMENT...] */
#include <stdio.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2 || prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) return 2;
    execvp(argv[1], argv + 1);
    perror(argv[1]);
    return 127;
}
