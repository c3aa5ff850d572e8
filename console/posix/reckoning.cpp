// The memory reckoning on POSIX systems: the process's limits, its control group and the machine, as their
// files tell them.
#include "posix/reckoning.hpp"

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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

// The file at root and the parts after it, opened for reading; null where it is missing or its path is
// longer than a path may be.
std::FILE* openUnder(const char* root, std::initializer_list<std::string_view> parts) {
    char path[4096];
    std::size_t size = 0;
    const auto append = [&path, &size](std::string_view part) {
        if (part.size() >= sizeof path - size) {
            return false;
        }
        std::memcpy(path + size, part.data(), part.size());
        size += part.size();
        return true;
    };
    if (!append(root)) {
        return nullptr;
    }
    for (const std::string_view part : parts) {
        if (!append(part)) {
            return nullptr;
        }
    }
    path[size] = '\0';
    return std::fopen(path, "r");
}

// The first number in a file, or otherwise where the file is missing or says "max".
std::size_t numberIn(std::FILE* file, std::size_t otherwise) {
    if (file == nullptr) {
        return otherwise;
    }
    unsigned long long number = 0;
    const bool read = std::fscanf(file, "%llu", &number) == 1;
    (void)std::fclose(file);
    return read ? sizeOf(number) : otherwise;
}

// A limit that is not there limits nothing; a use that is not told is none.
std::size_t limitIn(std::FILE* file) {
    return numberIn(file, unlimited);
}

std::size_t useIn(std::FILE* file) {
    return numberIn(file, 0);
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
    std::FILE* statm = openUnder(root, {"/proc/self/statm"});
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

namespace {

// In the unified hierarchy (v2), the tightest of the group's own memory.max less memory.current and its
// parents'.
std::size_t roomInUnifiedGroup(const char* root, std::string_view group) {
    std::size_t room = unlimited;
    for (;;) {
        room = std::min(room, less(limitIn(openUnder(root, {"/sys/fs/cgroup", group, "/memory.max"})),
                                   useIn(openUnder(root, {"/sys/fs/cgroup", group, "/memory.current"}))));
        if (group.size() <= 1) {
            return room;
        }
        const std::size_t slash = group.rfind('/');
        group = slash == std::string_view::npos ? std::string_view() : std::string_view(group.data(), slash);
    }
}

// In the older hierarchy (v1), the limit of the memory controller, where the entry names it among its
// controllers, less its use.
std::size_t roomInMemoryController(const char* root, std::string_view controllers, std::string_view group) {
    std::size_t room = unlimited;
    while (!controllers.empty()) {
        const std::size_t comma = std::min(controllers.find(','), controllers.size());
        if (std::string_view(controllers.data(), comma) == "memory") {
            const std::string_view folder = "/sys/fs/cgroup/memory";
            room = std::min(room, less(limitIn(openUnder(root, {folder, group, "/memory.limit_in_bytes"})),
                                       useIn(openUnder(root, {folder, group, "/memory.usage_in_bytes"}))));
        }
        controllers.remove_prefix(std::min(comma + 1, controllers.size()));
    }
    return room;
}

}  // namespace

std::size_t roomInControlGroup(const char* root) {
    std::FILE* groups = openUnder(root, {"/proc/self/cgroup"});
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
        // Cut without substr, whose bounds check would bring in the C++ runtime.
        const std::string_view names(entry.data() + controllers + 1, path - controllers - 1);
        std::string_view group = entry;
        group.remove_prefix(path + 1);
        room = std::min(room, names.empty() ? roomInUnifiedGroup(root, group)
                                            : roomInMemoryController(root, names, group));
    }
    (void)std::fclose(groups);
    return room;
}

std::size_t roomInMachine(const char* root) {
    std::FILE* info = openUnder(root, {"/proc/meminfo"});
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
