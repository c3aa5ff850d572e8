#pragma once

// The command line as GNU's programs take it: --help and --version, and a complaint for anything else.

#include "streams.hpp"

#include <optional>

// What a program tells of itself.
struct ProgramAbout {
    const char* name;
    // What it does, in a sentence or two, each line ending in a line end.
    const char* purpose;
};

// Answers the command line before any dialogue, as getopt_long reads it (an unambiguous prefix names an
// option; "--" ends the options): --help and --version on output, with status 0 (on Windows /? too);
// any other option, or any operand, one complaint and a hint on standard error, with status 2. Nothing
// when the command line asks for nothing: the dialogue runs.
std::optional<int> answerCommandLine(int argc, const char* const* argv, const ProgramAbout& about,
                                     const Streams& output);
