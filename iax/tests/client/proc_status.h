// Figures the kernel keeps about a process or thread, for the benches that
// print them.
#pragma once

#include <filesystem>
#include <string>

namespace vesk::testing {

// A number field of a /proc status file ("VmRSS", "voluntary_ctxt_switches",
// ...), in the file's own unit; 0 when the file or the field is missing.
[[nodiscard]] long statusField(const std::filesystem::path &status, const std::string &field);

} // namespace vesk::testing
