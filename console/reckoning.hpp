#pragma once

// How much memory this process can still be given, reckoned from what the system tells in its files, so
// that a program can refuse at once what it could never hold instead of meeting a limit, or the kernel's
// OOM killer, halfway. Every file is read under root: "" for the system's own, a small tree of files for
// a test. Each reckoning gives SIZE_MAX where nothing limits the room.

#include "heap.hpp"

#include <cstddef>

// The least of what limits the process: on POSIX systems its limits, its control group and the machine
// (posix/reckoning.hpp); on Windows what the system can still commit, the address space left and the
// limits of the process's job; on WebAssembly what is left of the module's linear memory.
std::size_t memoryRoom(const char* root);

// The runtime heap, whose reserve refuses at once what goes beyond memoryRoom(root). root must outlive
// the heap.
Heap reckonedRuntimeHeap(const char* root = "");
