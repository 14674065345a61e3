/*
 * Runs the vCard and CSV readers on small files as common programs export them and compares the
 * cards with a one-line text form. Further tests cover files that must be refused, fields with
 * control characters or excessive length, and the round trip through the writers. The expected
 * texts depend on the exact layout that describe produces, so a change there touches the whole
 * table of cases.
 */
#include "cardwriters.h"
#include "csvreader.h"
#include "textclean.h"
#include "vcardreader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace contacts;

namespace {

// "Name | number (type), ... | organisation | e-mails | note", one line per card.
std::string describe(const std::vector<Card> &cards)
{
    // The blank goes in when out already holds something, so an empty list gives an empty text and
    // leaves two blanks between the bars.
    auto joined = [](const auto &items, auto text) {
        std::string out;
        for (const auto &item : items)
            out += (out.empty() ? "" : " ") + text(item);
        return out;
    };
    std::string out;
    for (const Card &card : cards) {
        out += card.name + " | "
            + joined(card.phones, [](const Phone &p) { return p.number + " (" + p.type + ")"; }) + " | "
            + card.organization + " | " + joined(card.emails, [](const std::string &e) { return e; }) + " | "
            + card.note + "\n";
    }
    return out;
}

// One exported file and what must come out of it; vcard chooses the reader.
struct FileCase
{
    const char *what;
    bool vcard;
    std::string file;
    std::string cards;
};

// Literals are cut after some escapes, as in "Stra\xDF" "enbau": a hex escape takes every hex
// digit that follows, and the "e" would become part of it. In the expected cards, "()" marks a
// number whose words name no known kind, such as VOICE or pref alone. The folded iPhone number "+1
// 555 01" and " 0 3000" loses its line break and one blank and becomes "+1 555 010 3000". A card
// without a person is named after its company.
const FileCase exportedFiles[] = {
    {"Android phone, vCard 2.1 with quoted-printable UTF-8", true,
     "BEGIN:VCARD\r\nVERSION:2.1\r\n"
     "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;\r\n"
     "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller\r\n"
     "TEL;CELL:+49 170 1234567\r\nTEL;WORK;VOICE:030-555 12\r\n"
     "NOTE;ENCODING=QUOTED-PRINTABLE:first line=0D=0A=\r\nsecond line\r\n"
     "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n AAAAAAAAAAAAAAAA\r\n\r\n"
     "END:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Voicemail;;;\r\nTEL;VOICE:*86\r\nEND:VCARD\r\n",
     "Jürgen Müller | +49 170 1234567 (mobile) 030-555 12 (work) |  |  | first line second line\n"
     "Voicemail | *86 () |  |  | \n"},
    {"iPhone, vCard 3.0: grouped properties, folding, escapes", true,
     "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Apple Inc.//iPhone OS 17.1//EN\n"
     "N:Smith;Anna;;Dr.;\nFN:Dr. Anna Smith\nORG:Smith\\, Jones & Co.;Sales;\n"
     "item1.TEL;type=pref:+1 (555) 010-2000\nitem1.X-ABLabel:_$!<Other>!$_\n"
     "TEL;type=CELL;type=VOICE;type=pref:+1 555 01\n 0 3000\n"
     "EMAIL;type=INTERNET;type=WORK:anna@example.com\n"
     "NOTE:Met at the fair\\; call after 5\\nAsk for Anna\nEND:VCARD\n",
     "Dr. Anna Smith | +1 (555) 010-2000 () +1 555 010 3000 (mobile) | Smith, Jones & Co., Sales | "
     "anna@example.com | Met at the fair; call after 5 Ask for Anna\n"},
    {"vCard 4.0: tel: URIs, quoted type lists, company without a person", true,
     "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Hotel Zum Löwen\r\n"
     "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+43-1-5550100;ext=12\r\n"
     "TEL;TYPE=\"fax,work\":tel:+43-1-5550199\r\nEND:VCARD\r\n"
     "BEGIN:VCARD\r\nVERSION:4.0\r\nORG:ACME Corp\r\nTEL:+1 800 555 0000\r\nEND:VCARD\r\n",
     "Hotel Zum Löwen | +43-1-5550100 (work) +43-1-5550199 (work fax) |  |  | \n"
     "ACME Corp | +1 800 555 0000 () | ACME Corp |  | \n"},
    {"Thunderbird address book as CSV", false,
     "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,"
     "Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Organization,Notes\r\n"
     "Eva,Nowak,Eva Nowak,,eva@example.org,,,+48 22 555 01 02,,,,+48 601 555 000,\"Nowak, Sp. z o.o.\",\r\n"
     "Tom,Berg,,,tom@example.org,,,,,,,,,\"Two\r\nlines\"\r\n",
     "Eva Nowak | +48 22 555 01 02 (work) +48 601 555 000 (mobile) | Nowak, Sp. z o.o. | eva@example.org | \n"
     "Tom Berg |  |  | tom@example.org | Two lines\n"},
    {"Google Contacts CSV with several numbers in one cell, UTF-8 with BOM", false,
     "\xEF\xBB\xBFName,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,"
     "Phone 2 - Type,Phone 2 - Value,Organization 1 - Name\n"
     "Chloé Dubois,Chloé,Dubois,* Home,chloe@example.fr,Mobile,+33 6 12 34 56 78 ::: +33 6 98 76 54 32,"
     "Work,+33 1 23 45 67 89,\n",
     "Chloé Dubois | +33 6 12 34 56 78 (mobile) +33 6 98 76 54 32 (mobile) +33 1 23 45 67 89 (work) |  | "
     "chloe@example.fr | \n"},
    {"Outlook on a German Windows: semicolons and Windows-1252", false,
     "\"Vorname\";\"First Name\";\"Last Name\";\"Company\";\"Business Phone\";\"Mobile Phone\";\"E-mail Address\";"
     "\"E-mail Display Name\"\r\n"
     "\"\";\"J\xF6rg\";\"Wei\xDF\";\"Stra\xDF" "enbau AG\";\"+49 89 555-0\";\"\";\"jw@example.de\";\"J\xF6rg (jw@example.de)\"\r\n",
     "Jörg Weiß | +49 89 555-0 (work) | Straßenbau AG | jw@example.de | \n"},
};

class ExportedFile : public testing::TestWithParam<FileCase> {};

// The problem is checked as well as the cards, because a reader could return the right cards and
// still report a failure.
TEST_P(ExportedFile, YieldsItsContacts)
{
    const FileCase &c = GetParam();
    const ReadResult result = c.vcard ? readVCards(c.file) : readCsvContacts(c.file);
    EXPECT_EQ(result.problem, FileProblem::None);
    EXPECT_EQ(describe(result.cards), c.cards);
}

// Each entry of the table runs as a test of its own, so one failing format does not hide the
// others.
INSTANTIATE_TEST_SUITE_P(AsProgramsWriteThem, ExportedFile, testing::ValuesIn(exportedFiles));

TEST(ContactFiles, AFileThatIsNotWhatItClaimsYieldsNothing)
{
    // The length is given because the bytes contain NULs: built from the pointer alone, the string
    // would end after the first 8 of its 16 bytes, and the NULs that mark it as binary would be
    // lost.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    EXPECT_EQ(readVCards(png).problem, FileProblem::NotText);
    EXPECT_EQ(readCsvContacts(png).problem, FileProblem::NotText);
    EXPECT_EQ(readVCards("Name,Phone\nAnna,123\n").problem, FileProblem::NoCards);
    // A card counts when its END line arrives; one that is cut off is not returned in part.
    EXPECT_EQ(readVCards("BEGIN:VCARD\nFN:cut off\nTEL:1\n").problem, FileProblem::NoCards);
    // A proper table, but with no column for names or numbers.
    EXPECT_EQ(readCsvContacts("Date,Amount,Description\n2024-01-02,12.50,Coffee\n").problem,
              FileProblem::NoContactTable);
    EXPECT_EQ(readCsvContacts("").problem, FileProblem::NoContactTable);
    // One byte over the limit is enough. The content is plain blanks, so size is the sole reason
    // to refuse it.
    EXPECT_EQ(readVCards(std::string(limits::fileBytes + 1, ' ')).problem, FileProblem::TooLarge);
}

TEST(ContactFiles, FieldsFromOutsideAreMadeHarmless)
{
    // Longer than either limit, so the one text serves to test the cut of both name and number.
    const std::string longName(500, 'x');
    const ReadResult result = readVCards(
        "BEGIN:VCARD\nVERSION:3.0\nFN:Eve\x1b[31m\x07 \xE2\x80\xAE" "evil\xE2\x80\xAC\n"
        "TEL:+1\\n555\t0100\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:3.0\nFN:" + longName + "\nTEL:" + longName + "\nEND:VCARD\n");
    // An assertion that stops the test, since the lines below index into the cards.
    ASSERT_EQ(result.cards.size(), 2u);
    // The escape and bell characters and the two direction marks vanish, while the printable rest
    // "[31m" stays as ordinary text.
    EXPECT_EQ(result.cards[0].name, "Eve[31m evil");
    // The escaped line break and the tab each become one space.
    EXPECT_EQ(result.cards[0].phones.at(0).number, "+1 555 0100");
    EXPECT_EQ(result.cards[1].name.size(), limits::nameChars);
    EXPECT_EQ(result.cards[1].phones.at(0).number.size(), limits::numberChars);
    // A cut never splits a character.
    EXPECT_EQ(cleanText("\xC3\xA4\xC3\xA4\xC3\xA4", 2), "\xC3\xA4\xC3\xA4");
    // Dropped here are a lead byte without its continuation and an encoded surrogate; the "("
    // after the stray lead byte and the four-byte character at the end are kept.
    EXPECT_TRUE(isUtf8(cleanText("a\xC3\x28\xED\xA0\x80\xF0\x9F\x98\x80", 10)));
}

TEST(ContactFiles, WrittenFilesReadBackAsTheSameContacts)
{
    // The second name holds characters that have a meaning in one format or the other: comma,
    // semicolon, quote and backslash. The third is exactly nameChars characters long, so it is not
    // cut, and ends in two-byte letters, which makes it longer in bytes than in characters and
    // forces the writer to fold it.
    const std::vector<Card> cards{
        {"Anna Smith", {{"+1 555 0100", ""}}, "", {}, ""},
        {"Müller, Jürgen; \"JM\" \\ Sales", {{"+49 30 1234", "work fax"}}, "", {}, ""},
        {std::string(limits::nameChars - 10, 'n') + "ääääääääää", {{"*86", "mobile"}}, "", {}, ""},
    };
    EXPECT_EQ(describe(readVCards(writeVCards(cards)).cards), describe(cards));
    EXPECT_EQ(describe(readCsvContacts(writeCsvContacts(cards)).cards), describe(cards));
    const std::string written = writeVCards(cards);
    // Measures the physical lines in bytes, without their CRLF; folding must keep each within 75.
    for (std::size_t start = 0, end = 0; (end = written.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 75u) << written.substr(start, end - start);
}

} // namespace
