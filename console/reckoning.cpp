#include "reckoning.hpp"

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t unlimited = SIZE_MAX;

// What a limit leaves beside what is used; no limit leaves all.
std::size_t less(std::size_t limit, std::size_t used) {
    if (limit == unlimited) {
        return unlimited;
    }
    return limit > used ? limit - used : 0;
}

std::size_t sizeOf(unsigned long long number) {
    return number > SIZE_MAX ? unlimited : static_cast<std::size_t>(number);
}

// The first number in a file, or otherwise where the file is missing or says "max".
std::size_t numberIn(const std::string& path, std::size_t otherwise) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return otherwise;
    }
    unsigned long long number = 0;
    const bool read = std::fscanf(file, "%llu", &number) == 1;
    (void)std::fclose(file);
    return read ? sizeOf(number) : otherwise;
}

// A limit that is not there limits nothing; a use that is not told is none.
std::size_t limitIn(const std::string& path) {
    return numberIn(path, unlimited);
}

std::size_t useIn(const std::string& path) {
    return numberIn(path, 0);
}

std::size_t limitOf(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return unlimited;
    }
    return sizeOf(limit.rlim_cur);
}

}  // namespace

std::size_t roomUnderLimits(const char* root) {
    unsigned long long pages = 0;
    unsigned long long dataPages = 0;
    std::FILE* statm = std::fopen((std::string(root) + "/proc/self/statm").c_str(), "r");
    if (statm != nullptr) {
        if (std::fscanf(statm, "%llu %*u %*u %*u %*u %llu", &pages, &dataPages) != 2) {
            pages = dataPages = 0;
        }
        (void)std::fclose(statm);
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Without a limit of its own, the address space bounds the process: near on a 32-bit processor.
    const std::size_t addressLimit = limitOf(RLIMIT_AS);
    const std::size_t addressRoom =
        addressLimit == unlimited ? SIZE_MAX - 1 : less(addressLimit, sizeProduct(sizeOf(pages), page));
    return std::min(addressRoom, less(limitOf(RLIMIT_DATA), sizeProduct(sizeOf(dataPages), page)));
}

std::size_t roomInControlGroup(const char* root) {
    const std::string top(root);
    std::FILE* groups = std::fopen((top + "/proc/self/cgroup").c_str(), "r");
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
                const std::string folder = (top + "/sys/fs/cgroup").append(group);
                room =
                    std::min(room, less(limitIn(folder + "/memory.max"), useIn(folder + "/memory.current")));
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
                const std::string folder = (top + "/sys/fs/cgroup/memory").append(group);
                room = std::min(room, less(limitIn(folder + "/memory.limit_in_bytes"),
                                           useIn(folder + "/memory.usage_in_bytes")));
            }
            names.remove_prefix(std::min(comma + 1, names.size()));
        }
    }
    (void)std::fclose(groups);
    return room;
}

std::size_t roomInMachine(const char* root) {
    std::FILE* info = std::fopen((std::string(root) + "/proc/meminfo").c_str(), "r");
    if (info == nullptr) {
        return unlimited;
    }
    unsigned long long kib = 0;
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof line, info) != nullptr) {
        unsigned long long value = 0;
        if (std::sscanf(line, "MemAvailable: %llu", &value) == 1 ||
            std::sscanf(line, "SwapFree: %llu", &value) == 1) {
            kib += value;
            ++found;
        }
    }
    (void)std::fclose(info);
    return found == 2 ? sizeProduct(sizeOf(kib), 1024) : unlimited;
}

std::size_t memoryRoom(const char* root) {
    return std::min({roomUnderLimits(root), roomInControlGroup(root), roomInMachine(root)});
}

namespace {

bool reserveWithinRoom(void* root, std::size_t bytes) {
    if (bytes > memoryRoom(static_cast<const char*>(root))) {
        return false;
    }
    prepareRuntimeHeap(bytes);
    return true;
}

}  // namespace

Heap reckonedRuntimeHeap(const char* root) {
    Heap heap = runtimeHeap();
    // The heap's context is never written through.
    heap.context = const_cast<char*>(root);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    heap.reserve = reserveWithinRoom;
    return heap;
}
