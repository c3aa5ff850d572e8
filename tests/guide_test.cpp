// The commands that the user's guide shows, run as a user would run them.
#include "process.hpp"
#include "suite_programs.hpp"

#include <gtest/gtest.h>

#include <iconv.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The menu as a UTF-8 terminal should show it; this source is UTF-8.
const char* const menuLines[] = {
    "Toplama için 1'e basınız.", "Çıkarma için 2'e basınız.",    "Çarpma için 3'e basınız.",
    "Bölme için 4'e basınız.",   "Faktoriyel için 5'e basınız.", "Çıkış için 6'e basınız.",
};

std::string menuWith(const std::string& lineEnd) {
    std::string menu;
    for (const char* line : menuLines) {
        menu += line + lineEnd;
    }
    return menu;
}

// A terminal session as the guide shows it: the command, and the screen with each blank that ends a
// line marked as ␣.
struct Session {
    std::string command;
    std::string screen;
};

std::vector<Session> guideSessions() {
    std::ifstream guide(SOURCE_DIR "/README.md");
    std::vector<std::string> lines;
    for (std::string line; std::getline(guide, line);) {
        lines.push_back(line);
    }
    const std::string indent = "    ";
    const std::string blank = "␣";
    std::vector<Session> sessions;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].starts_with(indent + "$ ")) {
            continue;
        }
        Session session{lines[k].substr(indent.size() + 2), ""};
        std::vector<std::string> screen;
        while (++k < lines.size() && (lines[k].empty() || lines[k].starts_with(indent))) {
            std::string line = lines[k].empty() ? "" : lines[k].substr(indent.size());
            EXPECT_FALSE(line.ends_with(" ")) << "a blank at a line's end shows as ␣: '" << line << "'";
            std::size_t blanks = 0;
            while (line.ends_with(blank)) {
                line.resize(line.size() - blank.size());
                ++blanks;
            }
            screen.push_back(line + std::string(blanks, ' '));
        }
        while (!screen.empty() && screen.back().empty()) {
            screen.pop_back();
        }
        for (const std::string& line : screen) {
            session.screen += line + "\n";
        }
        sessions.push_back(session);
    }
    return sessions;
}

// The C library's converter, where it has the module for the code page.
bool cp1254Convertible() {
    iconv_t convert = iconv_open("UTF-8", "CP1254");
    // iconv_open's own value for a failure.
    if (convert == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        return false;
    }
    iconv_close(convert);
    return true;
}

TEST(Guide, SessionsShowWhatTheProgramsWrite) {
    SKIP_ON_WASI("they write Windows-1254 at a terminal too, and node reads ahead of their prompts");
    // What the guide's user types in each session, and the program that the command runs.
    struct Replay {
        std::string program;
        std::vector<std::string> typed;
        bool turkish;
    };
    const std::map<std::string, Replay> replays = {
        {"build/bin/pointsort", {POINTSORT, {"1"}, false}},
        {"build/bin/palettecount", {PALETTECOUNT, {"2 3", "0 128 255", "255 0 128"}, false}},
        {"build/bin/dicetable", {DICETABLE, {}, false}},
        {"build/bin/menucalc", {MENUCALC, {"3", "6", "7", "5", "5", "6"}, true}},
    };
    const std::vector<Session> sessions = guideSessions();
    ASSERT_EQ(sessions.size(), replays.size());
    // The guide shows the usual terminal, a UTF-8 one.
    const std::vector<std::string> utf8 = localeSettings("C.UTF-8");
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.command);
        ASSERT_EQ(replays.count(session.command), 1u);
        const Replay& replay = replays.at(session.command);
        if (replay.turkish && utf8.empty()) {
            continue;
        }
        EXPECT_EQ(typedSession(replay.program, replay.typed, utf8), session.screen);
    }
    if (utf8.empty()) {
        GTEST_SKIP() << "the locales cannot be made here (localedef needs Debian's locales package): the "
                        "Turkish session was not compared";
    }
}

