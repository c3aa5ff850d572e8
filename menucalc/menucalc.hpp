#pragma once

// menucalc's course, apart from the real console so that tests can run it.

#include "console.hpp"

// The whole run of the menu calculator; returns the exit status.
int menucalc(Console& console);
