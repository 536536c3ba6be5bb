// What the kernel can give the process, read from real-format /proc and
// cgroup texts: a made-up file tree stands for the machine.
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "memory/proc_memory.h"
#include "tests/support/address_limit.h"

namespace {

using namespace available_memory;
using Files = std::map<std::string, std::string>;

// These are 64-bit, so a product such as 4 * kGiB in the tables below does not overflow an int.
constexpr std::int64_t kKiB = 1024, kMiB = kKiB << 10, kGiB = kMiB << 10;

// Stands in for the reader that opens real files: a path is looked up as a whole string in the
// map. The reader keeps a reference to the map and not a copy, so the map must outlive it; pass a
// named map or a table row's member, not a temporary.
FileReader ReaderOf(const Files& files)
{
    return [&files](const std::string& path) -> std::optional<std::string> {
        const auto it = files.find(path);
        // A path left out of the map reads as a file that cannot be opened, which differs from a
        // file that is there but empty. The tables below describe a missing file simply by not
        // listing it.
        if (it == files.end())
            return std::nullopt;
        return it->second;
    };
}

// A 6.1 kernel's, on a desktop whose page cache fills the memory: MemFree
// 200 MB, MemAvailable 20 GB (the file the workbench's tests of such a
// machine bind over /proc/meminfo).
const std::string& RecentMeminfo()
{
    // Read once, on the first call, and kept until the program ends, so callers may hold the
    // reference. A file that cannot be opened gives an empty text and no error here; the first
    // test's ASSERT on the MemAvailable line is what notices it.
    static const std::string text = [] {
        std::ifstream file(PAGE_CACHE_FULL_MEMINFO);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }();
    return text;
}

// A 2.6.32 kernel's: no MemAvailable.
constexpr char kOldMeminfo[] = R"(MemTotal:        3924936 kB
MemFree:          153112 kB
Buffers:          208532 kB
Cached:          2817400 kB
SwapCached:         5936 kB
Active:          1773320 kB
Inactive:        1653996 kB
Active(anon):     293816 kB
Inactive(anon):   127772 kB
Active(file):    1479504 kB
Inactive(file):  1526224 kB
Unevictable:           0 kB
Mlocked:               0 kB
SwapTotal:       4194296 kB
SwapFree:        4160384 kB
Dirty:               164 kB
Writeback:             0 kB
AnonPages:        397488 kB
Mapped:            38916 kB
Shmem:             20168 kB
Slab:             215520 kB
SReclaimable:     186756 kB
SUnreclaim:        28764 kB
KernelStack:        2040 kB
PageTables:         7752 kB
NFS_Unstable:          0 kB
Bounce:                0 kB
WritebackTmp:          0 kB
CommitLimit:     6156764 kB
Committed_AS:     905436 kB
VmallocTotal:   34359738367 kB
VmallocUsed:      291184 kB
VmallocChunk:   34359436088 kB
HardwareCorrupted:     0 kB
AnonHugePages:    192512 kB
HugePages_Total:       0
HugePages_Free:        0
HugePages_Rsvd:        0
HugePages_Surp:        0
Hugepagesize:       2048 kB
DirectMap4k:        8192 kB
DirectMap2M:     4186112 kB
)";

