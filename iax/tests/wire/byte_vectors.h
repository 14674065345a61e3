// Byte vectors written as in the protocol reference's worked examples.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

inline std::vector<std::uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}
