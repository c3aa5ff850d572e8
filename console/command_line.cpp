// The answers to the command line: --help, --version, and the complaints, in coreutils' words.
#include "command_line.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace {

// The status of every complaint and of a refused kernel.
constexpr int usageError = 2;

// An option's name as typed, without its "--" and any "=VALUE", names option when it begins it.
bool names(std::string_view typed, std::string_view option) {
    // An empty name matches nothing, so "--=x" is unrecognized, while "--he" names help and "--v"
    // names version.
    return !typed.empty() && option.starts_with(typed);
}

// The pieces of one text, written at once; false when output cannot be written.
bool answer(const Streams& output, std::initializer_list<std::string_view> pieces) {
    // Stops at the first piece that fails, so nothing after it is written.
    for (const std::string_view piece : pieces) {
        if (!output.write(output.context, piece.data(), piece.size())) {
            return false;
        }
    }
    return true;
}

int complain(const ProgramAbout& about, std::string_view what, std::string_view argument,
             std::string_view closing) {
    // With the name "sum" and "-x", this writes "sum: invalid option -- 'x'" and then "Try 'sum
    // --help' for more information.".
    writeErrorLine({about.name, ": ", what, argument, closing});
    writeErrorLine({"Try '", about.name, " --help' for more information."});
    return usageError;
}

int help(const ProgramAbout& about, const Streams& output) {
    const std::string_view name = about.name;
#ifdef _WIN32
    constexpr std::string_view manual = "Full documentation: manual\\";
    constexpr std::string_view manualEnd = ".txt, beside the program.\n";
#else
    constexpr std::string_view manual = "Full documentation: man ";
    constexpr std::string_view manualEnd = "\n";
#endif
    constexpr std::string_view options =
        "\n"
        "      --help     display this help and exit\n"
        "      --version  output version information and exit\n"
        "\n";
    // Status 0 once every piece is written, 1 when output fails.
    return answer(output, {"Usage: ", name, " [OPTION]\n", about.purpose, options, manual, name, manualEnd})
               ? 0
               : 1;
}

int version(const ProgramAbout& about, const Streams& output) {
    return answer(output,
                  {about.name, " (konsol) " KONSOL_VERSION "\n",
                   "Copyright (c) 2026 konsol developers. MIT License: free to use, change and share.\n"
                   "There is NO WARRANTY, to the extent permitted by law.\n"})
               ? 0
               : 1;
}

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, const ProgramAbout& about,
                                     const Streams& output) {
    std::string_view operand;
    bool optionsEnded = false;
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        // A lone "-" is an operand, and so is every argument after "--".
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
#ifdef _WIN32
            if (!optionsEnded && argument == "/?") {
                return help(about, output);
            }
#endif
            // GNU's programs take every option first, wherever it stands, as getopt_long permutes them.
            operand = operand.data() == nullptr ? argument : operand;
            // Only the first operand is kept, for the complaint. Options after it are still
            // answered, so "x --help" prints the help with status 0.
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!argument.starts_with("--")) {
            // A short option complains of its first letter only, so "-ab" is reported as 'a'.
            return complain(about, "invalid option -- '", std::string_view(argument.data() + 1, 1), "'");
        }
        // Cut without substr, whose bounds check would bring in the C++ runtime.
        const std::string_view typed(argument.data() + 2, std::min(argument.find('='), argument.size()) - 2);
        // True when an "=" follows the name, even with nothing after it. For "--help=", typed is 4
        // long and 4 + 2 < 7, so it is refused just as "--help=x" is.
        const bool withValue = typed.size() + 2 < argument.size();
        // "help" and "version" begin with different letters, so a non-empty typed name matches at
        // most one of them.
        for (const std::string_view option : {std::string_view("help"), std::string_view("version")}) {
            if (!names(typed, option)) {
                continue;
            }
            if (withValue) {
                return complain(about, "option '--", option, "' doesn't allow an argument");
            }
            return option == "help" ? help(about, output) : version(about, output);
        }
        // The complaint quotes the whole argument as typed, "=VALUE" included.
        return complain(about, "unrecognized option '", argument, "'");
    }
    // Reached only when no option answered, so an operand is refused only after every option has
    // been seen.
    if (operand.data() != nullptr) {
        return complain(about, "extra operand '", operand, "'");
    }
    return std::nullopt;
}

int runOnStandardConsole(int argc, const char* const* argv, const ProgramAbout& about, Course course,
                         const Heap& heap, KernelChoice chooseKernel) {
    const Streams streams = standardStreams(about.name);
    if (const std::optional<int> answered = answerCommandLine(argc, argv, about, streams)) {
        return *answered;
    }
    // Null means the choice was refused and already told on standard error, so only the status
    // remains to return.
    const DecimalKernel* kernel = chooseKernel(about.name);
    if (kernel == nullptr) {
        return usageError;
    }
    // Made only when the command line asked for nothing, so help, version and complaints never
    // take the console's buffers from the heap.
    Console console(streams, Console::defaultBufferSize, *kernel);
    return course(console, heap);
}
