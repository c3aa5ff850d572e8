#pragma once

// How much memory this process can still be given, reckoned from what the system tells in its files, so
// that a program can refuse at once what it could never hold instead of meeting a limit, or the kernel's
// OOM killer, halfway. Every file is read under root: "" for the system's own, a small tree of files for
// a test. Each reckoning gives SIZE_MAX where nothing limits the room.

#include "heap.hpp"

#include <cstddef>

// On Linux and other POSIX systems, where the system tells its memory in files:

// The address space, or else the address-space and data limits less what the process already holds
// under each (root/proc/self/statm).
std::size_t roomUnderLimits(const char* root);

// What the memory limits of the process's control group leave (root/proc/self/cgroup): in the unified
// hierarchy the tightest of its own and its parents' memory.max less memory.current, in the older one its
// memory controller's limit_in_bytes less usage_in_bytes (under root/sys/fs/cgroup).
std::size_t roomInControlGroup(const char* root);

// What the machine can give now: the memory it can free for a new use, and the free swap
// (root/proc/meminfo).
std::size_t roomInMachine(const char* root);

// The least of the three; on Windows, the least of what the system can still commit, the address space
// left and the limits of the process's job.
std::size_t memoryRoom(const char* root);

// The runtime heap, whose reserve refuses at once what goes beyond memoryRoom(root). root must outlive
// the heap.
Heap reckonedRuntimeHeap(const char* root = "");
