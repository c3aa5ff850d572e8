// Programs started and talked to on POSIX systems: over memory files, pipes and a shell.
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

// Long enough for any healthy run on a loaded machine; only a stalled program reaches it.
constexpr int silenceLimitMilliseconds = 20000;

int memoryFile(std::string_view content) {
    const int fd = memfd_create("stream", MFD_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("memfd_create failed");
    }
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
        if (put <= 0) {
            throw std::runtime_error("cannot fill a memory file");
        }
        done += static_cast<std::size_t>(put);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// A memory file for a program's output: it holds captureLimit bytes and cannot grow, so that a write
// beyond them fails as on a full disk. What was written ends where the program's offset stands, which it
// shares with this end.
int captureFile() {
    const int fd = memfd_create("capture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(captureLimit)) != 0 ||
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK) != 0) {
        throw std::runtime_error("cannot make a capture file");
    }
    return fd;
}

// What a capture file holds from offset on; offset moves behind it.
std::string readFrom(int fd, std::size_t& offset) {
    const off_t written = ::lseek(fd, 0, SEEK_CUR);
    std::string content;
    char buffer[1 << 16];
    ssize_t got;
    while (static_cast<off_t>(offset) < written &&
           (got = ::pread(fd, buffer, std::min(sizeof buffer, static_cast<std::size_t>(written) - offset),
                          static_cast<off_t>(offset))) > 0) {
        content.append(buffer, static_cast<std::size_t>(got));
        offset += static_cast<std::size_t>(got);
    }
    return content;
}

std::string readAll(int fd) {
    std::size_t offset = 0;
    return readFrom(fd, offset);
}

void openPipe(int (&ends)[2]) {
    // Closed on exec: a program keeps only the ends it is given as its streams.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
}

pid_t spawn(const std::vector<std::string>& arguments, int input, int output, int errors) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // The program meets SIGPIPE as a shell would start it, whatever this process does with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

Finished runArguments(const std::vector<std::string>& arguments, std::string_view input) {
    const int in = memoryFile(input);
    const int out = captureFile();
    const int err = captureFile();
    const int status = waitFor(spawn(arguments, in, out, err));
    Finished finished{readAll(out), readAll(err), status};
    ::close(in);
    ::close(out);
    ::close(err);
    return finished;
}

}  // namespace

Finished runProgram(const std::string& program, std::string_view input) {
    return runArguments(programWords(program), input);
}

Finished runShell(const std::string& command, std::string_view input) {
    return runArguments({"/bin/sh", "-c", command}, input);
}

