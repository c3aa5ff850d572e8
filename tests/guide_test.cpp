// The commands that the user's guide shows, run as a user would run them.
#include "process.hpp"

#include <gtest/gtest.h>

#include <iconv.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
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

std::string fromCp1254(const std::string& bytes) {
    iconv_t convert = iconv_open("UTF-8", "CP1254");
    std::string text(bytes.size() * 3, '\0');
    char* in = const_cast<char*>(bytes.data());
    char* out = text.data();
    std::size_t inLeft = bytes.size();
    std::size_t outLeft = text.size();
    iconv(convert, &in, &inLeft, &out, &outLeft);
    iconv_close(convert);
    text.resize(text.size() - outLeft);
    return text;
}

TEST(Guide, SessionsShowWhatTheProgramsWrite) {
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
        {"luit -encoding ISO-8859-9 build/bin/menucalc", {MENUCALC, {"3", "6", "7", "5", "5", "6"}, true}},
    };
    const std::vector<Session> sessions = guideSessions();
    ASSERT_EQ(sessions.size(), replays.size());
    const bool convertible = cp1254Convertible();
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.command);
        ASSERT_EQ(replays.count(session.command), 1u);
        const Replay& replay = replays.at(session.command);
        if (replay.turkish && !convertible) {
            continue;
        }
        const std::string screen = typedSession(replay.program, replay.typed);
        EXPECT_EQ(replay.turkish ? fromCp1254(screen) : screen, session.screen);
    }
    if (!convertible) {
        GTEST_SKIP()
            << "the C library here has no CP1254 module for iconv: the Turkish session was not compared";
    }
}

TEST(Guide, IconvMakesCapturedOutputReadable) {
    const Finished run =
        runShell(programCommand(MENUCALC) + " | iconv -f CP1254 -t UTF-8", "5 3\n4 1 0\n6\n");
    EXPECT_EQ(run.output, menuWith("\n") + "n! , n değerini giriniz.3! = 3 * 2 * 1 = 6 \n" + menuWith("\n") +
                              "input 1 : input 2 : Sıfıra bölünemez.\n" + menuWith("\n"));
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
}

TEST(Guide, LuitMakesAnInteractiveSessionReadable) {
    if (runShell("command -v luit", "").status != 0) {
        GTEST_SKIP() << "luit (Debian's x11-utils) is not installed";
    }
    // script gives luit the terminal it needs; the terminal ends lines with a carriage return too.
    const Finished run =
        runShell("script -qec 'luit -encoding ISO-8859-9 " + programCommand(MENUCALC) + "' /dev/null", "6\n");
    EXPECT_NE(run.output.find(menuWith("\r\n")), std::string::npos) << run.output;
    EXPECT_EQ(run.status, 0);
}

TEST(Install, ProgramsRunFromTheirInstalledPlace) {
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
