// How the tests start the build's programs, on every platform.
#include "process.hpp"

#include <sstream>

std::vector<std::string> programWords(const std::string& program) {
    std::vector<std::string> words;
#ifdef PROGRAM_LAUNCHER
    // Launcher words are split on whitespace and put first: "valgrind -q" with "prog" gives
    // valgrind, -q, prog.
    std::istringstream launcher(PROGRAM_LAUNCHER);
    for (std::string word; launcher >> word;) {
        words.push_back(word);
    }
#endif
    words.push_back(program);
    return words;
}

std::string programCommand(const std::string& program) {
    std::string command;
    for (const std::string& word : programWords(program)) {
        // Joined with single spaces and no quoting.
        command += (command.empty() ? "" : " ") + word;
    }
    return command;
}

bool underLauncher() {
    // Anything beyond the single program word means launcher words were added.
    return programWords("").size() > 1;
}
