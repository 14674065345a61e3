/*
 * Checks sameNumber against a table of pairs that should or should not name one line. Every pair
 * is tried in both orders, because the function treats national and international forms
 * differently inside and must still be symmetric.
 */
#include "numbermatch.h"

#include <gtest/gtest.h>

namespace {

struct Pair
{
    const char *a;
    const char *b;
    bool same;
};

// For the Italian pair the kept 0 counts with the prefix: "390" remains before "612345678", still
// three digits. "030 123" fails because "30123" has five digits, one too few.
const Pair pairs[] = {
    {"+49 30 1234567", "+49-30-1234567", true},
    {"+49 (30) 123 45 67", "0049301234567", true},
    {"+49 30 1234567", "49301234567", true},
    {"+49 30 1234567", "030 1234567", true},
    {"030/1234567", "0049 30 1234567", true},
    {"+1 (212) 555-0100", "1.212.555.0100", true},
    {"+39 06 1234 5678", "06 1234 5678", true}, // Italy keeps its 0 after the code
    {"201", "201", true},
    {"*86", "*86", true},
    {"alice", "alice", true},
    {"+49 30 1234567", "030 1234568", false},
    {"+49 30 1234567", "+44 30 1234567", false},
    {"+4930 1234567", "0030 1234567", false}, // a different country code
    {"030 12345", "+49 30 12345", true},
    {"030 123", "+49 30 123", false},         // too few digits to trust the tail
    {"+1234 5678901", "05678901", false},      // a four-digit "country code"
    {"201", "0201", false},
    {"201", "+201", true},                     // the same dialled digits
    {"", "", false},
    {"+", "00", false},
    {"alice", "Alice", false},
    {"12 34", "12#34", false},
    {"0123", "123", false},
};

TEST(NumberMatch, PeopleWriteOneNumberManyWays)
{
    for (const Pair &pair : pairs) {
        // The texts are printed because all rows share these two lines.
        EXPECT_EQ(contacts::sameNumber(pair.a, pair.b), pair.same) << pair.a << " / " << pair.b;
        EXPECT_EQ(contacts::sameNumber(pair.b, pair.a), pair.same) << pair.b << " / " << pair.a;
    }
}

} // namespace
