#pragma once

// The memory reckoning on Linux and other POSIX systems, where the system tells its memory in files, each
// read under root as reckoning.hpp says; memoryRoom is the least of the three.

#include "../reckoning.hpp"

#include <cstddef>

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
