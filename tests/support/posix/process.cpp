// Programs started and talked to on POSIX systems: over memory files, pipes and a shell.
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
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

// Where the locales of a folder are, under root: the build tree's TEST_LOCALES unless told.
std::string localeFolder(LocaleFolder which, const std::string& root = TEST_LOCALES) {
    return root + (which == LocaleFolder::withTurkish ? "/with-turkish" : "/without-turkish");
}

// The settings that every program starts with: no locale of this machine's, and the C locale unless a
// test chooses one.
std::vector<std::string> defaultSettings() {
    return {"LC_ALL=C", "LOCPATH=" + localeFolder(LocaleFolder::withTurkish)};
}

bool choosesLocale(const std::string& name) {
    return name == "LANG=" || name == "LANGUAGE=" || name == "LOCPATH=" || name.starts_with("LC_");
}

// This process's environment without any setting that chooses a locale, with the given settings, and
// the default ones for the names that they leave out: a program meets no locale that this machine
// happens to have.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
    const auto nameOf = [](const std::string& setting) { return setting.substr(0, setting.find('=') + 1); };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!choosesLocale(nameOf(*entry))) {
            environment.emplace_back(*entry);
        }
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    const auto given = [&settings, &nameOf](std::string_view name) {
        return std::any_of(settings.begin(), settings.end(),
                           [&](const std::string& setting) { return nameOf(setting) == name; });
    };
    for (const std::string& setting : defaultSettings()) {
        const std::string name = nameOf(setting);
        // A LANG of the test's own would be overridden by the default LC_ALL.
        if (!given(name) && !(name == "LC_ALL=" && given("LANG="))) {
            environment.push_back(setting);
        }
    }
    return environment;
}

pid_t spawn(const std::vector<std::string>& arguments, int input, int output, int errors,
            const std::vector<std::string>& settings = {}) {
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
    const std::vector<std::string> environment = environmentWith(settings);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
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

Finished runArguments(const std::vector<std::string>& arguments, std::string_view input,
                      const std::vector<std::string>& settings = {}) {
    const int in = memoryFile(input);
    const int out = captureFile();
    const int err = captureFile();
    const int status = waitFor(spawn(arguments, in, out, err, settings));
    Finished finished{readAll(out), readAll(err), status};
    ::close(in);
    ::close(out);
    ::close(err);
    return finished;
}

}  // namespace

