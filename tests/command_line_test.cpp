// The programs' command lines: --help, --version, and what they say of anything else.
#include "case_name.hpp"
#include "process.hpp"
#include "suite_programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the program answers: help, its version, a complaint (the line before the hint, with NAME for the
// program's name), or its dialogue.
enum class Answer { help, version, complaint, dialogue };

// The words after the program's name and the answer they must bring; complaint is left empty
// except for Answer::complaint, where it is the exact first line of standard error.
struct Asked {
    std::vector<std::string> arguments;
    Answer answer;
    std::string complaint{};
};

// The cases pin the rules: a long option may be shortened to a non-empty prefix, the first option
// decides between help and a bad option, an option is reported before an operand in either order,
// there are no short options, and after "--" every word is an operand.
const Asked table[] = {
    {{"--help"}, Answer::help},
    {{"--he"}, Answer::help},
    {{"--h"}, Answer::help},
    {{"--version"}, Answer::version},
    {{"--vers"}, Answer::version},
    {{"--v"}, Answer::version},
    {{"extra", "--version"}, Answer::version},
    {{"--help", "--bogus"}, Answer::help},
    {{"--"}, Answer::dialogue},
    {{"--x"}, Answer::complaint, "NAME: unrecognized option '--x'"},
    {{"--bogus", "--help"}, Answer::complaint, "NAME: unrecognized option '--bogus'"},
    {{"--help=yes"}, Answer::complaint, "NAME: option '--help' doesn't allow an argument"},
    {{"--he="}, Answer::complaint, "NAME: option '--help' doesn't allow an argument"},
    // An empty name is the prefix of every option and names none of them.
    {{"--=x"}, Answer::complaint, "NAME: unrecognized option '--=x'"},
    {{"--="}, Answer::complaint, "NAME: unrecognized option '--='"},
    {{"--helpx"}, Answer::complaint, "NAME: unrecognized option '--helpx'"},
    {{"-x"}, Answer::complaint, "NAME: invalid option -- 'x'"},
    {{"-xy"}, Answer::complaint, "NAME: invalid option -- 'x'"},
    {{"-h"}, Answer::complaint, "NAME: invalid option -- 'h'"},
    {{"extra"}, Answer::complaint, "NAME: extra operand 'extra'"},
    {{"first", "second"}, Answer::complaint, "NAME: extra operand 'first'"},
    {{"first", "--bogus"}, Answer::complaint, "NAME: unrecognized option '--bogus'"},
    {{"-"}, Answer::complaint, "NAME: extra operand '-'"},
    {{"--", "--help"}, Answer::complaint, "NAME: extra operand '--help'"},
#ifdef _WIN32
    {{"/?"}, Answer::help},
#else
    {{"/?"}, Answer::complaint, "NAME: extra operand '/?'"},
#endif
};

// Every NAME becomes the program's name: with pointsort, "Try 'NAME --help'" turns into "Try
// 'pointsort --help'".
std::string named(std::string text, const std::string& name) {
    for (std::size_t at = text.find("NAME"); at != std::string::npos; at = text.find("NAME", at)) {
        text.replace(at, 4, name);
    }
    return text;
}

class CommandLine : public testing::TestWithParam<SuiteProgram> {};

TEST_P(CommandLine, AnswersAsGnusProgramsDo) {
    const SuiteProgram& program = GetParam();
    const std::string called = program.called;
    // The run with no arguments and no input, whose output and status a "--" run must repeat.
    const Finished plain = runProgram(program.path, "");
    for (const Asked& asked : table) {
        std::string words;
        for (const std::string& argument : asked.arguments) {
            words += " " + argument;
        }
        SCOPED_TRACE(called + words);
        const Finished run = runProgram(program.path, "", asked.arguments);
        switch (asked.answer) {
        case Answer::help: {
            const std::string usage = named("Usage: NAME [OPTION]\n", program.called);
            EXPECT_TRUE(run.output.starts_with(usage)) << run.output;
            // What the program does, in the lines of its declaration.
            std::string purpose = run.output.substr(usage.size(), run.output.find("\n\n") - usage.size());
            // The purpose is the text from the usage line to the first blank line; with its line
            // breaks made spaces, "Sorts\npoints.\n\n" gives "Sorts points.".
            std::replace(purpose.begin(), purpose.end(), '\n', ' ');
            EXPECT_EQ(purpose, program.description);
            EXPECT_NE(run.output.find("--version  output version information and exit\n"), std::string::npos);
#ifdef _WIN32
            EXPECT_TRUE(run.output.ends_with("manual\\" + called + ".txt, beside the program.\n"));
#else
            EXPECT_TRUE(run.output.ends_with("Full documentation: man " + called + "\n"));
#endif
            break;
        }
        case Answer::version:
            // KONSOL_VERSION is joined to the string literals at compile time, so it must itself
            // be a string literal.
            EXPECT_TRUE(run.output.starts_with(called + " (konsol) " KONSOL_VERSION "\n")) << run.output;
            break;
        case Answer::complaint:
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.errors,
                      named(asked.complaint + "\nTry 'NAME --help' for more information.\n", program.called));
            EXPECT_EQ(run.status, 2);
            // continue skips the checks after the switch, which want empty errors and status 0,
            // neither of which a complaint has.
            continue;
        case Answer::dialogue:
            EXPECT_EQ(run.output, plain.output);
            EXPECT_EQ(run.status, plain.status);
            break;
        }
        EXPECT_EQ(run.errors, "");
        // A dialogue's status was already held to the plain run's; only help and version must end
        // with 0.
        if (asked.answer != Answer::dialogue) {
            EXPECT_EQ(run.status, 0);
        }
    }
}

// Help or a version that cannot be written is a failed write like any other.
TEST_P(CommandLine, AnswerThatCannotBeWrittenEndsWithStatusOne) {
    // Writes to /dev/full fail with ENOSPC, which is where the expected "No space left on device"
    // comes from.
    SKIP_WITHOUT_POSIX("/dev/full");
    for (const std::string option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        // exec puts the program in the shell's place, so the status seen is the program's own.
        const Finished run =
            runShell("exec " + programCommand(GetParam().path) + " " + option + " > /dev/full", "");
        EXPECT_EQ(run.errors, std::string(GetParam().called) + ": write error: No space left on device\n");
        EXPECT_EQ(run.status, 1);
    }
}

// Each program in suitePrograms runs both tests, CaseName naming each instance.
INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, testing::ValuesIn(suitePrograms), CaseName());

}  // namespace
