#include "memory/proc_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace available_memory {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// cgroup v1 writes "no limit" as the largest page-aligned counter, which
// depends on the page size (9223372036854771712 with 4 KiB pages); no machine
// has 4 EiB.
constexpr std::int64_t kNoLimitFrom = std::int64_t{1} << 62;

std::int64_t MinKnown(std::int64_t a, std::int64_t b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Digits only; nothing on overflow.
std::optional<std::int64_t> ParseCount(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        if (value > (kMax - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Calls visit(line) for every line of text until it returns true.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (visit(line))
            return;
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

// "Key:   1234 kB" of /proc/meminfo and /proc/self/status, in bytes. A line
// without its unit was cut short, and its number may be too.
std::optional<std::int64_t> KiloBytesField(std::string_view text, std::string_view key)
{
    std::optional<std::int64_t> bytes;
    ForEachLine(text, [&](std::string_view line) {
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':')
            return false;
        std::string_view rest = TrimBlanks(line.substr(key.size() + 1));
        const std::size_t digits = rest.find_first_not_of("0123456789");
        if (digits == std::string_view::npos || TrimBlanks(rest.substr(digits)) != "kB")
            return true;
        const std::optional<std::int64_t> kib = ParseCount(rest.substr(0, digits));
        if (kib && *kib <= kMax / 1024)
            bytes = *kib * 1024;
        return true;
    });
    return bytes;
}

// "key value" of a cgroup's memory.stat.
std::optional<std::int64_t> StatField(std::string_view stat, std::string_view key)
{
    std::optional<std::int64_t> value;
    ForEachLine(stat, [&](std::string_view line) {
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ' ')
            return false;
        value = ParseCount(TrimBlanks(line.substr(key.size() + 1)));
        return true;
    });
    return value;
}

std::optional<std::int64_t> FileCount(const FileReader& read, const std::string& path)
{
    const std::optional<std::string> text = read(path);
    if (!text)
        return std::nullopt;
    return ParseCount(TrimBlanks(*text));
}

std::vector<std::string_view> Split(std::string_view s, char by)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(by);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

// mountinfo writes blanks, tabs, newlines and backslashes of paths as \ooo.
std::string Unescape(std::string_view s)
{
    std::string out;
    auto octal = [&](std::size_t at) { return at < s.size() && s[at] >= '0' && s[at] <= '7'; };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out +=
                static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct Mount {
    std::string root, point;  // the cgroup shown at the mount point, and where
};

// The cgroup v2 mount (v1 == false) or the v1 mount of the memory controller.
std::optional<Mount> FindCgroupMount(std::string_view mountinfo, bool v1)
{
    std::optional<Mount> found;
    ForEachLine(mountinfo, [&](std::string_view line) {
        const std::vector<std::string_view> fields = Split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4)
            return false;
        const std::string_view type = dash[1];
        if (v1) {
            const std::vector<std::string_view> options = Split(dash[3], ',');
            if (type != "cgroup" ||
                std::find(options.begin(), options.end(), "memory") == options.end())
                return false;
        } else if (type != "cgroup2") {
            return false;
        }
        found = Mount{Unescape(fields[3]), Unescape(fields[4])};
        return true;
    });
    return found;
}

// The process's cgroup path in the v2 hierarchy or the v1 memory one.
std::optional<std::string> FindOwnCgroup(std::string_view cgroups, bool v1)
{
    std::optional<std::string> found;
    ForEachLine(cgroups, [&](std::string_view line) {
        const std::size_t first = line.find(':');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos)
            return false;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        bool mine;
        if (v1) {
            const std::vector<std::string_view> names = Split(controllers, ',');
            mine = std::find(names.begin(), names.end(), "memory") != names.end();
        } else {
            mine = id == "0" && controllers.empty();
        }
        if (mine)
            found = std::string(line.substr(second + 1));
        return mine;
    });
    return found;
}

// The cgroup's folder relative to the mount point; nothing when the mount
// does not show it (a cgroup outside a container's namespace shows as "/..").
std::optional<std::string> RelativeTo(const std::string& root, const std::string& cgroup)
{
    if (cgroup.empty() || cgroup[0] != '/' || cgroup.find("/..") != std::string::npos)
        return std::nullopt;
    if (root == "/")
        return cgroup == "/" ? std::string() : cgroup;
    if (cgroup == root)
        return std::string();
    if (cgroup.compare(0, root.size(), root) == 0 && cgroup[root.size()] == '/')
        return cgroup.substr(root.size());
    return std::nullopt;
}

struct Layout {
    bool v1;
    const char* limitFile;
    const char* usageFile;
    // In memory.stat, counting the children too: the page cache the kernel
    // reclaims when the cgroup nears its limit, active and inactive alike,
    // as MemAvailable counts it.
    const char* cacheKeys[2];
};
constexpr Layout kV2{false, "memory.max", "memory.current", {"active_file", "inactive_file"}};
constexpr Layout kV1{true,
                     "memory.limit_in_bytes",
                     "memory.usage_in_bytes",
                     {"total_active_file", "total_inactive_file"}};

// Limit less usage in one cgroup folder; kUnknown when it sets no limit.
std::int64_t FolderHeadroom(const FileReader& read, const std::string& folder, const Layout& layout)
{
    const std::optional<std::int64_t> limit = FileCount(read, folder + "/" + layout.limitFile);
    if (!limit || *limit >= kNoLimitFrom)  // also v2's "max"
        return kUnknown;
    const std::optional<std::int64_t> usage = FileCount(read, folder + "/" + layout.usageFile);
    if (!usage)
        return *limit;
    std::int64_t used = *usage;
    if (const std::optional<std::string> stat = read(folder + "/memory.stat"))
        for (const char* key : layout.cacheKeys)
            if (const std::optional<std::int64_t> cache = StatField(*stat, key))
                used -= std::min(used, *cache);
    return std::max<std::int64_t>(0, *limit - used);
}

std::int64_t HierarchyHeadroom(const FileReader& read, std::string_view mountinfo,
                               std::string_view cgroups, const Layout& layout)
{
    const std::optional<Mount> mount = FindCgroupMount(mountinfo, layout.v1);
    const std::optional<std::string> own = FindOwnCgroup(cgroups, layout.v1);
    if (!mount || !own)
        return kUnknown;
    std::optional<std::string> relative = RelativeTo(mount->root, *own);
    if (!relative)
        return kUnknown;
    // From the process's own cgroup up to the mount point's, which in a
    // container is the container's own (its limit set by the runtime).
    std::int64_t headroom = kUnknown;
    std::string path = *relative;
    for (;;) {
        headroom = MinKnown(headroom, FolderHeadroom(read, mount->point + path, layout));
        if (path.empty())
            return headroom;
        path.erase(path.rfind('/'));
        // A v1 parent with use_hierarchy 0 neither counts nor limits its children.
        if (layout.v1 && FileCount(read, mount->point + path + "/memory.use_hierarchy") == 0)
            return headroom;
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return text;
}

std::int64_t SoftLimit(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > static_cast<rlim_t>(kMax))
        return kNoLimit;
    return static_cast<std::int64_t>(limit.rlim_cur);
}

}  // namespace

