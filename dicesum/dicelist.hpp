#pragma once

// dicelist's course, apart from the real console so that tests can run it.

#include "console.hpp"
#include "heap.hpp"

// The whole run of the bare dice list; returns the exit status.
int dicelist(Console& console, const Heap& heap);
