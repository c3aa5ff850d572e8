// The standard streams on POSIX systems: descriptors 0 and 1, waited for where they are left non-blocking.
#include "streams.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace {

// A descriptor left non-blocking by whoever started the program answers "not now" instead of waiting;
// the program waits for it here. True when the descriptor may be tried again.
bool awaitReady(int descriptor, short event) {
    if (errno == EINTR) {
        return true;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return false;
    }
    pollfd ready{descriptor, event, 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::size_t readStandardInput(void*, char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, capacity);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (!awaitReady(STDIN_FILENO, POLLIN)) {
            return 0;  // an input that fails to read has ended for the program
        }
    }
}

bool standardInputWaiting(void*) {
    // Any event, the end or a failure too, means that a read returns at once.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

bool writeStandardOutput(void*, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes, size);
        if (put < 0) {
            if (!awaitReady(STDOUT_FILENO, POLLOUT)) {
                return false;
            }
            continue;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

Streams standardStreams() {
    // With the default pipe of 64 KiB the writer waits for the reader every few writes; a larger pipe
    // lets both run side by side. Where it cannot be had, the default serves as well.
#ifdef F_SETPIPE_SZ
    struct stat output {};
    if (::fstat(STDOUT_FILENO, &output) == 0 && S_ISFIFO(output.st_mode)) {
        ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    }
#endif
    return {nullptr, readStandardInput, writeStandardOutput, standardInputWaiting};
}
