#pragma once

// The tests on Windows, where a test of what only a POSIX system has is skipped, with its reason.

#define SKIP_WITHOUT_POSIX(why) GTEST_SKIP() << "needs a POSIX system: " << (why)
