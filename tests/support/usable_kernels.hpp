#pragma once

#include "kernels.hpp"

#include <vector>

// Every kernel of the list that this processor can run, so that a test holds each of them to the plain
// ways and not only the one a program would choose.
inline std::vector<DecimalKernel> usableKernels() {
    std::vector<DecimalKernel> usable;
    for (const DecimalKernel& kernel : decimalKernels()) {
        if (kernel.usable()) {
            usable.push_back(kernel);
        }
    }
    return usable;
}
