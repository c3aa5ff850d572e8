/* Runs one command with standard input from a file and standard output into a pipe that this process
   drains (or into /dev/null), and prints the wall time from start to end in nanoseconds, the command's
   peak resident memory in KiB and its exit status. A small process starts the command, so neither its
   own start nor its memory blurs the figures.

       measure INPUT pipe|null COMMAND [ARGUMENT...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    int input = open(argv[1], O_RDONLY);
    int drained[2];
    if (input < 0 || pipe(drained) != 0) return 2;
    int output = argv[2][0] == 'p' ? drained[1] : open("/dev/null", O_WRONLY);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    if (posix_spawn(&pid, argv[3], &actions, NULL, argv + 3, environ) != 0) return 2;
    close(drained[1]);
    static char sink[1 << 20];
    while (read(drained[0], sink, sizeof sink) > 0) {
    }
    int status = 0;
    struct rusage usage;
    wait4(pid, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    long long nanoseconds = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
    printf("%lld %ld %d\n", nanoseconds, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
