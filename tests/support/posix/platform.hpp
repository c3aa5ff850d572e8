#pragma once

// The tests on POSIX systems, where every test of what a POSIX system has runs.

#define SKIP_WITHOUT_POSIX(why) static_cast<void>(0)
