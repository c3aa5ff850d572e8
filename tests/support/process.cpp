#include "process.hpp"

#include <sstream>

std::vector<std::string> programWords(const std::string& program) {
    std::vector<std::string> words;
#ifdef EMULATOR
    std::istringstream emulator(EMULATOR);
    for (std::string word; emulator >> word;) {
        words.push_back(word);
    }
#endif
    words.push_back(program);
    return words;
}

std::string programCommand(const std::string& program) {
    std::string command;
    for (const std::string& word : programWords(program)) {
        command += (command.empty() ? "" : " ") + word;
    }
    return command;
}

bool underEmulation() {
    return programWords("").size() > 1;
}