namespace {

// True once the program has taken all the input it was given and sleeps: with its output going into a
// memory file, only a read of more input puts it to sleep. False when it ends first.
bool awaitWaitingForInput(pid_t pid, int inputReadEnd) {
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(silenceLimitMilliseconds);
    while (std::chrono::steady_clock::now() < giveUp) {
        int unread = 0;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t name = line.rfind(')');
        if (name == std::string::npos || line.size() < name + 3 || line[name + 2] == 'Z') {
            return false;
        }
        if (::ioctl(inputReadEnd, FIONREAD, &unread) == 0 && unread == 0 && line[name + 2] == 'S') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

std::string typedSession(const std::string& program, const std::vector<std::string>& lines) {
    (void)std::signal(SIGPIPE, SIG_IGN);
    int toProgram[2];
    openPipe(toProgram);
    const int out = captureFile();
    const int err = captureFile();
    const pid_t pid = spawn(programWords(program), toProgram[0], out, err);
    std::string screen;
    std::size_t shown = 0;
    for (const std::string& line : lines) {
        if (!awaitWaitingForInput(pid, toProgram[0])) {
            break;
        }
        screen += readFrom(out, shown) + line + "\n";
        (void)!::write(toProgram[1], (line + "\n").data(), line.size() + 1);
    }
    ::close(toProgram[1]);
    waitFor(pid);
    screen += readFrom(out, shown);
    for (int fd : {toProgram[0], out, err}) {
        ::close(fd);
    }
    return screen;
}

Finished runIntoSlowReader(const std::string& program, std::string_view input) {
    int fromProgram[2];
    openPipe(fromProgram);
    ::fcntl(fromProgram[1], F_SETFL, ::fcntl(fromProgram[1], F_GETFL) | O_NONBLOCK);
    const int in = memoryFile(input);
    const int err = captureFile();
    const pid_t pid = spawn(programWords(program), in, fromProgram[1], err);
    ::close(fromProgram[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string output;
    char piece[4096];
    ssize_t got;
    while (output.size() < captureLimit && (got = ::read(fromProgram[0], piece, sizeof piece)) > 0) {
        output.append(piece, static_cast<std::size_t>(got));
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // A reader that goes away ends a program that writes beyond the limit.
    ::close(fromProgram[0]);
    const int status = waitFor(pid);
    Finished finished{output, readAll(err), status};
    ::close(in);
    ::close(err);
    return finished;
}

Finished runWithPiecesApart(const std::string& program, const std::vector<std::string>& pieces) {
    (void)std::signal(SIGPIPE, SIG_IGN);
    int toProgram[2];
    openPipe(toProgram);
    ::fcntl(toProgram[0], F_SETFL, ::fcntl(toProgram[0], F_GETFL) | O_NONBLOCK);
    const int out = captureFile();
    const int err = captureFile();
    const pid_t pid = spawn(programWords(program), toProgram[0], out, err);
    ::close(toProgram[0]);
    for (const std::string& piece : pieces) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // A program that has already ended takes no more; what it wrote tells.
        (void)!::write(toProgram[1], piece.data(), piece.size());
    }
    ::close(toProgram[1]);
    const int status = waitFor(pid);
    Finished finished{readAll(out), readAll(err), status};
    ::close(out);
    ::close(err);
    return finished;
}

Dialogue::Dialogue(const std::string& program) {
    // The test writes into a pipe whose reader may already be gone.
    (void)std::signal(SIGPIPE, SIG_IGN);
    int toProgram[2];
    int fromProgram[2];
    openPipe(toProgram);
    openPipe(fromProgram);
    const int errors = captureFile();
    pid_ = spawn(programWords(program), toProgram[0], fromProgram[1], errors);
    ::close(toProgram[0]);
    ::close(fromProgram[1]);
    toProgram_ = toProgram[1];
    fromProgram_ = fromProgram[0];
    errorsFromProgram_ = errors;
}

Dialogue::~Dialogue() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitFor(pid_);
    }
    for (int fd : {toProgram_, fromProgram_, errorsFromProgram_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool Dialogue::awaitEnding(std::string_view text) {
    while (!std::string_view(output_).ends_with(text) && output_.size() < captureLimit) {
        pollfd ready{fromProgram_, POLLIN, 0};
        if (::poll(&ready, 1, silenceLimitMilliseconds) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::read(fromProgram_, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        output_.append(buffer, static_cast<std::size_t>(got));
    }
    return output_.size() < captureLimit;
}

void Dialogue::send(std::string_view text) {
    if (::write(toProgram_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("cannot write to the program");
    }
}

void Dialogue::stopReading() {
    if (fromProgram_ >= 0) {
        ::close(fromProgram_);
    }
    fromProgram_ = -1;
}

Finished Dialogue::finish() {
    ::close(toProgram_);
    toProgram_ = -1;
    char buffer[4096];
    ssize_t got;
    while (fromProgram_ >= 0 && output_.size() < captureLimit &&
           (got = ::read(fromProgram_, buffer, sizeof buffer)) > 0) {
        output_.append(buffer, static_cast<std::size_t>(got));
    }
    // A reader that goes away ends a program that writes beyond the limit.
    stopReading();
    const int status = waitFor(pid_);
    pid_ = -1;
    return {output_, readAll(errorsFromProgram_), status};
}
