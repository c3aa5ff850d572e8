// The standard streams on Windows: the handles read and written as they are, bytes both ways with no
// translation of line ends, and a console shown the programs' Windows-1254 texts as the letters they are,
// whatever its code page.
#include "streams.hpp"
#include "cp1254.hpp"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace {

// Ctrl+Z at the start of a console's line ends the input, as it does for every console program.
constexpr char endOfInput = '\x1A';

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

std::size_t readStandardInput(void*, char* buffer, std::size_t capacity) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(capacity, std::size_t{1} << 30));
    // A pipe whose writer has gone, like any input that fails to read, has ended for the program.
    if (ReadFile(input, buffer, want, &got, nullptr) == 0) {
        return 0;
    }
    if (got > 0 && buffer[0] == endOfInput && isConsole(input)) {
        return 0;
    }
    return got;
}

bool standardInputWaiting(void*) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    switch (GetFileType(input)) {
    case FILE_TYPE_DISK:
        return true;
    case FILE_TYPE_PIPE: {
        DWORD available = 0;
        // A pipe that cannot be looked into has ended: a read returns at once.
        return PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) == 0 || available > 0;
    }
    default:
        // A console's read always waits for the user.
        return false;
    }
}

bool writeAll(HANDLE output, const char* bytes, std::size_t size) {
    while (size > 0) {
        DWORD put = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
        if (WriteFile(output, bytes, piece, &put, nullptr) == 0) {
            return false;
        }
        bytes += put;
        size -= put;
    }
    return true;
}

// A console is written in UTF-16, which shows every letter whatever the console's code page, and which
// leaves the user's console settings as they were.
bool writeConsole(HANDLE output, const char* bytes, std::size_t size) {
    wchar_t text[4096];
    while (size > 0) {
        const std::size_t piece = std::min(size, std::size(text));
        for (std::size_t k = 0; k < piece; ++k) {
            text[k] = windows1254ToUtf16(static_cast<unsigned char>(bytes[k]));
        }
        DWORD put = 0;
        if (WriteConsoleW(output, text, static_cast<DWORD>(piece), &put, nullptr) == 0 || put == 0) {
            return false;
        }
        bytes += put;
        size -= put;
    }
    return true;
}

// The program's name is the streams' context. A reader that has gone is no error to tell, as on POSIX
// systems, where SIGPIPE ends the program without a word.
bool failed(void* program) {
    const DWORD error = GetLastError();
    if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) {
        return false;
    }
    char reason[200];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                  0, reason, sizeof reason, nullptr);
    // The system's message ends in a full stop and a line end, which the line has no use for.
    while (length > 0 &&
           (reason[length - 1] == '\n' || reason[length - 1] == '\r' || reason[length - 1] == '.')) {
        --length;
    }
    writeErrorLine({static_cast<const char*>(program), ": write error: ", std::string_view(reason, length)});
    return false;
}

bool writeStandardOutput(void* program, const char* bytes, std::size_t size) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return (isConsole(output) ? writeConsole(output, bytes, size) : writeAll(output, bytes, size)) ||
           failed(program);
}

}  // namespace

Streams standardStreams(const char* program) {
    // The name of the program is never written through.
    void* const context = const_cast<char*>(program);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    return {context, readStandardInput, writeStandardOutput, standardInputWaiting};
}

void writeStandardError(std::string_view text) {
    (void)writeAll(GetStdHandle(STD_ERROR_HANDLE), text.data(), text.size());
}
