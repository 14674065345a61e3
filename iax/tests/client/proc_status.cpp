/*
 * Scans a status file for the first line starting with the field name plus a colon and parses the
 * number after it.
 */
#include "proc_status.h"

#include <cstdlib>
#include <fstream>

namespace vesk::testing {

long statusField(const std::filesystem::path &status, const std::string &field)
{
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

} // namespace vesk::testing
