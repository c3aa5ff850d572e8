// The Turkish letters at a terminal, in the character set of the user's locale, and the Windows-1254
// bytes into pipes and files under every locale.
#include "case_name.hpp"
#include "cp1254.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Long enough that the pieces in which the letters are converted meet in the middle of the menu.
const std::string typed = [] {
    std::string refused;
    for (int k = 0; k < 12; ++k) {
        refused += "7\n";
    }
    return refused + "5 3\n4 1 0\n6\n";
}();

// The session that typed gives, as this source's UTF-8.
std::string sessionIn(const std::string& menu, const std::string& prompt, const std::string& divisionRefusal,
                      const std::string& choiceRefusal) {
    std::string session;
    for (int k = 0; k < 12; ++k) {
        session += menu + choiceRefusal + "\n";
    }
    return session + menu + prompt + "3! = 3 * 2 * 1 = 6 \n" + menu +
           "input 1 : input 2 : " + divisionRefusal + "\n" + menu;
}

const std::string inUtf8 = sessionIn(
    "Toplama için 1'e basınız.\nÇıkarma için 2'e basınız.\nÇarpma için 3'e basınız.\n"
    "Bölme için 4'e basınız.\nFaktoriyel için 5'e basınız.\nÇıkış için 6'e basınız.\n",
    "n! , n değerini giriniz.", "Sıfıra bölünemez.",
    "Geçerli bir giriş yapmadınız, lütfen tekrar deneyiniz.. ");
const std::string inWindows1254 = sessionIn(
    std::string(cp1254("Toplama için 1'e basınız.\nÇıkarma için 2'e basınız.\nÇarpma için 3'e basınız.\n"
                       "Bölme için 4'e basınız.\nFaktoriyel için 5'e basınız.\nÇıkış için 6'e basınız.\n")),
    std::string(cp1254("n! , n değerini giriniz.")), std::string(cp1254("Sıfıra bölünemez.")),
    std::string(cp1254("Geçerli bir giriş yapmadınız, lütfen tekrar deneyiniz.. ")));
const std::string withoutMarks = sessionIn(
    "Toplama icin 1'e basiniz.\nCikarma icin 2'e basiniz.\nCarpma icin 3'e basiniz.\n"
    "Bolme icin 4'e basiniz.\nFaktoriyel icin 5'e basiniz.\nCikis icin 6'e basiniz.\n",
    "n! , n degerini giriniz.", "Sifira bolunemez.",
    "Gecerli bir giris yapmadiniz, lutfen tekrar deneyiniz.. ");

struct Locale {
    const char* name;
    std::string locale;
    std::string atTerminal;
};

const Locale locales[] = {
    {"CUtf8", "C.UTF-8", inUtf8},
    {"TurkishUtf8", "tr_TR.UTF-8", inUtf8},
    {"TurkishIso8859_9", "tr_TR.ISO-8859-9", inWindows1254},
    {"TurkishCp1254", "tr_TR.CP1254", inWindows1254},
    // Named, but not among the locales: the C library cannot tell its character set.
    {"NotInstalled", "de_DE.UTF-8", withoutMarks},
    {"C", "C", withoutMarks},
    {"Posix", "POSIX", withoutMarks},
};

class Terminal : public testing::TestWithParam<Locale> {};

TEST_P(Terminal, ShowsTheLettersInTheLocalesSetAndPipesAndFilesGetWindows1254) {
    const std::vector<std::string> settings = localeSettings(GetParam().locale);
    if (settings.empty()) {
        GTEST_SKIP() << "the locales cannot be made here: localedef needs Debian's locales package";
    }
    const Finished shown = runAtTerminal(MENUCALC, typed, settings);
    EXPECT_EQ(shown.output, GetParam().atTerminal);
    EXPECT_EQ(shown.errors, "");
    EXPECT_EQ(shown.status, 0);

    for (const std::string& way : {std::string(" | cat"), std::string(" > \"$f\" && cat \"$f\"")}) {
        SCOPED_TRACE(way);
        const std::string command = "f=$(mktemp) && " + programCommand(MENUCALC) + way + "; rm -f \"$f\"";
        const Finished run = runShell(command, typed, settings);
        EXPECT_EQ(run.output, inWindows1254);
        EXPECT_EQ(run.errors, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Menucalc, Terminal, testing::ValuesIn(locales), CaseName());

// A text without Turkish letters is the same at a terminal under any locale.
TEST(Terminal, TextsWithoutTurkishLettersStayAsTheyAre) {
    const std::vector<std::string> settings = localeSettings("C");
    if (settings.empty()) {
        GTEST_SKIP() << "the locales cannot be made here: localedef needs Debian's locales package";
    }
    const Finished shown = runAtTerminal(POINTSORT, "1\n", settings);
    EXPECT_EQ(shown.output, runProgram(POINTSORT, "1\n").output);
    EXPECT_EQ(shown.status, 0);
}

}  // namespace