// FromMeminfo has to tell a figure from a text it cannot rely on: a missing field, a cut or
// unreadable number, or a missing unit gives kUnknown, while a plain 0 is a real answer and must
// come back as 0.
TEST(AvailableMemory, MeminfoGivesMemAvailableOrWhatOldKernelsCanFree)
{
    const std::string recent = RecentMeminfo(), old = kOldMeminfo;
    // The rows below need this exact line. Without it, find("20971520") would return npos, npos +
    // 4 would wrap round to 3, and the "cut in a number" row would pass on three characters of
    // text without testing a cut.
    ASSERT_NE(recent.find("MemAvailable:   20971520 kB\n"), std::string::npos);
    const struct {
        const char* name;
        std::string text;
        // In bytes, while meminfo counts in units of 1024: 20971520 kB is 20 GiB. The two overflow
        // rows differ: the number with twenty nines does not fit 64 bits at all, while
        // 9007199254740992 is 2^53, which fits as read but becomes 2^63 once multiplied by 1024,
        // one more than an int64_t holds.
        std::int64_t want;
    } rows[] = {
        {"recent kernel: MemAvailable, not MemFree", recent, 20971520 * kKiB},
        {"2.6 kernel: MemFree + Buffers + Cached", old, (153112 + 208532 + 2817400) * kKiB},
        {"tabs, no trailing newline", "MemFree:\t1 kB\nMemAvailable:\t\t7 kB", 7 * kKiB},
        {"MemAvailable 0 is a figure", "MemFree: 5 kB\nMemAvailable: 0 kB\n", 0},
        // Cut in MemAvailable's number: it may have lost digits, and old
        // kernels' fields come after it.
        {"cut in a number", recent.substr(0, recent.find("20971520") + 4), kUnknown},
        {"2.6 cut before Cached", old.substr(0, old.find("Cached:")), kUnknown},
        {"a number without its unit", "MemAvailable: 20971520\nMemFree: 1 kB\n", kUnknown},
        {"another unit", "MemAvailable: 20971520 MB\n", kUnknown},
        {"a sign", "MemAvailable: -5 kB\n", kUnknown},
        {"overflowing", "MemAvailable: 99999999999999999999 kB\n", kUnknown},
        {"overflowing once in bytes", "MemAvailable: 9007199254740992 kB\n", kUnknown},
        {"a key that only starts alike", "MemAvailableSoon: 5 kB\nMemFree: 1 kB\n", kUnknown},
        {"empty", "", kUnknown},
        {"garbage", std::string("\177ELF\0\0\1", 7), kUnknown},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FromMeminfo(row.text), row.want) << row.name;
}

// The mountinfo lines that matter, as systemd and container runtimes mount
// them.
constexpr char kUnifiedMounts[] =
    "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "25 28 0:23 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
// The fourth field of a line is the directory of the file system that is mounted, the fifth the
// place where it appears. After the lone dash come the type and the options, and for cgroup v1 the
// options name the controller: only the "memory" line leads to memory limits here, as the cgroup2
// mount has no memory files in the rows that use this.
constexpr char kHybridMounts[] =
    "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
// Each line is hierarchy, controllers and path; the one starting "0::" is cgroup v2's. The cpu
// line has another path, so taking the wrong line would look for the limit in the wrong directory.
constexpr char kHybridCgroup[] = "4:memory:/user.slice/job\n1:cpu:/\n0::/user.slice/job\n";
// 2^63 - 4096, the largest signed 64-bit number rounded down to a 4 KiB page. Version 1 has no
// word like "max", so this number has to be read as no limit and not as a huge headroom.
constexpr char kV1Unlimited[] = "9223372036854771712\n";

