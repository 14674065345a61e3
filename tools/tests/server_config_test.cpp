/*
 * Feeds short configuration texts to parseConfig and checks both the parsed result and the error
 * text. The valid texts cover users, extensions, codecs, encryption, key rotation and mailboxes,
 * along with the defaults that apply when lines are left out. The invalid ones must yield no
 * configuration and an error that names the line at fault.
 */
#include <gtest/gtest.h>

#include "iaxc.h"
#include "server_config.h"

using namespace vesk::testserver;

TEST(ServerConfig, ReadsUsersAndExtensionsAndNamesTheBadLine)
{
    std::string error;
    const auto config = parseConfig("# demo\nuser bob bobpw\n\nextension 700 echo\nextension 701 congestion\n", error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->users.at("bob"), "bobpw");
    // Extensions given in the text replace the built-in ones: only these 2 exist here, while the
    // text further down without extension lines still has 600 and 604.
    EXPECT_EQ(config->extensions.size(), 2u);
    EXPECT_EQ(config->extensions.at("701"), Action::Congestion);
    const auto kept = parseConfig("extension 702 busy-keep\nextension 703 congestion-keep\n", error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->extensions.at("702"), Action::BusyKeep);
    EXPECT_EQ(kept->extensions.at("703"), Action::CongestionKeep);

    const auto defaults = parseConfig("user a b\n", error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->formats, 0u) << "no codec lines: every codec";
    const auto codecs = parseConfig("codec gsm\ncodec speex\n", error);
    ASSERT_TRUE(codecs) << error;
    // Several codec lines add up to one bit mask.
    EXPECT_EQ(codecs->formats, static_cast<std::uint32_t>(IAXC_FORMAT_GSM | IAXC_FORMAT_SPEEX));
    EXPECT_EQ(defaults->extensions.at("600"), Action::Echo);
    EXPECT_EQ(defaults->extensions.at("604"), Action::Reject);

    const auto encrypted = parseConfig("user bob bobpw encryption\nuser eve evepw forceencryption\n"
                                       "user carol carolpw\nkeyrotation 2\n",
                                       error);
    ASSERT_TRUE(encrypted) << error;
    EXPECT_EQ(encrypted->encryption.at("bob"), iax::protocol::EncryptionPolicy::Offered);
    EXPECT_EQ(encrypted->encryption.at("eve"), iax::protocol::EncryptionPolicy::Required);
    EXPECT_FALSE(encrypted->encryption.contains("carol"));
    EXPECT_EQ(encrypted->users.at("eve"), "evepw");
    EXPECT_EQ(encrypted->keyRotationSeconds, 2);

    const auto mailbox = parseConfig("user bob bobpw\nmailbox bob 3 255\n", error);
    ASSERT_TRUE(mailbox) << error;
    // The first number goes into the low byte and the second into the high byte: 3 and 255 give
    // 65283.
    EXPECT_EQ(mailbox->mailboxes.at("bob"), (255 << 8) | 3);

    // Covers missing and surplus words, unknown names and values outside their range, such as 256
    // for a mailbox count that has to fit in a byte.
    for (const char *bad : {"user bob\n", "extension 700 dance\n", "user a b c\n", "listen 1\n",
                            "codec g729\n", "codec gsm ulaw\n", "user a b encryption x\n", "keyrotation soon\n",
                            "keyrotation -1\n", "mailbox bob 3\n", "mailbox bob 256 0\n", "mailbox bob -1 0\n",
                            "mailbox bob 1 2 3\n"}) {
        EXPECT_FALSE(parseConfig(std::string("user ok ok\n") + bad, error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}
