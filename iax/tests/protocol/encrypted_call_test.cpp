// The phone against a peer scripted byte by byte as the protocol reference
// describes Asterisk: negotiation, what is encrypted from which frame on, key
// rotation, and what happens to datagrams that do not decrypt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "crypto/frame_encryption.h"
#include "protocol/endpoint.h"
#include "wire/md5_response.h"

using namespace iax;
using namespace iax::protocol;
using wire::Command;
using wire::Control;
using wire::FrameType;
using wire::Ie;

namespace {

constexpr std::uint32_t Ulaw = 4;
constexpr std::uint16_t PeerCall = 2317;
// Together with the password "bobpw" this fixes the call key and the MD5 answer, so
// establishOutgoing() can compare the answer with a constant.
constexpr std::string_view Challenge = "214169031";
// The peer pads with fixed bytes so every corruption below has one outcome.
constexpr std::array<std::uint8_t, crypto::PadFillerSize> Filler{0x3C, 0x11, 0x9A, 0x47, 0xE2, 0x05, 0x6B, 0xD8,
                                                                 0x21, 0x7F, 0xB4, 0x90, 0x0E, 0xC3, 0x58, 0xA6};

// A view without a copy: the characters must outlive the span, which holds for the constants
// passed here.
std::span<const std::uint8_t> text(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t *>(s.data()), s.size()};
}

// One datagram the phone sent, decrypted when the peer holds a key.
struct Sent {
    // The bytes as they left the phone, kept so that a test can check that readable content does
    // not appear in them.
    std::vector<std::uint8_t> wire;
    // The same as wire while the peer holds no key, and empty when decryption failed. An empty
    // plain is thus the sign of a datagram the peer could not read.
    std::vector<std::uint8_t> plain;

    // The top bit of the first byte separates full frames from mini frames. The check for empty
    // comes first because a failed decryption leaves no byte to look at.
    [[nodiscard]] bool full() const { return !plain.empty() && (plain[0] & 0x80); }
    // Throws if plain does not hold a full frame, so check full() or is() first where that is in
    // doubt. The frame is parsed from plain, so this object should stay alive while the result is
    // used.
    [[nodiscard]] wire::FullFrame frame() const { return std::get<wire::FullFrame>(wire::parseDatagram(plain)); }
    [[nodiscard]] bool is(Command command) const { return full() && frame().isCommand(command); }
    // Parses the payload as information elements and dereferences the result unchecked, so it is
    // meant for command frames and not for voice.
    [[nodiscard]] wire::IeList ies() const { return *wire::IeList::parse(frame().payload); }
};

// Holds the peer's half of the dialog. A test acts through command(), send() or deliver(), then
// calls take(), which collects the phone's answer and updates the state that the peer's next frame
// is built from.
struct EncryptedCall : ::testing::Test {
    // Held by pointer so that a test can replace the phone with a fresh one between cases.
    std::unique_ptr<Endpoint> phone = std::make_unique<Endpoint>(EndpointOptions{});
    NetAddress peer = *NetAddress::fromNumeric("127.0.0.1", 4570);
    TimeMs now = 1000000;
    // The two directions have separate keys because a rotation changes one of them and leaves the
    // other as it was. While a key is unset, that direction is in clear.
    std::optional<crypto::CallKey> decryptKey; // what the peer reads the phone's datagrams with
    std::optional<crypto::CallKey> encryptKey; // what the peer sends with
    // Learned by take() from the phone's frames. It is 0 until then, which is also what a frame
    // that opens a new call must carry.
    std::uint16_t phoneCall = 0;
    // The number of the peer's next sequenced frame; iseqno is the number it expects next from the
    // phone. Both are 8 bits wide and wrap.
    std::uint8_t oseqno = 0;
    std::uint8_t iseqno = 0;
    std::uint32_t timestamp = 0;
    std::vector<Event> events;

    void SetUp() override
    {
        phone->setFormats({Ulaw});
        phone->setIncomingCallAllocator([] { return 0; });
    }

    // The key both sides derive from the challenge in authreq() and the password in params(); the
    // three must stay in step.
    static crypto::CallKey callKey() { return *crypto::deriveCallKey(text(Challenge), "bobpw"); }

