#pragma once

#include <optional>

// Where a step through the call register lands, given the wanted position
// (0 = newest) and the number of entries (at least 1): a position past either
// end is held at that end and the arrow towards it is disabled; a position
// inside the list enables both arrows. An arrow left empty keeps its state.
struct CallRegisterStep
{
    int index;
    std::optional<bool> backwardEnabled;
    std::optional<bool> forwardEnabled;

    friend bool operator==(const CallRegisterStep &, const CallRegisterStep &) = default;
};

constexpr CallRegisterStep callRegisterStep(int wanted, int count)
{
    if (wanted < 0)
        return {0, false, std::nullopt};
    if (wanted >= count)
        return {count - 1, std::nullopt, false};
    return {wanted, true, true};
}
