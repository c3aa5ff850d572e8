#pragma once

// Makes a vector constant opaque to the compiler: an empty asm that claims to change it. Within a loop
// GCC 12 builds a repeated constant anew at each use, from a general register and through the port that
// the shuffles and comparisons keep busy, and it turns a product by a constant into shifts and adds.
// Opaque, a constant is built once, before the loop, and a product by it is one multiplication.
// A macro, not a function: clang takes a vector operand of 256 or 512 bits only within a function built
// for a processor that has such registers, which a shared helper is not.
#define KEEP_OPAQUE(value) __asm__("" : "+v"(value))