    // Must follow the phone's actions before the peer speaks again: it moves the events into the
    // fixture, decrypts the datagrams and learns the call number and sequence numbers. Decryption
    // uses the key set at this moment, so a test changes decryptKey before the call that reads the
    // first frame under the new key.
    std::vector<Sent> take()
    {
        for (auto &e : phone->takeEvents())
            events.push_back(std::move(e));
        std::vector<Sent> out;
        for (auto &d : phone->takeDatagrams()) {
            Sent s{d.bytes, d.bytes};
            if (decryptKey) {
                auto plain = crypto::decryptFrame(*decryptKey, d.bytes);
                s.plain = plain ? *plain : std::vector<std::uint8_t>{};
            }
            if (s.full()) {
                const auto f = s.frame();
                if (f.sourceCall)
                    phoneCall = f.sourceCall;
                // Advances only for the frame that is next in order. A retransmission carries an
                // older number and leaves the count alone, as do frames outside the sequence, such
                // as an ACK.
                if (!wire::isUnsequenced(f.type, f.subclass) && f.oseqno == iseqno)
                    ++iseqno;
            }
            out.push_back(std::move(s));
        }
        return out;
    }

    // Building a frame already uses up 20 ms and, for sequenced types, a sequence number, even if
    // the frame is never delivered. The key is applied here as well, so a later change of
    // encryptKey does not touch it.
    std::vector<std::uint8_t> frame(FrameType type, std::int64_t subclass, std::span<const std::uint8_t> payload)
    {
        timestamp += 20;
        auto bytes = wire::encodeFullFrame({PeerCall, phoneCall, false, timestamp, oseqno, iseqno, type, subclass},
                                           payload);
        if (!wire::isUnsequenced(type, subclass))
            ++oseqno;
        return encryptKey ? crypto::encryptFrame(*encryptKey, bytes, Filler) : bytes;
    }

    void deliver(const std::vector<std::uint8_t> &bytes)
    {
        phone->receive(peer, bytes, now);
    }

    void send(FrameType type, std::int64_t subclass, std::span<const std::uint8_t> payload = {})
    {
        deliver(frame(type, subclass, payload));
    }

    void command(Command c, const wire::IeWriter &ies = {})
    {
        send(FrameType::Iax, static_cast<std::int64_t>(c), ies.data());
    }

    // Takes the timestamp from the caller and leaves the fixture's timestamp and sequence numbers
    // alone, since mini frames are not sequenced.
    std::vector<std::uint8_t> mini(std::uint32_t ts, std::span<const std::uint8_t> voice)
    {
        auto bytes = wire::encodeMiniFrame(PeerCall, ts, voice);
        return encryptKey ? crypto::encryptFrame(*encryptKey, bytes, Filler) : bytes;
    }

    CallParams params(EncryptionPolicy policy)
    {
        CallParams p;
        p.calledNumber = "600";
        p.username = "bob";
        p.password = "bobpw";
        p.encryption = policy;
        return p;
    }

    // Asks for an MD5 answer to the fixed challenge. The encryption element is left out entirely
    // when the peer does not offer it, which is how the phone can tell.
    wire::IeWriter authreq(bool offerEncryption)
    {
        wire::IeWriter ies;
        ies.u16(Ie::AuthMethods, wire::authmethod::Md5).string(Ie::Challenge, Challenge).string(Ie::Username, "bob");
        if (offerEncryption)
            ies.u16(Ie::Encryption, wire::encryption::Aes128);
        return ies;
    }

    // Looks through what take() has collected, so events still inside the phone are missing until
    // take() has run.
    template <typename T>
    std::vector<T> eventsOf() const
    {
        std::vector<T> out;
        for (const auto &e : events)
            if (const auto *t = std::get_if<T>(&e))
                out.push_back(*t);
        return out;
    }

    // Phone calls the peer, which asks for encryption; the call is answered.
    void establishOutgoing()
    {
        phone->placeCall(0, peer, params(EncryptionPolicy::Offered), now);
        const auto fresh = take();
        ASSERT_EQ(fresh.size(), 1u);
        ASSERT_TRUE(fresh[0].is(Command::New));
        EXPECT_EQ(fresh[0].ies().u16(Ie::Encryption), 0x8001);

        command(Command::AuthReq, authreq(true)); // in clear
        // The keys are set after the AUTHREQ was sent in clear and before take() reads the answer.
        // Earlier would encrypt the AUTHREQ; later would leave the AUTHREP unreadable.
        encryptKey = decryptKey = callKey();
        const auto reply = take();
        ASSERT_EQ(reply.size(), 1u);
        ASSERT_TRUE(reply[0].is(Command::AuthRep)) << "the AUTHREP is the first encrypted frame";
        EXPECT_EQ(reply[0].ies().string(Ie::Md5Result), "9ce52c229330e0f5b8c23dad9b891b30");
        // Skips the 12 bytes of the full frame header and looks for the plain elements in the
        // bytes on the wire; reaching the end means that they do not appear there.
        EXPECT_EQ(std::search(reply[0].wire.begin(), reply[0].wire.end(), reply[0].plain.begin() + 12,
                              reply[0].plain.end()),
                  reply[0].wire.end());

        wire::IeWriter accept;
        accept.u32(Ie::Format, Ulaw);
        command(Command::Accept, accept);
        send(FrameType::Control, static_cast<std::int64_t>(Control::Answer));
        (void)take();
    }
};

} // namespace

