// The standard streams on POSIX systems: descriptors 0, 1 and 2, waited for where they are left
// non-blocking, and a terminal shown the letters in its locale's character set.
#include "streams.hpp"

#include "cp1254.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

// A terminal is shown the letters in its own character set, except on WebAssembly, which writes the
// Windows-1254 bytes wherever they go: the page that runs it shows them as letters itself.
#ifndef __wasi__
#define TERMINAL_CHARACTER_SET
#endif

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

bool writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(descriptor, bytes, size);
        if (put < 0) {
            if (!awaitReady(descriptor, POLLOUT)) {
                return false;
            }
            continue;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The reason in the user's own language and character set, as the environment's locale tells them,
// never in the locale that a program selects for its letters; in the C text where the user's locale
// cannot be had.
void tellWriteError(const char* program, int error) {
    locale_t user = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) {
        user = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }
    if (user == static_cast<locale_t>(nullptr)) {
        writeErrorLine({program, ": write error"});
        return;
    }
    writeErrorLine({program, ": write error: ", ::strerror_l(error, user)});
    ::freelocale(user);
}

// The program's name is the streams' context. A reader that has gone is no error to tell: where
// SIGPIPE is not ignored it has ended the program already.
bool failed(void* program) {
    if (errno != EPIPE) {
        tellWriteError(static_cast<const char*>(program), errno);
    }
    return false;
}

bool writeStandardOutput(void* program, const char* bytes, std::size_t size) {
    return writeAll(STDOUT_FILENO, bytes, size) || failed(program);
}

#ifdef TERMINAL_CHARACTER_SET

// The letters converted piece by piece, each piece in a buffer on the stack.
template <std::size_t (*convert)(unsigned char byte, char* out)>
bool writeConverted(void* program, const char* bytes, std::size_t size) {
    constexpr std::size_t piece = 1024;
    char converted[3 * piece];
    for (std::size_t done = 0; done < size; done += piece) {
        std::size_t length = 0;
        for (std::size_t k = done; k < std::min(size, done + piece); ++k) {
            length += convert(static_cast<unsigned char>(bytes[k]), converted + length);
        }
        if (!writeAll(STDOUT_FILENO, converted, length)) {
            return failed(program);
        }
    }
    return true;
}

std::size_t withoutMarks(unsigned char byte, char* out) {
    *out = windows1254WithoutMarks(byte);
    return 1;
}

// How a terminal shows the letters: the character set of the user's locale, read apart from the
// locale the program itself may select.
enum class TerminalSet { windows1254, utf8, ascii };

TerminalSet terminalSet() {
    const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) {
        return TerminalSet::ascii;
    }
    const std::string_view set = ::nl_langinfo_l(CODESET, user);
    const TerminalSet shown = set == "UTF-8"                           ? TerminalSet::utf8
                              : set == "ISO-8859-9" || set == "CP1254" ? TerminalSet::windows1254
                                                                       : TerminalSet::ascii;
    ::freelocale(user);
    return shown;
}

#endif

}  // namespace

Streams standardStreams(const char* program) {
    // The name of the program is never written through.
    void* const context = const_cast<char*>(program);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
#ifdef TERMINAL_CHARACTER_SET
    // Only a terminal pays for the look at the locale.
    if (::isatty(STDOUT_FILENO) != 0) {
        switch (terminalSet()) {
        case TerminalSet::utf8:
            return {context, readStandardInput, writeConverted<windows1254ToUtf8>, standardInputWaiting};
        case TerminalSet::ascii:
            return {context, readStandardInput, writeConverted<withoutMarks>, standardInputWaiting};
        case TerminalSet::windows1254:
            break;
        }
    }
#endif
    // With the default pipe of 64 KiB the writer waits for the reader every few writes; a larger pipe
    // lets both run side by side. Where it cannot be had, the default serves as well.
#ifdef F_SETPIPE_SZ
    struct stat output {};
    if (::fstat(STDOUT_FILENO, &output) == 0 && S_ISFIFO(output.st_mode)) {
        ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    }
#endif
    return {context, readStandardInput, writeStandardOutput, standardInputWaiting};
}

void writeStandardError(std::string_view text) {
    (void)writeAll(STDERR_FILENO, text.data(), text.size());
}
