// menucalc's course: the menu loop, the four operations and the factorial written out.
#include "menucalc.hpp"

#include "cp1254.hpp"

#include <array>
#include <clocale>
#include <cstdint>

namespace {

constexpr auto menu = cp1254(
    "Toplama için 1'e basınız.\n"
    "Çıkarma için 2'e basınız.\n"
    "Çarpma için 3'e basınız.\n"
    "Bölme için 4'e basınız.\n"
    "Faktoriyel için 5'e basınız.\n"
    "Çıkış için 6'e basınız.\n");
constexpr auto retry = cp1254("Geçerli bir giriş yapmadınız, lütfen tekrar deneyiniz.. ");
constexpr auto factorialPrompt = cp1254("n! , n değerini giriniz.");
constexpr auto divisionByZero = cp1254("Sıfıra bölünemez.");

// 32-bit two's-complement arithmetic that wraps, done unsigned so that overflow is defined.
std::int32_t wrap(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}
std::uint32_t bits(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

std::int32_t quotient(std::int32_t dividend, std::int32_t divisor) {
    // The one quotient beyond 32 bits wraps like every other result.
    if (divisor == -1) {
        return wrap(0u - bits(dividend));
    }
    return dividend / divisor;
}

// The operations of the first four choices, their symbols in the order of the menu.
constexpr std::string_view symbols = "+-*/";

std::int32_t calculate(std::int32_t choice, std::int32_t a, std::int32_t b) {
    switch (choice) {
    case 1:
        return wrap(bits(a) + bits(b));
    case 2:
        return wrap(bits(a) - bits(b));
    case 3:
        return wrap(bits(a) * bits(b));
    default:
        return quotient(a, b);
    }
}

// n! in 32 bits that wrap, for each n up to the first whose factorial has wrapped to 0: from there on,
// every product has that one among its factors.
constexpr auto wrappedFactorials = [] {
    std::array<std::uint32_t, 35> products{};
    products[0] = 1;
    for (std::uint32_t n = 1; n < products.size(); ++n) {
        products[n] = products[n - 1] * n;
    }
    return products;
}();
static_assert(wrappedFactorials.back() == 0);

// The product of the countdown from n, for an n of at least 1.
std::int32_t factorial(std::int32_t n) {
    return n < static_cast<std::int32_t>(wrappedFactorials.size())
               ? wrap(wrappedFactorials[static_cast<std::size_t>(n)])
               : 0;
}

IntRead ask(Console& console, std::string_view prompt) {
    console.write(prompt);
    return console.readInt();
}

}  // namespace

int menucalc(Console& console) {
    // Nothing written depends on the locale, so whether it exists does not matter.
    (void)std::setlocale(LC_ALL, "turkish");

    bool running = true;
    while (running) {
        console.write(menu);
        const IntRead choice = console.readInt();
        if (choice.outcome == ReadOutcome::end) {
            return 0;
        }
        // A choice that cannot be read is as invalid as one outside the menu.
        switch (choice.outcome == ReadOutcome::value ? choice.value : 0) {
        case 1:
        case 2:
        case 3:
        case 4: {
            // The second operand is asked for only after a first that could be read.
            const IntRead first = ask(console, "input 1 : ");
            const IntRead second = first.outcome == ReadOutcome::value ? ask(console, "input 2 : ") : first;
            if (second.outcome == ReadOutcome::end) {
                return 0;
            }
            if (second.outcome == ReadOutcome::invalid) {
                console.writeLine(retry);
                break;
            }
            const std::int32_t a = first.value;
            const std::int32_t b = second.value;
            if (choice.value == 4 && b == 0) {
                console.writeLine(divisionByZero);
                break;
            }
            const char symbol = symbols[static_cast<std::size_t>(choice.value - 1)];
            console.write(a, ' ', symbol, ' ', b, " = ", calculate(choice.value, a, b), '\n');
            break;
        }
        case 5: {
            const IntRead read = ask(console, factorialPrompt);
            if (read.outcome == ReadOutcome::end) {
                return 0;
            }
            if (read.outcome == ReadOutcome::invalid) {
                console.writeLine(retry);
                break;
            }
            std::int32_t counter = read.value;
            console.write(counter, "! = ");
            for (; counter > 1; --counter) {
                console.write(counter, " * ");
            }
            if (counter == 1) {
                console.write(counter, " = ", factorial(read.value), " \n");
            }
            break;
        }
        case 6:
            running = false;
            break;
        default:
            console.writeLine(retry);
            break;
        }
    }
    return 0;
}