TEST_F(EncryptedCall, OutgoingCallEncryptsEveryFrameBothWays)
{
    establishOutgoing();
    const auto states = eventsOf<CallState>();
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.back().state & callstate::Complete);
    EXPECT_TRUE(states.back().encrypted);

    // Voice out: the first as a full frame, then mini frames, all encrypted.
    const std::vector<std::uint8_t> voice(160, 0x5A);
    for (int i = 0; i < 3; ++i) {
        now += 20;
        phone->sendVoice(0, Ulaw, 20, voice, now);
    }
    phone->sendDtmf(0, '7', now);
    const auto out = take();
    // Three voice frames and one DTMF frame: the first voice frame is full, the next two are mini
    // frames.
    ASSERT_EQ(out.size(), 4u);
    for (const auto &s : out) {
        ASSERT_FALSE(s.plain.empty()) << "every datagram decrypts with the call key";
        // The first 16 voice bytes, one AES block, must not show up in the datagram.
        EXPECT_EQ(std::search(s.wire.begin(), s.wire.end(), voice.begin(), voice.begin() + 16), s.wire.end());
    }
    EXPECT_EQ(out[0].frame().type, FrameType::Voice);
    // full() is also false for a failed decryption, but the loop above has ruled that out, so this
    // is a real mini frame.
    EXPECT_FALSE(out[1].full());
    EXPECT_EQ(out[3].frame().type, FrameType::Dtmf);
    EXPECT_EQ(out[3].frame().subclass, '7');

    // Voice in: a full frame, then mini frames, decrypted and played.
    send(FrameType::Voice, Ulaw, voice);
    // The timestamp still belongs to the full voice frame just sent, so this mini frame follows it
    // by 20 ms.
    deliver(mini(timestamp + 20, voice));
    (void)take();
    const auto heard = eventsOf<Voice>();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].payload, voice);

    // Native transfer stays refused, under encryption like everything else.
    wire::IeWriter txreq;
    txreq.u16(Ie::CallNo, 99);
    command(Command::TxReq, txreq);
    const auto refused = take();
    ASSERT_FALSE(refused.empty());
    EXPECT_TRUE(refused[0].is(Command::TxRej));
}

// Spoils the datagrams in six ways and then delivers the untouched original. It must still play,
// which shows that the bad ones neither ended the call nor moved its state.
TEST_F(EncryptedCall, UndecryptableDatagramsAreDroppedAndCountedNeverPlayed)
{
    establishOutgoing();
    const std::vector<std::uint8_t> voice(160, 0x11);
    send(FrameType::Voice, Ulaw, voice);
    (void)take();
    // Taken as a base, since the valid full frame above has already been played.
    const std::size_t played = eventsOf<Voice>().size();
    const auto before = phone->stats().undecryptable;

    // Built now and delivered last. Four of the bad datagrams are made from this one or from its
    // bytes, and the clear frame carries the same timestamp.
    auto good = mini(timestamp + 20, voice);
    auto flippedFirstBlock = good;
    flippedFirstBlock[5] ^= 0x40; // garbles the pad and so the whole frame
    auto truncated = good;
    truncated.pop_back();
    const auto tooShort = std::vector<std::uint8_t>(good.begin(), good.begin() + 18);
    // A well-formed mini frame without encryption. Once the call has a key, a readable frame must
    // not be accepted as voice, or anyone could mix sound into the call.
    const auto clear = wire::encodeMiniFrame(PeerCall, timestamp + 20, voice);
    const auto wrongKey = crypto::encryptFrame(*crypto::deriveCallKey(text(Challenge), "wrong"), clear, Filler);
    // Takes a sequence number that the phone never sees validly used. That does no harm here
    // because the frame still to come is a mini frame.
    auto corruptFull = frame(FrameType::Voice, Ulaw, voice);
    // The first four bytes hold the call numbers, so a change in byte 4 leaves the frame addressed
    // to this call while damaging its encrypted part.
    corruptFull[4] ^= 0x01;
    const std::vector<std::vector<std::uint8_t>> bad{flippedFirstBlock, truncated, tooShort, clear, wrongKey,
                                                     corruptFull};
    for (const auto &datagram : bad)
        deliver(datagram);
    (void)take();
    EXPECT_EQ(eventsOf<Voice>().size(), played);
    // A lower bound for the six datagrams; the voice count above is the exact check that none was
    // played.
    EXPECT_GE(phone->stats().undecryptable - before, 5u);

    // The call goes on: the intact frame still plays.
    deliver(good);
    (void)take();
    EXPECT_EQ(eventsOf<Voice>().size(), played + 1);
}

