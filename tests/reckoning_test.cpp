// The memory reckoning from the files and limits of a process and its machine.
#include "posix/reckoning.hpp"
#include "case_name.hpp"
#include "file_tree.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

// Beyond 32 bits a room is as large as a size holds.
constexpr std::size_t bytes(unsigned long long count) {
    // A 17179869184-byte limit is 16 GiB, which a 32-bit size cannot hold, so it becomes SIZE_MAX
    // there.
    return count > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(count);
}

// A unified hierarchy line, "0::" and then the path, which is resolved under sys/fs/cgroup.
const std::string unified = "0::/user.slice/session.scope\n";

// A tree of files under a temporary root, and the room expected from it.
struct Group {
    const char* name;
    FileTree tree;
    std::size_t room;
};

TEST(Reckoning, ControlGroups) {
    // The room is the limit less the usage, at the smallest over the group and each ancestor: in
    // UnifiedTighterParent the own "max" is no limit, the parent gives 5000 − 3000 = 2000 and the
    // root 9000 − 1000 = 8000, so the room is 2000. Usage beyond the limit gives 0, not a wrapped
    // value, and missing files mean no limit. The older hierarchy uses the line that names memory:
    // 8000 − 1500 = 6500.
    const Group groups[] = {
        {"UnifiedOwnLimit",
         {{"proc/self/cgroup", unified},
          {"sys/fs/cgroup/user.slice/session.scope/memory.max", "1000000\n"},
          {"sys/fs/cgroup/user.slice/session.scope/memory.current", "400000\n"}},
         600000},
        {"UnifiedTighterParent",
         {{"proc/self/cgroup", unified},
          {"sys/fs/cgroup/user.slice/session.scope/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/session.scope/memory.current", "100\n"},
          {"sys/fs/cgroup/user.slice/memory.max", "5000\n"},
          {"sys/fs/cgroup/user.slice/memory.current", "3000\n"},
          {"sys/fs/cgroup/memory.max", "9000\n"},
          {"sys/fs/cgroup/memory.current", "1000\n"}},
         2000},
        {"UnifiedEveryLimitMax",
         {{"proc/self/cgroup", unified},
          {"sys/fs/cgroup/user.slice/session.scope/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/memory.max", "max\n"}},
         SIZE_MAX},
        {"UnifiedUsedBeyondTheLimit",
         {{"proc/self/cgroup", unified},
          {"sys/fs/cgroup/user.slice/memory.max", "5000\n"},
          {"sys/fs/cgroup/user.slice/memory.current", "7000\n"}},
         0},
        {"UnifiedLimitBeyond32Bits",
         {{"proc/self/cgroup", "0::/\n"}, {"sys/fs/cgroup/memory.max", "17179869184\n"}},
         bytes(17179869184ULL)},
        {"OlderHierarchy",
         {{"proc/self/cgroup", "5:cpu,cpuacct:/x\n4:memory:/jobs/42\n0::/\n"},
          {"sys/fs/cgroup/memory/jobs/42/memory.limit_in_bytes", "8000\n"},
          {"sys/fs/cgroup/memory/jobs/42/memory.usage_in_bytes", "1500\n"}},
         6500},
        {"OlderHierarchyWithoutLimit",
         {{"proc/self/cgroup", "4:memory:/\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", "1000\n"}},
         bytes(9223372036854771712ULL - 1000)},
        {"NoGroupFiles", {{"proc/self/cgroup", unified}}, SIZE_MAX},
        {"NoProcessFiles", {}, SIZE_MAX},
    };
    for (const Group& group : groups) {
        EXPECT_EQ(roomInControlGroup(group.tree.root().c_str()), group.room) << group.name;
    }
}

// The room is MemAvailable plus SwapFree, in kB times 1024: (3000 + 1000) × 1024 = 4096000;
// MemTotal and MemFree play no part.
TEST(Reckoning, Machine) {
    const FileTree withSwap{
        {"proc/meminfo",
         "MemTotal: 4000000 kB\nMemFree: 100 kB\nMemAvailable: 3000 kB\nSwapFree: 1000 kB\n"}};
    EXPECT_EQ(roomInMachine(withSwap.root().c_str()), 4000u * 1024);
    const FileTree large{{"proc/meminfo", "MemAvailable: 25165824 kB\nSwapFree: 0 kB\n"}};
    EXPECT_EQ(roomInMachine(large.root().c_str()), bytes(25165824ULL * 1024));
    // Nothing is known of a machine that does not tell what it can free (kernels before 3.14): it
    // limits nothing, rather than leaving only its swap.
    const FileTree older{{"proc/meminfo", "MemTotal: 4000000 kB\nMemFree: 100 kB\nSwapFree: 1000 kB\n"}};
    EXPECT_EQ(roomInMachine(older.root().c_str()), SIZE_MAX);
    // Without a meminfo file nothing limits the room.
    const FileTree missing{};
    EXPECT_EQ(roomInMachine(missing.root().c_str()), SIZE_MAX);
}

// The data limit (ulimit -d) less the data the process holds (statm's sixth number, in pages).
TEST(Reckoning, DataLimit) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' own mappings count under the data limit";
#endif
    if (underLauncher()) {
        GTEST_SKIP() << "the emulator's own mappings count under the data limit";
    }
    // The test must be able to lower the soft data limit, so it needs a hard limit of at least its
    // own value and no address-space limit.
    rlimit saved{};
    rlimit addressSpace{};
    ASSERT_EQ(::getrlimit(RLIMIT_DATA, &saved), 0);
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &addressSpace), 0);
    // 3 GiB still fits in a 32-bit limit; 1 TiB is used elsewhere.
    const rlim_t limit = sizeof(void*) == 4 ? rlim_t{3} << 30 : rlim_t{1} << 40;
    if ((saved.rlim_max != RLIM_INFINITY && saved.rlim_max < limit) ||
        addressSpace.rlim_cur != RLIM_INFINITY) {
        GTEST_SKIP() << "the limits of this process leave no room for the test's own";
    }
    const FileTree process{{"proc/self/statm", "1000 200 100 10 0 300 0\n"}};
    rlimit lowered = saved;
    lowered.rlim_cur = limit;
    // The saved limit is restored right after the reckoning, before the result is checked, so a
    // failing expectation cannot leave the process limited.
    ASSERT_EQ(::setrlimit(RLIMIT_DATA, &lowered), 0);
    const std::size_t room = roomUnderLimits(process.root().c_str());
    ASSERT_EQ(::setrlimit(RLIMIT_DATA, &saved), 0);
    // With 4096-byte pages, the 300 data pages take 1228800 bytes off the limit.
    EXPECT_EQ(room,
              static_cast<std::size_t>(limit) - 300 * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
}

TEST(Reckoning, TheTightestRoomHolds) {
    const FileTree tree{{"proc/self/cgroup", "0::/\n"},
                        {"sys/fs/cgroup/memory.max", "70000\n"},
                        {"sys/fs/cgroup/memory.current", "0\n"},
                        {"proc/meminfo", "MemAvailable: 100 kB\nSwapFree: 0 kB\n"}};
    // 100 kB is 102400 bytes, more than the group's 70000 − 0, so memoryRoom gives the smaller,
    // the group's room.
    EXPECT_EQ(roomInMachine(tree.root().c_str()), 100u * 1024);
    EXPECT_EQ(memoryRoom(tree.root().c_str()), 70000u);
}

}  // namespace
