// Output that cannot be written, and a reader that goes away.
#include "case_name.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A program, its name, and an input that makes it write.
struct Writer {
    const char* name;
    std::string program;
    std::string called;
    std::string input;
};

const Writer writers[] = {
    {"Pointsort", POINTSORT, "pointsort", "1\n"},
    {"Menucalc", MENUCALC, "menucalc", "1 2 3\n6\n"},
    {"Palettecount", PALETTECOUNT, "palettecount", "1 1\n5\n"},
    {"PalettecountFailing", PALETTECOUNT, "palettecount", "1 -1\n"},
    {"Dicetable", DICETABLE, "dicetable", ""},
    {"Dicelist", DICELIST, "dicelist", ""},
};

// The reason that glibc gives in Turkish for a full disk, in UTF-8, where its translations are installed
// (Debian's libc-l10n); the English one elsewhere, and on WebAssembly, which has no translations.
std::string turkishNoSpace() {
#ifndef PROGRAMS_ON_WASI
    if (std::ifstream("/usr/share/locale/tr/LC_MESSAGES/libc.mo")) {
        return "Aygıt üzerinde boş yer yok";
    }
#endif
    return "No space left on device";
}

class FullDisk : public testing::TestWithParam<Writer> {};

// The run ends with status 1 and one line on standard error, as GNU's programs say it: the reason in the
// user's language and character set, whether or not the locale that menucalc selects for its letters,
// "turkish", is there to be selected.
TEST_P(FullDisk, OutputThatCannotBeWrittenEndsTheRunWithStatusOne) {
    SKIP_WITHOUT_POSIX("/dev/full");
    const std::string command = "exec " + programCommand(GetParam().program) + " > /dev/full";
    const Finished run = runShell(command, GetParam().input);
    EXPECT_EQ(run.errors, GetParam().called + ": write error: No space left on device\n");
    EXPECT_EQ(run.status, 1);

    const std::pair<std::string, std::string> reasons[] = {
        {"C", "No space left on device"},
        {"C.UTF-8", "No space left on device"},
        {"tr_TR.UTF-8", turkishNoSpace()},
        // Named, but not among the locales: the C library's own text.
        {"de_DE.UTF-8", "No space left on device"},
    };
    for (const LocaleFolder folder : {LocaleFolder::withTurkish, LocaleFolder::withoutTurkish}) {
        for (const auto& [locale, reason] : reasons) {
            SCOPED_TRACE(locale + (folder == LocaleFolder::withTurkish ? " with" : " without") + " turkish");
            const std::vector<std::string> settings = localeSettings(locale, folder);
            if (settings.empty()) {
                GTEST_SKIP() << "the locales cannot be made here: localedef needs Debian's locales package";
            }
            const Finished told = runShell(command, GetParam().input, settings);
            EXPECT_EQ(told.errors, GetParam().called + ": write error: " + reason + "\n");
            EXPECT_EQ(told.status, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, FullDisk, testing::ValuesIn(writers), CaseName());

// Each of these would write gigabytes: the program is ended by SIGPIPE soon after its reader has gone,
// or the test's own time limit stops it.
TEST(ReaderGoesAway, EndsTheProgramSoonAfter) {
    SKIP_WITHOUT_POSIX("a shell's pipeline into head");
    const std::string huge[][2] = {
        {MENUCALC, "5 2000000000\n"},
        {PALETTECOUNT, "10000000 0\n"},
    };
#ifndef _WIN32
    // The shell tells how the program ended: 128 and the signal's number. WebAssembly has no signals:
    // there the program ends with status 1.
#ifdef PROGRAMS_ON_WASI
    const std::string endedBySigpipe = "status 1";
    // node 20's V8 breaks down as it ends a module that has freed or holds millions of blocks, whatever
    // the module's own status.
    const std::string_view unlike = PALETTECOUNT;
#else
    const std::string endedBySigpipe = "status " + std::to_string(128 + SIGPIPE);
    const std::string_view unlike;
#endif
    // Where SIGPIPE is ignored, as by a shell's trap or a parent's choice, the program meets the reader's
    // going as a failed write: it ends quietly with status 1.
    const std::pair<std::string, std::string> ways[] = {{"", endedBySigpipe}, {"trap '' PIPE; ", "status 1"}};
    for (const auto& [program, input] : huge) {
        for (const auto& [trap, ended] : ways) {
            if (program == unlike) {
                continue;
            }
            std::string command = "(" + trap;
            command.append(programCommand(program)).append("; echo \"status $?\" >&2) | head -c 1");
            const Finished run = runShell(command, input);
            EXPECT_EQ(run.output.size(), 1u) << trap << program;
            EXPECT_EQ(run.errors, ended + "\n") << trap << program;
        }
    }
#endif
}

// The same over pipes that the test holds: the program stops at once, as it stops on any system when its
// reader has gone: by SIGPIPE on POSIX systems, with status 1 on Windows and WebAssembly.
TEST(ReaderGoesAway, OverPipesEndsTheProgramAtOnce) {
    Dialogue dialogue(POINTSORT);
    ASSERT_TRUE(dialogue.awaitEnding("descending order:"));
    dialogue.stopReading();
    dialogue.send("1\n");
    const Finished run = dialogue.finish();
    EXPECT_EQ(run.errors, "");
#if defined(_WIN32) || defined(PROGRAMS_ON_WASI)
    EXPECT_EQ(run.status, 1);
#else
    EXPECT_EQ(run.status, -SIGPIPE);
#endif
}

}  // namespace
