// Programs started and talked to on Windows: over temporary files and pipes.
#include "process.hpp"

#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Long enough for any healthy run on a loaded machine; only a stalled program reaches it.
constexpr auto silenceLimit = std::chrono::seconds(20);

// Each char becomes one wide character of the same value, with no decoding of a multibyte
// encoding.
std::wstring wide(const std::string& text) {
    return {text.begin(), text.end()};
}

// A temporary file that a started program inherits as one of its streams; it goes when closed.
HANDLE temporaryFile(std::string_view content) {
    wchar_t folder[MAX_PATH];
    wchar_t path[MAX_PATH];
    // GetTempFileNameW with a zero number creates the named file itself; CREATE_ALWAYS below then
    // opens it afresh as a temporary, delete-on-close file.
    if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"kon", 0, path) == 0) {
        throw std::runtime_error("cannot name a temporary file");
    }
    // bInheritHandle is TRUE so that start can hand this handle to the program as a standard
    // stream.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE file = CreateFileW(
        path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot make a temporary file");
    }
    DWORD put = 0;
    if (!content.empty() &&
        (WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &put, nullptr) == 0 ||
         put != content.size())) {
        throw std::runtime_error("cannot fill a temporary file");
    }
    // Rewinds after filling, so the program reads the input from its first byte.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return file;
}

// Whatever the handle gives until its end.
std::string readAll(HANDLE handle) {
    std::string content;
    char buffer[1 << 16];
    DWORD got = 0;
    // Stops at end of file, at a failed read such as a pipe whose writer has closed, or once
    // captureLimit is reached; the last read may overshoot the limit by up to one buffer.
    while (content.size() < captureLimit && ReadFile(handle, buffer, sizeof buffer, &got, nullptr) != 0 &&
           got > 0) {
        content.append(buffer, got);
    }
    return content;
}

std::string readFile(HANDLE file) {
    // The program shares this handle's file position and leaves it at the end of what it wrote, so
    // it is rewound before reading.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return readAll(file);
}

// A pipe whose end for the program is inherited and whose other end is not.
void openPipe(HANDLE& reading, HANDLE& writing, bool programReads) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    if (CreatePipe(&reading, &writing, &inherited, 1 << 16) == 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    // Only the program's end stays inheritable; if the program also held the test's end of its
    // input pipe, its reads would never see the end of input.
    SetHandleInformation(programReads ? writing : reading, HANDLE_FLAG_INHERIT, 0);
}

HANDLE start(const std::string& program, const std::vector<std::string>& arguments, HANDLE input,
             HANDLE output, HANDLE errors) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION started{};
    // The tests' arguments hold no quotes and no backslashes before a quote: quoting each is enough.
    std::wstring command = L"\"" + wide(program) + L"\"";
    for (const std::string& argument : arguments) {
        command += L" \"" + wide(argument) + L"\"";
    }
    // Inheriting handles is TRUE so that the three standard handles reach the program.
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &started) == 0) {
        throw std::runtime_error("cannot start " + program);
    }
    // Only the process handle is kept; the caller owns it and gives it to waitFor.
    CloseHandle(started.hThread);
    return started.hProcess;
}

int waitFor(HANDLE process) {
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    // Keeps the low eight bits, as a POSIX status would: an exit code of 256 gives 0, and a
    // program ended by TerminateProcess with 1 gives 1. The handle is closed here, so each process
    // is waited for once.
    return static_cast<int>(code & 0xFF);
}

Finished needsPosix() {
    // Returns Finished only in type, so each unsupported run can be written as return
    // needsPosix().
    throw std::runtime_error("this run needs a POSIX system");
}

}  // namespace

Finished runProgram(const std::string& program, std::string_view input,
                    const std::vector<std::string>& arguments) {
    // Input, output and errors all go through files, so the program sees its input as a file and
    // no pipe can fill up and stall it.
    const HANDLE in = temporaryFile(input);
    const HANDLE out = temporaryFile("");
    const HANDLE err = temporaryFile("");
    const int status = waitFor(start(program, arguments, in, out, err));
    Finished finished{readFile(out), readFile(err), status};
    // Closing the three handles deletes the files.
    for (const HANDLE file : {in, out, err}) {
        CloseHandle(file);
    }
    return finished;
}

