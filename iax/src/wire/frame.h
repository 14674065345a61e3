// Datagrams become typed frames here and nowhere else; every length is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "frame_types.h"

namespace iax::wire {

inline constexpr std::size_t FullHeaderSize = 12;
inline constexpr std::size_t MiniHeaderSize = 4;
inline constexpr std::uint16_t MaxCallNumber = 0x7FFF;

struct FullFrameHeader {
    std::uint16_t sourceCall = 0;
    std::uint16_t destCall = 0;
    bool retransmission = false;
    std::uint32_t timestamp = 0;
    std::uint8_t oseqno = 0;
    std::uint8_t iseqno = 0;
    FrameType type = FrameType::Null;
    std::int64_t subclass = 0;
};

struct FullFrame : FullFrameHeader {
    std::span<const std::uint8_t> payload; // views the datagram

    [[nodiscard]] bool isCommand(Command command) const
    {
        return type == FrameType::Iax && subclass == static_cast<std::int64_t>(command);
    }
};

struct MiniFrame {
    std::uint16_t sourceCall = 0;
    std::uint16_t timestamp16 = 0;
    std::span<const std::uint8_t> payload;
};

// Meta video and trunk frames: recognised so they can be dropped quietly.
struct MetaFrame {};

struct Malformed {};

using Datagram = std::variant<Malformed, FullFrame, MiniFrame, MetaFrame>;

[[nodiscard]] Datagram parseDatagram(std::span<const std::uint8_t> bytes);

// Returns an empty vector when the subclass cannot be encoded.
[[nodiscard]] std::vector<std::uint8_t> encodeFullFrame(const FullFrameHeader &outHeader,
                                                        std::span<const std::uint8_t> payload);
[[nodiscard]] std::vector<std::uint8_t> encodeMiniFrame(std::uint16_t sourceCall,
                                                        std::uint32_t timestamp,
                                                        std::span<const std::uint8_t> payload);

// Rewrites the R bit and ISeqno of an already encoded full frame for a retransmission.
void markRetransmission(std::span<std::uint8_t> encoded, std::uint8_t iseqno);

} // namespace iax::wire