TEST_F(EncryptedCall, PeerKeyRotationKeepsTheAudio)
{
    establishOutgoing();
    const std::vector<std::uint8_t> voice(160, 0x22);
    const auto next = *crypto::randomCallKey();
    wire::IeWriter rtkey;
    rtkey.bytes(Ie::Challenge, next);
    // The order matters: command() encrypts with the key in force, so the new key must be
    // installed after it. decryptKey stays as it is, because the peer changes just its own sending
    // direction.
    command(Command::RtKey, rtkey); // under the old key
    encryptKey = next;
    const auto acked = take();
    ASSERT_EQ(acked.size(), 1u);
    EXPECT_TRUE(acked[0].is(Command::Ack)) << "our own transmit key is unchanged";

    send(FrameType::Voice, Ulaw, voice);
    deliver(mini(timestamp + 20, voice));
    (void)take();
    // The full frame and the mini frame under the new key both play, so the switch loses no audio.
    EXPECT_EQ(eventsOf<Voice>().size(), 2u);
}

TEST_F(EncryptedCall, PolicyDecidesOfferAndRequiredNeverFallsBackToClear)
{
    struct Case {
        EncryptionPolicy policy;
        bool serverOffers;
        bool offeredInNew;
        bool encrypted; // the AUTHREP goes out encrypted
        bool refused;
    };
    for (const Case c : {Case{EncryptionPolicy::Off, true, false, false, false},
                         Case{EncryptionPolicy::Offered, false, true, false, false},
                         Case{EncryptionPolicy::Required, true, true, true, false},
                         Case{EncryptionPolicy::Required, false, true, false, true}}) {
        // Names the failing row in the output: the policy's number times ten, plus one if the
        // server offers encryption.
        SCOPED_TRACE(static_cast<int>(c.policy) * 10 + c.serverOffers);
        // A new phone starts its dialogs from the beginning, so the peer's sequence numbers, keys
        // and collected events have to be reset with it.
        phone = std::make_unique<Endpoint>(EndpointOptions{});
        phone->setFormats({Ulaw});
        oseqno = iseqno = 0;
        encryptKey = decryptKey = std::nullopt;
        events.clear();

        phone->placeCall(0, peer, params(c.policy), now);
        const auto sent = take();
        EXPECT_EQ(sent.at(0).ies().has(Ie::Encryption), c.offeredInNew);
        command(Command::AuthReq, authreq(c.serverOffers));
        const auto reply = take();
        ASSERT_EQ(reply.size(), 1u);
        // decryptKey stays unset in this test, so an encrypted AUTHREP is not recognised by is().
        // In the row Required with an offer this is therefore false, and decrypting the raw bytes
        // with callKey() proves that the answer was encrypted.
        EXPECT_EQ(reply[0].is(Command::AuthRep), !c.encrypted && !c.refused);
        if (c.encrypted) {
            EXPECT_TRUE(crypto::decryptFrame(callKey(), reply[0].wire));
        }
        if (c.refused) {
            EXPECT_TRUE(reply[0].is(Command::Hangup)) << "no AUTHREP, no voice: the call ends";
            const auto ended = eventsOf<CallEnded>();
            ASSERT_EQ(ended.size(), 1u);
            EXPECT_EQ(ended[0].cause, "the server does not offer encryption");
            EXPECT_EQ(eventsOf<CallState>().back().state, callstate::Free);
        }
    }
}

// An ACCEPT without an AUTHREQ brings no challenge, so no key can be derived. The phone must hang
// up before any media is opened.
TEST_F(EncryptedCall, RequiredRefusesAServerThatAcceptsWithoutAuthentication)
{
    phone->placeCall(0, peer, params(EncryptionPolicy::Required), now);
    (void)take();
    wire::IeWriter accept;
    accept.u32(Ie::Format, Ulaw);
    command(Command::Accept, accept);
    const auto reply = take();
    ASSERT_FALSE(reply.empty());
    EXPECT_TRUE(reply[0].is(Command::Hangup));
    EXPECT_TRUE(eventsOf<MediaOpened>().empty());
    EXPECT_EQ(eventsOf<CallEnded>().at(0).cause, "the server does not offer encryption");
}

