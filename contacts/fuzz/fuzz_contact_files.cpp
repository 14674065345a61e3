#include "csvreader.h"
#include "vcardreader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Both readers see every input: a file's name decides which one reads it,
// and names are the user's to choose.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    (void)contacts::readVCards(file);
    (void)contacts::readCsvContacts(file);
    return 0;
}