Finished runShell(const std::string&, std::string_view, const std::vector<std::string>&) {
    return needsPosix();
}

Finished runIntoSlowReader(const std::string&, std::string_view) {
    return needsPosix();
}

Finished runWithPiecesApart(const std::string&, const std::vector<std::string>&) {
    return needsPosix();
}

std::vector<std::string> localeSettings(const std::string&, LocaleFolder) {
    // An empty list is what the terminal tests take as locales that cannot be made, and they skip.
    return {};
}

Finished runAtTerminal(const std::string&, std::string_view, const std::vector<std::string>&) {
    return needsPosix();
}

std::string typedSession(const std::string&, const std::vector<std::string>&,
                         const std::vector<std::string>&) {
    return needsPosix().output;
}

// A null handle marks a stream already closed or a process already waited for.
struct Dialogue::Running {
    HANDLE process = nullptr;
    HANDLE toProgram = nullptr;
    HANDLE fromProgram = nullptr;
    HANDLE errorsFromProgram = nullptr;
};

Dialogue::Dialogue(const std::string& program) : running_(std::make_unique<Running>()) {
    HANDLE programInput = nullptr;
    HANDLE programOutput = nullptr;
    openPipe(programInput, running_->toProgram, true);
    openPipe(running_->fromProgram, programOutput, false);
    running_->errorsFromProgram = temporaryFile("");
    running_->process = start(program, {}, programInput, programOutput, running_->errorsFromProgram);
    // The parent drops the program's ends, so once the program exits, reading fromProgram reaches
    // its end instead of waiting.
    CloseHandle(programInput);
    CloseHandle(programOutput);
}

Dialogue::~Dialogue() {
    // A dialogue left without finish has its program ended with status 1.
    if (running_->process != nullptr) {
        TerminateProcess(running_->process, 1);
        waitFor(running_->process);
    }
    for (const HANDLE handle : {running_->toProgram, running_->fromProgram, running_->errorsFromProgram}) {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
}

bool Dialogue::awaitEnding(std::string_view text) {
    const auto giveUp = std::chrono::steady_clock::now() + silenceLimit;
    // output_ keeps everything read over all calls, so text that already ends it returns true
    // without reading.
    while (!std::string_view(output_).ends_with(text)) {
        DWORD available = 0;
        // Peeking first keeps ReadFile from blocking; a failure here, as when the program has
        // closed its output, ends the wait.
        if (PeekNamedPipe(running_->fromProgram, nullptr, 0, nullptr, &available, nullptr) == 0) {
            return false;
        }
        if (available == 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        char buffer[4096];
        DWORD got = 0;
        // Asks for no more than is available, so the read returns at once.
        if (ReadFile(running_->fromProgram, buffer, std::min<DWORD>(available, sizeof buffer), &got,
                     nullptr) == 0) {
            return false;
        }
        output_.append(buffer, got);
    }
    return true;
}

void Dialogue::send(std::string_view text) {
    DWORD put = 0;
    if (WriteFile(running_->toProgram, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) == 0 ||
        put != text.size()) {
        throw std::runtime_error("cannot write to the program");
    }
}

void Dialogue::stopReading() {
    // With the read end closed, the program's later writes to its output fail.
    CloseHandle(running_->fromProgram);
    running_->fromProgram = nullptr;
}

Finished Dialogue::finish() {
    // Closing the input gives the program its end of input; the rest of its output is drained
    // before waiting, so a program blocked on a full pipe can still exit.
    CloseHandle(running_->toProgram);
    running_->toProgram = nullptr;
    if (running_->fromProgram != nullptr) {
        output_ += readAll(running_->fromProgram);
    }
    const int status = waitFor(running_->process);
    running_->process = nullptr;
    return {output_, readFile(running_->errorsFromProgram), status};
}
