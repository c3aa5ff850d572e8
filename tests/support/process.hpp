#pragma once

// Programs started and talked to as a person or another program would.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a finished program left: its standard output and error, and its exit status (or minus the
// signal that ended it). The status of a program that returned a negative value is its low byte, as a
// POSIX shell shows it, on every system.
struct Finished {
    std::string output;
    std::string errors;
    int status;
};

// The most of a program's output or errors that a run takes in: a program that writes on and on fails its
// test instead of filling the machine's memory.
constexpr std::size_t captureLimit = std::size_t{64} << 20;

// The words that start a program of the build: where the build's programs run under an emulator or a
// checker such as valgrind, its words first. programCommand is the same as one line for a shell.
std::vector<std::string> programWords(const std::string& program);
std::string programCommand(const std::string& program);
// Whether the build's programs run under an emulator or a checker, which need room and time of their own.
bool underLauncher();

// Runs the program with the given standard input, and the arguments after its name, and waits for it to
// end.
Finished runProgram(const std::string& program, std::string_view input,
                    const std::vector<std::string>& arguments = {});

// A program talked to over pipes, as a person or another program at its console would.
class Dialogue {
public:
    explicit Dialogue(const std::string& program);
    ~Dialogue();
    Dialogue(const Dialogue&) = delete;
    Dialogue& operator=(const Dialogue&) = delete;

    // Waits until the output so far ends with text; false when the program ends or stays silent first.
    bool awaitEnding(std::string_view text);
    void send(std::string_view text);
    // Stops reading the program's output, as a reader that goes away does.
    void stopReading();
    // Closes the program's input and collects the rest.
    Finished finish();

    const std::string& output() const { return output_; }

private:
    // The program and the ends of its streams, as the platform holds them (posix/, windows/).
    struct Running;
    std::unique_ptr<Running> running_;
    std::string output_;
};

// ---- What follows needs a POSIX system: elsewhere the tests that use it are skipped, with their reason.

// SKIP_WITHOUT_POSIX(why), which skips a test where there is no POSIX system, is the platform's own.
#include "platform.hpp"

// The programs as WebAssembly modules under node's WASI, from the WebAssembly build's own tree of tests:
// the tests of what such a module cannot meet or do are skipped, with their reason.
#ifdef PROGRAMS_ON_WASI
#define SKIP_ON_WASI(why) GTEST_SKIP() << "the programs run as WebAssembly: " << (why)
#else
#define SKIP_ON_WASI(why) static_cast<void>(0)
#endif

// Runs a shell command line, for runs under a limit or with a redirection, under the given settings of
// the environment.
Finished runShell(const std::string& command, std::string_view input,
                  const std::vector<std::string>& settings = {});

// Runs the program with its standard output a non-blocking pipe, read late and in small pieces, so that
// the program meets a full pipe again and again.
Finished runIntoSlowReader(const std::string& program, std::string_view input);
// Runs the program with its standard input a non-blocking pipe on which the pieces arrive one by one,
// a pause apart, so that the program finds no input ready again and again.
Finished runWithPiecesApart(const std::string& program, const std::vector<std::string>& pieces);

// The locales that the tests make themselves, with localedef from Debian's locales package, once for the
// build's tree: C.UTF-8, tr_TR.UTF-8 and tr_TR.CP1254 in both folders, and tr_TR.ISO-8859-9, which the
// name "turkish" stands for, in one of them only. Every program starts with the folder that has it as
// its LOCPATH and with LC_ALL=C, unless a test's settings say otherwise, so that no test meets a locale
// that its machine happens to have.
enum class LocaleFolder { withTurkish, withoutTurkish };

// The settings of a locale from those folders, as LANG and LOCPATH, for a run under it: the locale need
// not be there. Empty where the locales cannot be made.
std::vector<std::string> localeSettings(const std::string& locale,
                                        LocaleFolder folder = LocaleFolder::withTurkish);

// Runs the program with its standard output a terminal that passes the bytes as they are, under the
// given settings of the environment.
Finished runAtTerminal(const std::string& program, std::string_view input,
                       const std::vector<std::string>& settings);

// What a terminal shows of a session in which each line is typed once the program waits for input: the
// program's output, which goes to the terminal, with each typed line, and its line end, where the
// terminal echoes it; under the given settings of the environment.
std::string typedSession(const std::string& program, const std::vector<std::string>& lines,
                         const std::vector<std::string>& settings = {});