Finished runProgram(const std::string& program, std::string_view input,
                    const std::vector<std::string>& arguments) {
    std::vector<std::string> words = programWords(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return runArguments(words, input);
}

namespace {

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Makes the locales into folder, each folder of LocaleFolder in it; false where they cannot be made.
bool makeLocales(const std::string& folder) {
    // A big-endian processor reads its locales in its own byte order.
    const std::string localedef =
        std::string("localedef") + (std::endian::native == std::endian::big ? " --big-endian" : "");
    struct Made {
        const char* words;
        const char* locale;
        bool forBoth;
    };
    const Made made[] = {
        {"-i C -f UTF-8", "C.UTF-8", true},
        {"-i tr_TR -f UTF-8", "tr_TR.UTF-8", true},
        {"-i tr_TR -f CP1254", "tr_TR.CP1254", true},
        {"-i tr_TR -f ISO-8859-9", "tr_TR.ISO-8859-9", false},
    };
    const std::string with = localeFolder(LocaleFolder::withTurkish, folder);
    const std::string without = localeFolder(LocaleFolder::withoutTurkish, folder);
    std::string command = "mkdir -p " + with + " " + without;
    for (const Made& locale : made) {
        command.append(" && ").append(localedef).append(" ").append(locale.words).append(" ");
        command.append(with).append("/").append(locale.locale);
        if (locale.forBoth) {
            command.append(" && cp -R ").append(with).append("/").append(locale.locale).append(" ");
            command.append(without);
        }
    }
    return runShell(command + " > /dev/null 2>&1", "").status == 0;
}

// Whether the locales are in TEST_LOCALES: made there by whichever test program came first, whole or not
// at all, as a folder made aside and then renamed into place.
bool localesMade() {
    static const bool made = [] {
        const std::string folder = TEST_LOCALES;
        if (exists(folder)) {
            return true;
        }
        std::string aside = folder + ".XXXXXX";
        if (::mkdtemp(aside.data()) == nullptr) {
            return false;
        }
        const bool madeAside = makeLocales(aside);
        if (!madeAside || ::rename(aside.c_str(), folder.c_str()) != 0) {
            runShell("rm -rf " + aside, "");
        }
        return exists(folder);
    }();
    return made;
}

}  // namespace

std::vector<std::string> localeSettings(const std::string& locale, LocaleFolder folder) {
    if (!localesMade()) {
        return {};
    }
    return {"LANG=" + locale, "LOCPATH=" + localeFolder(folder)};
}

namespace {

// A terminal that passes the program's bytes as they are: no line end made into two, no echo. The
// program's end of it, and this end, which reads what the program writes; -1 where none can be had.
std::pair<int, int> openRawTerminal() {
    const int ours = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ours < 0 || ::grantpt(ours) != 0 || ::unlockpt(ours) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    const int theirs = ::open(::ptsname(ours), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (theirs < 0 || ::tcgetattr(theirs, &raw) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    ::cfmakeraw(&raw);
    ::tcsetattr(theirs, TCSANOW, &raw);
    return {theirs, ours};
}

// What the terminal gives until a read gives nothing: what it holds now, where reads do not wait, and
// where they do, all until the program has ended and its end is closed.
std::string drain(int terminal) {
    std::string shown;
    char buffer[4096];
    ssize_t got;
    while (shown.size() < captureLimit && (got = ::read(terminal, buffer, sizeof buffer)) > 0) {
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    return shown;
}

}  // namespace

Finished runAtTerminal(const std::string& program, std::string_view input,
                       const std::vector<std::string>& settings) {
    const auto [theirs, ours] = openRawTerminal();
    const int in = memoryFile(input);
    const int err = captureFile();
    const pid_t pid = spawn(programWords(program), in, theirs, err, settings);
    ::close(theirs);
    // Read as it comes, so that the program never waits on a full terminal.
    const std::string shown = drain(ours);
    ::close(ours);
    const int status = waitFor(pid);
    Finished finished{shown, readAll(err), status};
    ::close(in);
    ::close(err);
    return finished;
}

Finished runShell(const std::string& command, std::string_view input,
                  const std::vector<std::string>& settings) {
    return runArguments({"/bin/sh", "-c", command}, input, settings);
}

namespace {

// True once the program has taken all the input it was given and sleeps: with its output read into shown
// as it comes, only a read of more input puts it to sleep. False when it ends first.
bool awaitWaitingForInput(pid_t pid, int inputReadEnd, int terminal, std::string& shown) {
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
        shown += drain(terminal);
        if (::ioctl(inputReadEnd, FIONREAD, &unread) == 0 && unread == 0 && line[name + 2] == 'S') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

std::string typedSession(const std::string& program, const std::vector<std::string>& lines,
                         const std::vector<std::string>& settings) {
    (void)std::signal(SIGPIPE, SIG_IGN);
    int toProgram[2];
    openPipe(toProgram);
    const auto [theirs, ours] = openRawTerminal();
    ::fcntl(ours, F_SETFL, ::fcntl(ours, F_GETFL) | O_NONBLOCK);
    const int err = captureFile();
    const pid_t pid = spawn(programWords(program), toProgram[0], theirs, err, settings);
    ::close(theirs);
    std::string screen;
    for (const std::string& line : lines) {
        if (!awaitWaitingForInput(pid, toProgram[0], ours, screen)) {
            break;
        }
        screen += drain(ours) + line + "\n";
        (void)!::write(toProgram[1], (line + "\n").data(), line.size() + 1);
    }
    ::close(toProgram[1]);
    waitFor(pid);
    screen += drain(ours);
    for (int fd : {toProgram[0], ours, err}) {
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

struct Dialogue::Running {
    pid_t pid = -1;
    int toProgram = -1;
    int fromProgram = -1;
    int errorsFromProgram = -1;
};

Dialogue::Dialogue(const std::string& program) : running_(std::make_unique<Running>()) {
    // The test writes into a pipe whose reader may already be gone.
    (void)std::signal(SIGPIPE, SIG_IGN);
    int toProgram[2];
    int fromProgram[2];
    openPipe(toProgram);
    openPipe(fromProgram);
    const int errors = captureFile();
    running_->pid = spawn(programWords(program), toProgram[0], fromProgram[1], errors);
    ::close(toProgram[0]);
    ::close(fromProgram[1]);
    running_->toProgram = toProgram[1];
    running_->fromProgram = fromProgram[0];
    running_->errorsFromProgram = errors;
}

Dialogue::~Dialogue() {
    if (running_->pid > 0) {
        ::kill(running_->pid, SIGKILL);
        waitFor(running_->pid);
    }
    for (int fd : {running_->toProgram, running_->fromProgram, running_->errorsFromProgram}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool Dialogue::awaitEnding(std::string_view text) {
    while (!std::string_view(output_).ends_with(text) && output_.size() < captureLimit) {
        pollfd ready{running_->fromProgram, POLLIN, 0};
        if (::poll(&ready, 1, silenceLimitMilliseconds) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::read(running_->fromProgram, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        output_.append(buffer, static_cast<std::size_t>(got));
    }
    return output_.size() < captureLimit;
}

void Dialogue::send(std::string_view text) {
    if (::write(running_->toProgram, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("cannot write to the program");
    }
}

void Dialogue::stopReading() {
    if (running_->fromProgram >= 0) {
        ::close(running_->fromProgram);
    }
    running_->fromProgram = -1;
}

Finished Dialogue::finish() {
    ::close(running_->toProgram);
    running_->toProgram = -1;
    char buffer[4096];
    ssize_t got;
    while (running_->fromProgram >= 0 && output_.size() < captureLimit &&
           (got = ::read(running_->fromProgram, buffer, sizeof buffer)) > 0) {
        output_.append(buffer, static_cast<std::size_t>(got));
    }
    // A reader that goes away ends a program that writes beyond the limit.
    stopReading();
    const int status = waitFor(running_->pid);
    running_->pid = -1;
    return {output_, readAll(running_->errorsFromProgram), status};
}
