// The codec names the tools accept on their command lines and in their
// configuration files, and the IAXC_FORMAT_* bits they stand for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "iaxc.h"

namespace vesk::tools {

inline constexpr std::array<std::pair<std::string_view, std::uint64_t>, 7> codecNames{{
    {"ulaw", IAXC_FORMAT_ULAW},
    {"alaw", IAXC_FORMAT_ALAW},
    {"gsm", IAXC_FORMAT_GSM},
    {"speex", IAXC_FORMAT_SPEEX},
    {"g722", IAXC_FORMAT_G722},
    {"speex16", IAXC_FORMAT_SPEEX16},
    {"opus", IAXC_FORMAT_OPUS},
}};

[[nodiscard]] inline std::optional<std::uint64_t> codecNamed(std::string_view name)
{
    for (const auto &[known, format] : codecNames)
        if (known == name)
            return format;
    return std::nullopt;
}

[[nodiscard]] inline std::string_view codecName(std::uint64_t format)
{
    for (const auto &[name, known] : codecNames)
        if (known == format)
            return name;
    return {};
}

} // namespace vesk::tools
