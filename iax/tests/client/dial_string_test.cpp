/*
 * Pins how dial strings and server addresses are split, mostly through tables of inputs with their
 * expected parts. A dial string reads user:password@host:port/number with most parts optional; the
 * address tests cover host and port alone, along with the reason for a refusal. The table checks
 * print the input text, so a failing row can be told from the others.
 */
#include <gtest/gtest.h>

#include "client/dial_string.h"

using namespace iax::client;

TEST(DialString, SplitsEveryForm)
{
    struct Case {
        const char *text;
        const char *user, *password, *host;
        int port;
        const char *number;
    };
    // In the fourth row the first colon ends the user and the last @ starts the host, so the
    // password is "p:w@x"; the brackets come off "::1". A port left out becomes 4569.
    const Case cases[] = {
        {"bob:pw@pbx.example:4570/600", "bob", "pw", "pbx.example", 4570, "600"},
        {"bob:@127.0.0.1/600", "bob", "", "127.0.0.1", 4569, "600"},
        {"bob@127.0.0.1", "bob", "", "127.0.0.1", 4569, ""},
        {"bob:p:w@x@[::1]:5000/1", "bob", "p:w@x", "::1", 5000, "1"},
        {"host/1234", "", "", "host", 4569, "1234"},
        {"::1", "", "", "", 0, "::1"}, // no @ and no /: a bare number
    };
    for (const auto &c : cases) {
        const auto dial = parseDialString(c.text);
        ASSERT_TRUE(dial) << c.text;
        EXPECT_EQ(dial->user, c.user) << c.text;
        EXPECT_EQ(dial->password, c.password) << c.text;
        EXPECT_EQ(dial->number, c.number) << c.text;
        // Port 0 in a row means that no server is expected, so its host is not compared.
        if (c.port == 0) {
            EXPECT_FALSE(dial->server) << c.text;
        } else {
            ASSERT_TRUE(dial->server) << c.text;
            EXPECT_EQ(dial->server->host, c.host) << c.text;
            EXPECT_EQ(dial->server->port, c.port) << c.text;
        }
    }
    EXPECT_EQ(parseDialString("600")->number, "600");
}

TEST(DialString, RefusesBadHosts)
{
    for (const char *bad : {"u@/600", "u@host:0/1", "u@host:99999/1", "u@[::1/1", "u@host:x/1", "u@host:/1"})
        EXPECT_FALSE(parseDialString(bad)) << bad;
    // Several colons without brackets make one IPv6 address, so the final "1" is not read as a
    // port. Naming a port takes brackets.
    EXPECT_EQ(parseHostPort("fe80::1")->host, "fe80::1");
    EXPECT_EQ(parseHostPort("[fe80::1]:99")->port, 99);
}

// Every program reads a server address here and words the problem itself.
TEST(ServerAddress, NamesTheProblem)
{
    using P = iax::ServerAddressProblem;
    struct Case {
        const char *text;
        P problem;
        const char *host;
        int port;
        bool bracketed;
    };
    // Ports run from 1 to 65535: 65535 passes, 0 and 65536 are refused, and so is a sign as in
    // "+5".
    const Case cases[] = {
        {"pbx.example", P::None, "pbx.example", 4569, false},
        {"10.0.0.1:4570", P::None, "10.0.0.1", 4570, false},
        {"fe80::1", P::None, "fe80::1", 4569, false}, // bare IPv6: taken whole
        {"[::1]", P::None, "::1", 4569, true},
        {"[::1]:65535", P::None, "::1", 65535, true},
        {"", P::NoHost, "", 0, false},
        {":4569", P::NoHost, "", 0, false},
        {"[]:4569", P::NoHost, "", 0, false},
        {"pbx .example", P::Blank, "", 0, false},
        {"pbx\t", P::Blank, "", 0, false},
        {"[::1", P::UnclosedBracket, "", 0, false},
        {"[::1]4569", P::AfterBracket, "", 0, false},
        {"host:", P::BadPort, "", 0, false},
        {"host:0", P::BadPort, "", 0, false},
        {"host:65536", P::BadPort, "", 0, false},
        {"host:12a", P::BadPort, "", 0, false},
        {"[::1]:", P::BadPort, "", 0, false},
        {"host:+5", P::BadPort, "", 0, false},
    };
    for (const Case &c : cases) {
        const iax::ParsedServerAddress parsed = iax::parseServerAddress(c.text);
        EXPECT_EQ(parsed.problem, c.problem) << c.text;
        // Rows that expect a problem hold only fillers for host, port and bracketed.
        if (c.problem != P::None)
            continue;
        EXPECT_EQ(parsed.address.host, c.host) << c.text;
        EXPECT_EQ(parsed.address.port, c.port) << c.text;
        EXPECT_EQ(parsed.bracketed, c.bracketed) << c.text;
    }
}
