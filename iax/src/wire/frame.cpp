/*
 * Turns received bytes into one of four frame kinds and builds full and mini frames for sending.
 * parseDatagram decides by the first 16-bit word: top bit set is a full frame, another nonzero
 * value a mini frame, zero a meta frame. Lengths are checked before the reads that rely on them,
 * and a short datagram comes back as Malformed. Parsed payloads are views, so the datagram's
 * buffer must outlive the frame.
 */
#include "frame.h"

#include "byte_order.h"
#include "subclass.h"

namespace iax::wire {

Datagram parseDatagram(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2)
        return Malformed{};
    const std::uint16_t w0 = readU16(bytes, 0);
    if (w0 & 0x8000) {
        if (bytes.size() < FullHeaderSize)
            return Malformed{};
        FullFrame frame;
        frame.sourceCall = w0 & MaxCallNumber;
        const std::uint16_t w1 = readU16(bytes, 2);
        // The destination word shares its top bit with the retransmission flag: 0x8007 is call 7,
        // sent again.
        frame.retransmission = (w1 & 0x8000) != 0;
        frame.destCall = w1 & MaxCallNumber;
        frame.timestamp = readU32(bytes, 4);
        frame.oseqno = bytes[8];
        frame.iseqno = bytes[9];
        // The raw byte is kept even if no enumerator matches; isKnownFrameType can tell.
        frame.type = static_cast<FrameType>(bytes[10]);
        frame.subclass = decodeSubclass(bytes[11]);
        frame.payload = bytes.subspan(FullHeaderSize);
        return frame;
    }
    if (w0 != 0) {
        if (bytes.size() < MiniHeaderSize)
            return Malformed{};
        return MiniFrame{w0, readU16(bytes, 2), bytes.subspan(MiniHeaderSize)};
    }
    if (bytes.size() < 4)
        return Malformed{};
    const bool video = (readU16(bytes, 2) & 0x8000) != 0;
    // Meta frames are not decoded further, but one too short for its kind still counts as
    // malformed.
    if (bytes.size() < (video ? 6u : 8u))
        return Malformed{};
    return MetaFrame{};
}

std::vector<std::uint8_t> encodeFullFrame(const FullFrameHeader &outHeader,
                                          std::span<const std::uint8_t> payload)
{
    const auto subclass = encodeSubclass(outHeader.subclass);
    if (!subclass)
        return {};
    std::vector<std::uint8_t> out;
    out.reserve(FullHeaderSize + payload.size());
    appendU16(out, static_cast<std::uint16_t>(0x8000 | (outHeader.sourceCall & MaxCallNumber)));
    appendU16(out, static_cast<std::uint16_t>((outHeader.retransmission ? 0x8000 : 0) |
                                              (outHeader.destCall & MaxCallNumber)));
    appendU32(out, outHeader.timestamp);
    out.push_back(outHeader.oseqno);
    out.push_back(outHeader.iseqno);
    out.push_back(static_cast<std::uint8_t>(outHeader.type));
    out.push_back(*subclass);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<std::uint8_t> encodeMiniFrame(std::uint16_t sourceCall, std::uint32_t timestamp,
                                          std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> out;
    out.reserve(MiniHeaderSize + payload.size());
    appendU16(out, sourceCall & MaxCallNumber);
    // Just the low 16 bits travel, so 70000 is sent as 4464 and the receiver has to supply the
    // upper half.
    appendU16(out, static_cast<std::uint16_t>(timestamp & 0xFFFF));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void markRetransmission(std::span<std::uint8_t> encoded, std::uint8_t iseqno)
{
    if (encoded.size() < FullHeaderSize)
        return;
    // Byte 2 is the high byte of the destination word and byte 9 the iseqno, matching
    // encodeFullFrame's layout. The timestamp and oseqno stay as first sent. The bytes must not be
    // encrypted yet.
    encoded[2] |= 0x80;
    encoded[9] = iseqno;
}

} // namespace iax::wire
