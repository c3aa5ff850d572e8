#include "heap.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

// What a limit leaves beside what is used; no limit leaves all.
std::size_t less(std::size_t limit, std::size_t used) {
    if (limit == unlimited) {
        return unlimited;
    }
    return limit > used ? limit - used : 0;
}

// The first number in a file, or nothing (unlimited) where the file is missing or says "max".
std::size_t numberIn(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return unlimited;
    }
    unsigned long long number = 0;
    const bool read = std::fscanf(file, "%llu", &number) == 1;
    (void)std::fclose(file);
    return read ? static_cast<std::size_t>(number) : unlimited;
}

// What the address-space and data limits leave, less what the process already holds.
std::size_t roomUnderLimits() {
    std::size_t room = unlimited;
    unsigned long long pages = 0;
    unsigned long long dataPages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr) {
        if (std::fscanf(statm, "%llu %*u %*u %*u %*u %llu", &pages, &dataPages) != 2) {
            pages = dataPages = 0;
        }
        (void)std::fclose(statm);
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        room = std::min(room, less(limit.rlim_cur, pages * page));
    }
    if (::getrlimit(RLIMIT_DATA, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        room = std::min(room, less(limit.rlim_cur, dataPages * page));
    }
    return room;
}

// What the memory limit of the process's control group leaves: in the unified hierarchy the tightest of
// its own and its parents' memory.max, in the older one its memory controller's limit_in_bytes.
std::size_t roomInControlGroup() {
    std::FILE* groups = std::fopen("/proc/self/cgroup", "r");
    if (groups == nullptr) {
        return unlimited;
    }
    std::size_t room = unlimited;
    char line[4096];
    while (std::fgets(line, sizeof line, groups) != nullptr) {
        // hierarchy:controllers:path, with no controllers named in the unified hierarchy.
        const std::string_view entry(line, std::strcspn(line, "\n"));
        const std::size_t controllers = entry.find(':');
        const std::size_t path = entry.find(':', controllers + 1);
        if (controllers == std::string_view::npos || path == std::string_view::npos) {
            continue;
        }
        std::string_view names = entry.substr(controllers + 1, path - controllers - 1);
        std::string group(entry.substr(path + 1));
        if (names.empty()) {
            for (;;) {
                const std::string folder = "/sys/fs/cgroup" + group;
                room = std::min(room,
                                less(numberIn(folder + "/memory.max"), numberIn(folder + "/memory.current")));
                if (group.size() <= 1) {
                    break;
                }
                group.erase(group.rfind('/'));
            }
            continue;
        }
        while (!names.empty()) {
            const std::size_t comma = std::min(names.find(','), names.size());
            if (names.substr(0, comma) == "memory") {
                const std::string folder = "/sys/fs/cgroup/memory" + group;
                room = std::min(room, less(numberIn(folder + "/memory.limit_in_bytes"),
                                           numberIn(folder + "/memory.usage_in_bytes")));
            }
            names.remove_prefix(std::min(comma + 1, names.size()));
        }
    }
    (void)std::fclose(groups);
    return room;
}

// What the machine has to give now: the memory it can free for a new use, and the free swap.
std::size_t roomInMachine() {
    std::FILE* info = std::fopen("/proc/meminfo", "r");
    if (info == nullptr) {
        return unlimited;
    }
    std::size_t kib = 0;
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof line, info) != nullptr) {
        unsigned long long value = 0;
        if (std::sscanf(line, "MemAvailable: %llu", &value) == 1 ||
            std::sscanf(line, "SwapFree: %llu", &value) == 1) {
            kib += static_cast<std::size_t>(value);
            ++found;
        }
    }
    (void)std::fclose(info);
    return found == 2 ? kib * 1024 : unlimited;
}

void* allocateFromRuntime(void*, std::size_t bytes) {
    return std::malloc(bytes);
}

void* allocateZeroedFromRuntime(void*, std::size_t count, std::size_t size) {
    return std::calloc(count, size);
}

void releaseToRuntime(void*, void* block) {
    std::free(block);
}

// Many small blocks come from the top of the heap, which grows a little at a time, and each new page
// costs a fault. Grown once for all of them, on a region that the kernel may back with huge pages, they
// cost a few hundred faults instead of thousands. Where the heap cannot grow so, nothing is lost.
void growForBlocks(std::size_t bytes) {
    constexpr std::size_t hugePage = std::size_t{2} << 20;
    constexpr int defaultMappingCount = 65536;
    if (bytes < 2 * hugePage) {
        return;
    }
    // Room given back stays at the top for the blocks to come, and the one large block comes from the
    // top instead of a mapping of its own.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(bytes * 2, INT32_MAX)));
    mallopt(M_MMAP_MAX, 0);
    void* room = std::malloc(bytes);
    mallopt(M_MMAP_MAX, defaultMappingCount);
    if (room == nullptr) {
        return;
    }
    // The whole huge pages within the room. Advice that the kernel does not take costs nothing.
    const std::size_t skip = (hugePage - reinterpret_cast<std::uintptr_t>(room) % hugePage) % hugePage;
    if (bytes > skip + hugePage) {
        (void)::madvise(static_cast<char*>(room) + skip, (bytes - skip) / hugePage * hugePage, MADV_HUGEPAGE);
    }
    std::free(room);
}

bool reserveInRuntime(void*, std::size_t bytes) {
    if (bytes > std::min({roomUnderLimits(), roomInControlGroup(), roomInMachine()})) {
        return false;
    }
    growForBlocks(bytes);
    return true;
}

}  // namespace

Heap runtimeHeap() {
    return {nullptr, allocateFromRuntime, allocateZeroedFromRuntime, releaseToRuntime, reserveInRuntime};
}

std::size_t blockFootprint(std::size_t bytes) {
    // A block carries a word of bookkeeping and is rounded to 16 bytes, 32 at the least; a large one is
    // mapped on its own, in whole pages.
    constexpr std::size_t mappedOnItsOwn = std::size_t{128} << 10;
    if (bytes > unlimited / 2) {
        return unlimited;
    }
    if (bytes >= mappedOnItsOwn) {
        return (bytes + 16 + 4095) / 4096 * 4096;
    }
    return std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16);
}
