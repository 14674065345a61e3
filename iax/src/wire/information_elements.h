// Information elements: the payload of IAX command frames.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame_types.h"

namespace iax::wire {

struct IeView {
    std::uint8_t id = 0;
    std::span<const std::uint8_t> data;
};

// A parsed IE block. Views the datagram it was parsed from. Accessors return
// empty when the element is absent or its length does not fit its type, so
// a malformed element never yields a half-read value.
class IeList {
public:
    // Empty when any element's length runs past the end of the payload.
    [[nodiscard]] static std::optional<IeList> parse(std::span<const std::uint8_t> payload);

    [[nodiscard]] bool has(Ie id) const;
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> raw(Ie id) const;
    [[nodiscard]] std::optional<std::string> string(Ie id) const;
    [[nodiscard]] std::optional<std::uint8_t> u8(Ie id) const;
    [[nodiscard]] std::optional<std::uint16_t> u16(Ie id) const;
    [[nodiscard]] std::optional<std::uint32_t> u32(Ie id) const;
    // FORMAT2/CAPABILITY2: version byte 0 followed by a 64-bit value.
    [[nodiscard]] std::optional<std::uint64_t> versioned64(Ie id) const;

    [[nodiscard]] const std::vector<IeView> &elements() const { return elements_; }

private:
    std::vector<IeView> elements_;
};

// Builds an IE block. Values longer than 255 bytes are cut, as one element cannot hold more.
class IeWriter {
public:
    IeWriter &string(Ie id, std::string_view value);
    IeWriter &bytes(Ie id, std::span<const std::uint8_t> value);
    IeWriter &empty(Ie id);
    IeWriter &u8(Ie id, std::uint8_t value);
    IeWriter &u16(Ie id, std::uint16_t value);
    IeWriter &u32(Ie id, std::uint32_t value);
    IeWriter &versioned64(Ie id, std::uint64_t value);

    [[nodiscard]] const std::vector<std::uint8_t> &data() const { return data_; }
    [[nodiscard]] std::vector<std::uint8_t> take() { return std::move(data_); }

private:
    std::vector<std::uint8_t> data_;
};

} // namespace iax::wire
