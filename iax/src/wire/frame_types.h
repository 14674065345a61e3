// Numbers that name frames, commands, controls and information elements on the wire.
#pragma once

#include <cstdint>

namespace iax::wire {

// Gives names to the numbers IAX2 peers exchange, and answers two questions about a received type
// and subclass. The frame type decides how a subclass is read: for Iax frames it is a Command.
// Information elements, authentication methods, encryption bits and causes have their own number
// spaces, so equal values in different groups are unrelated. These values go on the wire as they
// stand, so changing one breaks understanding with other peers.
enum class FrameType : std::uint8_t {
    Dtmf = 0x01,
    Voice = 0x02,
    Video = 0x03,
    Control = 0x04,
    Null = 0x05,
    Iax = 0x06,
    Text = 0x07,
    Image = 0x08,
    Html = 0x09,
    ComfortNoise = 0x0A,
    Modem = 0x0B,
    DtmfBegin = 0x0C,
};

// Carried as the subclass of an Iax frame. FullFrame::isCommand checks the frame type as well,
// because the number alone is ambiguous.
enum class Command : std::uint8_t {
    New = 1,
    Ping = 2,
    Pong = 3,
    Ack = 4,
    Hangup = 5,
    Reject = 6,
    Accept = 7,
    AuthReq = 8,
    AuthRep = 9,
    Inval = 10,
    LagRq = 11,
    LagRp = 12,
    RegReq = 13,
    RegAuth = 14,
    RegAck = 15,
    RegRej = 16,
    RegRel = 17,
    Vnak = 18,
    DpReq = 19,
    DpRep = 20,
    Dial = 21,
    TxReq = 22,
    TxCnt = 23,
    TxAcc = 24,
    TxReady = 25,
    TxRel = 26,
    TxRej = 27,
    Quelch = 28,
    Unquelch = 29,
    Poke = 30,
    Page = 31,
    Mwi = 32,
    Unsupport = 33,
    Transfer = 34,
    Provision = 35,
    FwDownl = 36,
    FwData = 37,
    TxMedia = 38,
    RtKey = 39,
    CallToken = 40,
};

// Signed and 64 bits wide like FullFrameHeader::subclass, since StopSounds is negative and would
// not survive in an unsigned byte.
enum class Control : std::int64_t {
    Hangup = 1,
    Ring = 2,
    Ringing = 3,
    Answer = 4,
    Busy = 5,
    Congestion = 8,
    Progress = 14,
    Proceeding = 15,
    Hold = 16,
    Unhold = 17,
    StopSounds = -1,
};

enum class Ie : std::uint8_t {
    CalledNumber = 1,
    CallingNumber = 2,
    CallingAni = 3,
    CallingName = 4,
    CalledContext = 5,
    Username = 6,
    Password = 7,
    Capability = 8,
    Format = 9,
    Language = 10,
    Version = 11,
    AdsiCpe = 12,
    Dnid = 13,
    AuthMethods = 14,
    Challenge = 15,
    Md5Result = 16,
    RsaResult = 17,
    ApparentAddr = 18,
    Refresh = 19,
    DpStatus = 20,
    CallNo = 21,
    Cause = 22,
    IaxUnknown = 23,
    MsgCount = 24,
    AutoAnswer = 25,
    MusicOnHold = 26,
    TransferId = 27,
    Rdnis = 28,
    DateTime = 31,
    CallingPres = 38,
    CallingTon = 39,
    CallingTns = 40,
    SamplingRate = 41,
    CauseCode = 42,
    Encryption = 43,
    CodecPrefs = 45,
    RrJitter = 46,
    RrLoss = 47,
    RrPkts = 48,
    RrDelay = 49,
    RrDropped = 50,
    RrOoo = 51,
    Variable = 52,
    CallToken = 54,
    // The 64-bit counterparts of Capability and Format; they are separate elements, so an offer
    // can carry both widths.
    Capability2 = 55,
    Format2 = 56,
};

namespace authmethod {
inline constexpr std::uint16_t Plaintext = 0x0001;
inline constexpr std::uint16_t Md5 = 0x0002;
} // namespace authmethod

// Bits of the ENCRYPTION IE.
namespace encryption {
inline constexpr std::uint16_t Aes128 = 0x0001;
// A separate bit from Aes128, so the two can be combined in one 16-bit value: 0x8001 has both set.
inline constexpr std::uint16_t KeyRotation = 0x8000;
} // namespace encryption

namespace cause {
inline constexpr std::uint8_t NoRoute = 3;
inline constexpr std::uint8_t NormalClearing = 16;
inline constexpr std::uint8_t UserBusy = 17;
inline constexpr std::uint8_t CallRejected = 21;
inline constexpr std::uint8_t DestinationOutOfOrder = 27;
inline constexpr std::uint8_t FacilityRejected = 29;
inline constexpr std::uint8_t Congestion = 34;
inline constexpr std::uint8_t FacilityNotSubscribed = 50;
inline constexpr std::uint8_t BearerNotAvailable = 58;
} // namespace cause

[[nodiscard]] constexpr bool isKnownFrameType(std::uint8_t type)
{
    // The range test relies on the enumerators running from 1 to 12 without a gap; a type added
    // after DtmfBegin needs the upper bound moved.
    return type >= static_cast<std::uint8_t>(FrameType::Dtmf) && type <= static_cast<std::uint8_t>(FrameType::DtmfBegin);
}

// Commands that neither consume a sequence number nor need acknowledging.
[[nodiscard]] constexpr bool isUnsequenced(FrameType type, std::int64_t subclass)
{
    // The type has to be tested first because subclass numbers overlap: 4 is Ack in an Iax frame
    // but Answer in a control frame, which is sequenced.
    if (type != FrameType::Iax)
        return false;
    // ReliableDialog uses this answer in both directions: a command listed here is neither queued
    // when sent nor counted when received. Both peers must agree on the list, or their sequence
    // numbers drift apart.
    switch (static_cast<Command>(subclass)) {
    case Command::Ack:
    case Command::Inval:
    case Command::Vnak:
    case Command::TxCnt:
    case Command::TxAcc:
        return true;
    default:
        return false;
    }
}

} // namespace iax::wire
