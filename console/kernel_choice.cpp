// The kernel that a program which reads rows of numbers takes: the environment's choice, or the best.
#include "command_line.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

const DecimalKernel* environmentKernel(const char* program) {
    const char* named = std::getenv("KONSOL_KERNEL");
    const std::string_view forced = named == nullptr ? std::string_view() : named;
    if (const DecimalKernel* kernel = chosenDecimalKernel(forced)) {
        return kernel;
    }
    // A name that this processor cannot run would measure or test another kernel unseen: refused, with
    // the names it can run.
    char names[128];
    std::size_t size = 0;
    for (const DecimalKernel* kernel : usableDecimalKernels()) {
        if (size != 0 && size < sizeof names) {
            names[size++] = ' ';
        }
        const std::string_view name = kernel->name;
        size += name.copy(names + size, std::min(name.size(), sizeof names - size));
    }
    writeErrorLine({program, ": KONSOL_KERNEL: '", forced, "' is not a kernel this processor runs (",
                    std::string_view(names, size), ")"});
    return nullptr;
}