std::int64_t FromMeminfo(std::string_view meminfo)
{
    if (const std::optional<std::int64_t> available = KiloBytesField(meminfo, "MemAvailable"))
        return *available;
    const std::optional<std::int64_t> free = KiloBytesField(meminfo, "MemFree");
    const std::optional<std::int64_t> buffers = KiloBytesField(meminfo, "Buffers");
    const std::optional<std::int64_t> cached = KiloBytesField(meminfo, "Cached");
    // Each is below 2^53 (kMax / 1024): the sum cannot overflow.
    if (!free || !buffers || !cached)
        return kUnknown;
    return *free + *buffers + *cached;
}

std::int64_t FromCgroups(const FileReader& read)
{
    const std::optional<std::string> mountinfo = read("/proc/self/mountinfo");
    const std::optional<std::string> cgroups = read("/proc/self/cgroup");
    if (!mountinfo || !cgroups)
        return kUnknown;
    return MinKnown(HierarchyHeadroom(read, *mountinfo, *cgroups, kV2),
                    HierarchyHeadroom(read, *mountinfo, *cgroups, kV1));
}

std::int64_t FromProcessLimits(std::string_view status, const ProcessLimits& limits)
{
    const struct {
        std::int64_t limit;
        const char* usedKey;
    } caps[] = {{limits.addressSpace, "VmSize"}, {limits.data, "VmData"}};
    std::int64_t headroom = kUnknown;
    for (const auto& cap : caps) {
        if (cap.limit < 0)
            continue;
        const std::optional<std::int64_t> used = KiloBytesField(status, cap.usedKey);
        headroom =
            MinKnown(headroom, used ? std::max<std::int64_t>(0, cap.limit - *used) : cap.limit);
    }
    return headroom;
}

std::int64_t AvailableBytes(const FileReader& read, const ProcessLimits& limits)
{
    const std::optional<std::string> meminfo = read("/proc/meminfo");
    const std::optional<std::string> status = read("/proc/self/status");
    return MinKnown(
        MinKnown(meminfo ? FromMeminfo(*meminfo) : kUnknown, FromCgroups(read)),
        FromProcessLimits(status ? std::string_view(*status) : std::string_view(), limits));
}

std::int64_t SystemAvailableBytes()
{
    return AvailableBytes(ReadWholeFile, {SoftLimit(RLIMIT_AS), SoftLimit(RLIMIT_DATA)});
}

}  // namespace available_memory
