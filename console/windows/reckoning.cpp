// The memory reckoning on Windows: what the system can still commit, the address space left, and the
// limits of the job the process runs in, where it runs in one with a limit. Windows tells it through its
// calls, not in files, so the root is of no use here.
#include "reckoning.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace {

std::size_t sizeOf(unsigned long long number) {
    return number > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(number);
}

// What the limits of the process's job leave: the limit of each process, and the job's own less the most
// the job has used.
std::size_t roomInJob() {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job, nullptr) ==
        0) {
        return SIZE_MAX;
    }
    std::size_t room = SIZE_MAX;
    const DWORD flags = job.BasicLimitInformation.LimitFlags;
    if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
        room = std::min(room, sizeOf(job.ProcessMemoryLimit));
    }
    if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
        const std::size_t limit = sizeOf(job.JobMemoryLimit);
        const std::size_t used = sizeOf(job.PeakJobMemoryUsed);
        room = std::min(room, limit > used ? limit - used : 0);
    }
    return room;
}

}  // namespace

std::size_t memoryRoom(const char*) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    std::size_t room = roomInJob();
    if (GlobalMemoryStatusEx(&status) != 0) {
        room = std::min({room, sizeOf(status.ullAvailPageFile), sizeOf(status.ullAvailVirtual)});
    }
    return room;
}