TEST(Guide, IconvMakesCapturedOutputReadable) {
    if (!cp1254Convertible()) {
        GTEST_SKIP() << "the C library here has no CP1254 module for iconv";
    }
    const Finished run =
        runShell(programCommand(MENUCALC) + " | iconv -f CP1254 -t UTF-8", "5 3\n4 1 0\n6\n");
    EXPECT_EQ(run.output, menuWith("\n") + "n! , n değerini giriniz.3! = 3 * 2 * 1 = 6 \n" + menuWith("\n") +
                              "input 1 : input 2 : Sıfıra bölünemez.\n" + menuWith("\n"));
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
}

// A manual page's example: the command, and what the page shows it to print.
struct Example {
    std::string page;
    std::string command;
    std::string shown;
};

// The roff escapes that the pages' examples use, as the text they stand for.
std::string unescaped(std::string line) {
    const std::pair<std::string, std::string> escapes[] = {
        {"\\e", "\\"},  {"\\-", "-"},   {"\\&", ""},    {"\\(,c", "ç"},     {"\\(,C", "Ç"},
        {"\\(.i", "ı"}, {"\\(:u", "ü"}, {"\\(:o", "ö"}, {"\\[u015F]", "ş"}, {"\\[u011F]", "ğ"},
    };
    for (const auto& [escape, text] : escapes) {
        for (std::size_t at = line.find(escape); at != std::string::npos;
             at = line.find(escape, at + text.size())) {
            line.replace(at, escape.size(), text);
        }
    }
    return line;
}

std::vector<Example> manualExamples() {
    std::vector<Example> examples;
    std::vector<std::string> pages;
    for (const SuiteProgram& program : suitePrograms) {
        if (std::find(pages.begin(), pages.end(), program.manual) == pages.end()) {
            pages.emplace_back(program.manual);
        }
    }
    for (const std::string& page : pages) {
        std::ifstream source(SOURCE_DIR "/man/" + page + ".1");
        bool inExamples = false;
        for (std::string line; std::getline(source, line);) {
            if (line.starts_with(".Sh ")) {
                inExamples = line == ".Sh EXAMPLES";
            } else if (inExamples && line.starts_with(".Bd -literal")) {
                std::getline(source, line);
                if (!line.starts_with("$ ")) {
                    continue;
                }
                Example example{page, unescaped(line.substr(2)), ""};
                while (std::getline(source, line) && line != ".Ed") {
                    example.shown += unescaped(line) + "\n";
                }
                examples.push_back(example);
            }
        }
    }
    return examples;
}

// A program's output as a page shows it: without the blanks that end its lines, which it says in words.
std::string withoutEndingBlanks(const std::string& text) {
    std::string shown;
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        line.erase(line.find_last_not_of(' ') + 1);
        shown += line + "\n";
    }
    return shown;
}

TEST(Guide, ManualExamplesPrintWhatTheyShow) {
    // The programs by their names, as an installed system has them.
    std::string programs;
    for (const SuiteProgram& program : suitePrograms) {
        programs += std::string(program.called) + "() { " + programCommand(program.path) + " \"$@\"; }; ";
    }
    const std::vector<Example> examples = manualExamples();
    ASSERT_EQ(examples.size(), 4u);
    for (const Example& example : examples) {
        SCOPED_TRACE(example.page + ": " + example.command);
        if (example.command.find("iconv") != std::string::npos && !cp1254Convertible()) {
            continue;
        }
        const Finished run = runShell(programs + example.command, "");
        EXPECT_EQ(withoutEndingBlanks(run.output), example.shown);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Install, ProgramsRunFromTheirInstalledPlace) {
    SKIP_ON_WASI("the tree installs its host programs");
    char prefix[] = "/tmp/konsol-install-XXXXXX";
    ASSERT_NE(mkdtemp(prefix), nullptr);
    const Finished run =
        runShell(std::string("cmake --install ") + BUILD_DIR + " --prefix " + prefix +
                     " > /dev/null && exec " + programCommand(std::string(prefix) + "/bin/dicetable"),
                 "");
    runShell(std::string("rm -rf ") + prefix, "");
    EXPECT_EQ(run.output.substr(0, 20), "Toplam\tOlasilik\n\n3\t0");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