// FromCgroups finds the process's cgroup, maps it through the mount to a directory, and takes
// limit less usage there and in each parent up to the mount's root. Page cache that the kernel can
// drop is taken off the usage first.
TEST(AvailableMemory, CgroupsCapByTheSmallestHeadroomUpToTheirRoot)
{
    // These must match the mount points in the mountinfo texts, since the keys of the file maps
    // are built from them.
    const std::string v2 = "/sys/fs/cgroup", v1 = "/sys/fs/cgroup/memory";
    const std::string session = "/user.slice/user-1000.slice/session-2.scope";
    // How the v2 figures come about: in the first row usage is 1536 MiB, of which 256 active and
    // 512 inactive are file cache, so 768 MiB count against 4 GiB. In the second, 1844 - 1536 - 8
    // leaves 300 MiB; counting only inactive cache as free would give 1836. For "smallest
    // headroom", /a/b leaves 1024 - 100 = 924 MiB, but its parent /a, with the larger limit,
    // leaves 2048 - 1792 = 256.
    const struct {
        const char* name;
        Files files;
        // For the v1 rows: the hybrid one has 1536 MiB used, less 512 of total_inactive_file, so 1
        // GiB of the 2 GiB is left; its inactive_file of 1 shows that the total_ field is the one
        // read. In the container row the cgroup's path equals the mount's root field, so the files
        // lie directly in the mount point: 512 - 256 = 256 MiB.
        std::int64_t want;
    } rows[] = {
        {"v2 container: limit less usage, the page cache counted free",
         {{"/proc/self/cgroup", "0::/\n"},
          {"/proc/self/mountinfo",
           "710 700 0:28 / /sys/fs/cgroup ro,nosuid,nodev,noexec,relatime - cgroup2 cgroup "
           "rw,nsdelegate\n"},
          {v2 + "/memory.max", "4294967296\n"},
          {v2 + "/memory.current", "1610612736\n"},
          {v2 + "/memory.stat",
           "anon 805306368\nfile 805306368\nactive_file 268435456\n"
           "inactive_file 536870912\nslab 1024\n"}},
         4 * kGiB - 768 * kMiB},
        {"v2 after heavy file reading: active page cache is reclaimable too",
         {{"/proc/self/cgroup", "0::/\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {v2 + "/memory.max", "2147483648\n"},
          {v2 + "/memory.current", "1933574144\n"},
          {v2 + "/memory.stat",
           "anon 314572800\nfile 1619001344\nactive_file 1610612736\n"
           "inactive_file 8388608\n"}},
         2 * kGiB - 300 * kMiB},
        {"v2 without memory.stat: limit less usage",
         {{"/proc/self/cgroup", "0::/\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {v2 + "/memory.max", "4294967296\n"},
          {v2 + "/memory.current", "1610612736\n"}},
         4 * kGiB - 1536 * kMiB},
        {"v2 \"max\" everywhere: no limit",
         {{"/proc/self/cgroup", "0::" + session + "\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {v2 + session + "/memory.max", "max\n"},
          {v2 + session + "/memory.current", "52428800\n"},
          {v2 + "/user.slice/user-1000.slice/memory.max", "max\n"},
          {v2 + "/user.slice/memory.max", "max\n"}},
         kUnknown},
        {"v2: a parent's limit caps its children",
         {{"/proc/self/cgroup", "0::" + session + "\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {v2 + session + "/memory.max", "max\n"},
          {v2 + session + "/memory.current", "52428800\n"},
          {v2 + "/user.slice/user-1000.slice/memory.max", "8589934592\n"},
          {v2 + "/user.slice/user-1000.slice/memory.current", "7516192768\n"},
          {v2 + "/user.slice/memory.max", "max\n"}},
         1 * kGiB},
        {"v2: the smallest headroom wins, not the smallest limit",
         {{"/proc/self/cgroup", "0::/a/b\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {v2 + "/a/b/memory.max", "1073741824\n"},
          {v2 + "/a/b/memory.current", "104857600\n"},
          {v2 + "/a/memory.max", "2147483648\n"},
          {v2 + "/a/memory.current", "1879048192\n"}},
         256 * kMiB},
        {"v2: usage above a lowered limit leaves nothing",
         {{"/proc/self/cgroup", "0::/a\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {v2 + "/a/memory.max", "104857600\n"},
          {v2 + "/a/memory.current", "209715200\n"}},
         0},
        {"v2: a limit without its usage caps at the limit",
         {{"/proc/self/cgroup", "0::/a\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {v2 + "/a/memory.max", "104857600\n"}},
         100 * kMiB},
        {"v2: a mangled limit is no limit",
         {{"/proc/self/cgroup", "0::/a\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {v2 + "/a/memory.max", "10485x\n"},
          {v2 + "/a/memory.current", "1\n"}},
         kUnknown},
        {"hybrid: the memory controller on v1, v2 without memory files",
         {{"/proc/self/cgroup", kHybridCgroup},
          {"/proc/self/mountinfo", kHybridMounts},
          {v1 + "/user.slice/job/memory.limit_in_bytes", "2147483648\n"},
          {v1 + "/user.slice/job/memory.usage_in_bytes", "1610612736\n"},
          {v1 + "/user.slice/job/memory.stat",
           "cache 805306368\ninactive_file 1\ntotal_inactive_file 536870912\n"},
          {v1 + "/user.slice/memory.limit_in_bytes", kV1Unlimited},
          {v1 + "/memory.limit_in_bytes", kV1Unlimited}},
         1 * kGiB},
        {"v1 unlimited",
         {{"/proc/self/cgroup", kHybridCgroup},
          {"/proc/self/mountinfo", kHybridMounts},
          {v1 + "/user.slice/job/memory.limit_in_bytes", kV1Unlimited},
          {v1 + "/user.slice/job/memory.usage_in_bytes", "3395584\n"},
          {v1 + "/user.slice/memory.limit_in_bytes", kV1Unlimited},
          {v1 + "/memory.limit_in_bytes", kV1Unlimited}},
         kUnknown},
        {"v1 container without a cgroup namespace: its cgroup is the mount's root",
         {{"/proc/self/cgroup", "12:memory:/docker/3f2b9a\n11:cpu,cpuacct:/docker/3f2b9a\n"},
          {"/proc/self/mountinfo",
           "650 640 0:36 /docker/3f2b9a /sys/fs/cgroup/memory ro,nosuid,nodev,noexec,relatime "
           "master:17 - cgroup cgroup rw,memory\n"},
          {v1 + "/memory.limit_in_bytes", "536870912\n"},
          {v1 + "/memory.usage_in_bytes", "268435456\n"}},
         256 * kMiB},
        {"v1: a parent with use_hierarchy 0 does not cap its children",
         {{"/proc/self/cgroup", "4:memory:/a/b\n"},
          {"/proc/self/mountinfo", kHybridMounts},
          {v1 + "/a/b/memory.limit_in_bytes", kV1Unlimited},
          {v1 + "/a/memory.limit_in_bytes", "1048576\n"},
          {v1 + "/a/memory.usage_in_bytes", "0\n"},
          {v1 + "/a/memory.use_hierarchy", "0\n"}},
         kUnknown},
        {"a mount that does not show the process's cgroup",
         {{"/proc/self/cgroup", "0::/../outside\n"},
          {"/proc/self/mountinfo", kUnifiedMounts},
          {v2 + "/memory.max", "1048576\n"},
          {v2 + "/outside/memory.max", "1048576\n"}},
         kUnknown},
        {"no cgroup files", {}, kUnknown},
        {"garbage",
         {{"/proc/self/cgroup", "::::\n\n0\n"}, {"/proc/self/mountinfo", "- - -\n- cgroup2\n"}},
         kUnknown},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FromCgroups(ReaderOf(row.files)), row.want) << row.name;
}

// A status of a process that has mapped 1 GiB, 300 MiB of it data.
constexpr char kStatus[] =
    "Name:\tworkbench\nUmask:\t0022\nState:\tR (running)\n"
    "VmPeak:\t 1100000 kB\nVmSize:\t 1048576 kB\nVmLck:\t       0 kB\n"
    "VmRSS:\t  204800 kB\nVmData:\t  307200 kB\nVmStk:\t     132 kB\n"
    "Threads:\t4\n";
// AddressSanitizer's shadow: terabytes mapped, with no limit set.
constexpr char kSanitizerStatus[] =
    "Name:\tworkbench\nVmSize:\t21474926244 kB\n"
    "VmData:\t21474861932 kB\n";

// The limits are given as address space, then data; the first is compared with VmSize (1 GiB in
// kStatus), the second with VmData (300 MiB). VmPeak is larger than VmSize and must not be used in
// its place.
TEST(AvailableMemory, ProcessLimitsLeaveTheLimitLessWhatIsMapped)
{
    const struct {
        const char* name;
        const char* status;
        ProcessLimits limits;
        // With both limits at 2 GiB, the address space leaves 1 GiB and the data 1748 MiB, so the
        // first wins. In the cut status, "10485" has no unit and is dropped: the whole limit is
        // the answer, not the limit less a wrong number.
        std::int64_t want;
    } rows[] = {
        {"no limits", kStatus, {}, kUnknown},
        {"no limits, terabytes mapped", kSanitizerStatus, {}, kUnknown},
        {"address space", kStatus, {4 * kGiB, kNoLimit}, 3 * kGiB},
        {"data", kStatus, {kNoLimit, 1 * kGiB}, 1 * kGiB - 300 * kMiB},
        {"both: the smaller headroom", kStatus, {2 * kGiB, 2 * kGiB}, 1 * kGiB},
        {"already beyond the limit", kStatus, {512 * kMiB, kNoLimit}, 0},
        {"status unreadable: the limit itself", "", {4 * kGiB, kNoLimit}, 4 * kGiB},
        {"status cut short", "Name:\tworkbench\nVmSize:\t 10485", {4 * kGiB, kNoLimit}, 4 * kGiB},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FromProcessLimits(row.status, row.limits), row.want) << row.name;
}

// AvailableBytes joins the three sources tested above. A source that is unknown must drop out of
// the comparison, not win it; only when all are unknown is the result kUnknown.
TEST(AvailableMemory, TheSmallestKnownFigureWins)
{
    // Usage is 0, so the headroom is the full 2 GiB.
    const Files cgroup2GiB = {{"/proc/self/cgroup", "0::/\n"},
                              {"/proc/self/mountinfo", kUnifiedMounts},
                              {"/sys/fs/cgroup/memory.max", "2147483648\n"},
                              {"/sys/fs/cgroup/memory.current", "0\n"}};
    Files all = cgroup2GiB;
    all["/proc/meminfo"] = RecentMeminfo();
    all["/proc/self/status"] = kStatus;
    const Files memOnly = {{"/proc/meminfo", RecentMeminfo()}, {"/proc/self/status", kStatus}};
    const Files none;
    const struct {
        const char* name;
        // A reference, so the maps above have to be named variables that live as long as the
        // table.
        const Files& files;
        ProcessLimits limits;
        // In the third row meminfo gives 20 GiB, the cgroup 2 GiB and the address space 2 - 1 = 1
        // GiB. In the last there is no status to subtract, so the data limit counts in full.
        std::int64_t want;
    } rows[] = {
        {"meminfo alone", memOnly, {}, 20 * kGiB},
        {"the cgroup below the machine", all, {}, 2 * kGiB},
        {"the address space below both", all, {2 * kGiB, kNoLimit}, 1 * kGiB},
        {"cgroup without meminfo", cgroup2GiB, {}, 2 * kGiB},
        {"nothing readable", none, {}, kUnknown},
        {"only a limit", none, {kNoLimit, 3 * kGiB}, 3 * kGiB},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AvailableBytes(ReaderOf(row.files), row.limits), row.want) << row.name;
}

// The real files and getrlimit: a lowered address-space limit shows in the
// figure, less what the process has mapped.
TEST(AvailableMemory, ThisProcessSeesItsOwnAddressSpaceLimit)
{
    if (!test_memory::kAddressLimitsWork)
        GTEST_SKIP() << test_memory::kNoLimitsReason;
    // Checked before the limit is touched: once lowered, the limit alone would give a figure and
    // hide an unreadable meminfo.
    ASSERT_NE(SystemAvailableBytes(), kUnknown) << "no /proc/meminfo here";
    const std::int64_t inUse = test_memory::AddressSpaceInUse();
    ASSERT_GT(inUse, 0);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    // Copied to keep the hard limit as it is. Only the soft limit is lowered, as a process may
    // raise that again up to the hard one without privileges.
    rlimit lowered = old;
    lowered.rlim_cur = static_cast<rlim_t>(inUse + 256 * kMiB);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &lowered), 0);
    // Stored and not checked at once: an ASSERT that failed here would return with the limit still
    // lowered, for the tests that follow as well.
    const std::int64_t got = SystemAvailableBytes();
    setrlimit(RLIMIT_AS, &old);
    // Reading the files may map a page or two.
    EXPECT_LE(got, 256 * kMiB);
    // The 6 MiB of slack is for whatever gets mapped between measuring inUse and reading the
    // figure.
    EXPECT_GT(got, 250 * kMiB);
}

}  // namespace