TEST_F(EncryptedCall, IncomingCallIsChallengedEncryptedAndRotatesOurKey)
{
    // The peer's NEW is admitted as a direct call; its key comes from the
    // secret of our registration with that address.
    phone->setAcceptFrom(AcceptFrom::Anyone);
    phone->startRegistration(1, peer, "bob", "bobpw", now);
    (void)take();
    // take() has just learned the call number and sequence of the registration. The incoming call
    // is a separate dialog, so its NEW must go to call 0 and count from the start.
    phoneCall = 0;
    iseqno = 0;

    wire::IeWriter fresh;
    fresh.u16(Ie::Version, 2)
        .string(Ie::CalledNumber, "201")
        .u16(Ie::Encryption, 0x8001)
        .u32(Ie::Format, Ulaw)
        .u32(Ie::Capability, Ulaw);
    command(Command::New, fresh);
    const auto challenge = take();
    ASSERT_EQ(challenge.size(), 1u);
    ASSERT_TRUE(challenge[0].is(Command::AuthReq)) << "the AUTHREQ goes in clear";
    const auto ies = challenge[0].ies();
    EXPECT_TRUE(*ies.u16(Ie::Encryption) & wire::encryption::Aes128);
    const auto text = *ies.raw(Ie::Challenge);
    // This time the challenge comes from the phone, and both sides combine it with the
    // registration's password. The keys must be in place before the AUTHREP below, which is
    // already encrypted.
    encryptKey = decryptKey = *crypto::deriveCallKey(text, "bobpw");

    wire::IeWriter answer;
    answer.string(Ie::Md5Result, wire::md5Response(text, "bobpw"));
    command(Command::AuthRep, answer);
    const auto accepted = take();
    ASSERT_GE(accepted.size(), 1u);
    EXPECT_TRUE(accepted[0].is(Command::Accept));
    // Carries the iseqno that take() advanced for the ACCEPT, and so acknowledges it.
    command(Command::Ack);
    const auto ringing = take();
    ASSERT_FALSE(ringing.empty());
    EXPECT_EQ(ringing[0].frame().type, FrameType::Control);
    EXPECT_TRUE(eventsOf<CallState>().back().encrypted);

    phone->answer(0, now);
    phone->rotateKey(0, now);
    auto rotation = take();
    ASSERT_EQ(rotation.size(), 2u);
    ASSERT_TRUE(rotation[1].is(Command::RtKey)) << "the RTKEY travels under the old key";
    const auto key = *rotation[1].ies().raw(Ie::Challenge);
    // The size is checked before the copy because CallKey has a fixed size and a longer element
    // would be written past its end.
    ASSERT_EQ(key.size(), 16u);
    crypto::CallKey next{};
    std::copy(key.begin(), key.end(), next.begin());
    // Switched only after take() has read the RTKEY with the old key. encryptKey is not changed,
    // as the phone rotates just the key it sends with.
    decryptKey = next;
    now += 20;
    phone->sendVoice(0, Ulaw, 20, std::vector<std::uint8_t>(160, 0x33), now);
    const auto voice = take();
    // A datagram under the old key would decrypt to nothing here, so reading a voice frame below
    // proves that the phone has switched.
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0].frame().type, FrameType::Voice);
}

// This NEW lacks the encryption element, so the phone rejects it in its first reply. No CallState
// is reported, so the user never sees the call ring.
TEST_F(EncryptedCall, IncomingClearCallIsRefusedWhenEncryptionIsRequired)
{
    phone->setEncryption(EncryptionPolicy::Required);
    phone->setAcceptFrom(AcceptFrom::Anyone);
    wire::IeWriter fresh;
    fresh.u16(Ie::Version, 2).string(Ie::CalledNumber, "201").u32(Ie::Format, Ulaw).u32(Ie::Capability, Ulaw);
    command(Command::New, fresh);
    const auto reply = take();
    ASSERT_EQ(reply.size(), 1u);
    ASSERT_TRUE(reply[0].is(Command::Reject));
    EXPECT_EQ(reply[0].ies().string(Ie::Cause), "the server does not offer encryption");
    EXPECT_TRUE(eventsOf<CallState>().empty());
}
