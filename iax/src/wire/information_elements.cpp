/*
 * Parses a block of id, length and value elements into views, and writes such blocks. The typed
 * readers all go through raw(), which returns the first element with the id, and give a number
 * only when the length fits exactly. The writers all end in bytes(), which appends to one buffer,
 * so elements come out in call order. Parsed views point into the caller's payload, which must
 * outlive the list.
 */
#include "information_elements.h"

#include <algorithm>

#include "byte_order.h"

namespace iax::wire {

std::optional<IeList> IeList::parse(std::span<const std::uint8_t> payload)
{
    IeList list;
    std::size_t at = 0;
    while (at < payload.size()) {
        // The id and length bytes must both be there before they are read. A lone trailing byte
        // fails the whole block, while an empty payload gives an empty list.
        if (payload.size() - at < 2)
            return std::nullopt;
        const std::uint8_t id = payload[at];
        const std::size_t length = payload[at + 1];
        at += 2;
        // For 01 03 AA BB, two bytes are left and three are announced, so nothing is returned, not
        // even earlier elements.
        if (payload.size() - at < length)
            return std::nullopt;
        list.elements_.push_back({id, payload.subspan(at, length)});
        at += length;
    }
    return list;
}

bool IeList::has(Ie id) const
{
    return raw(id).has_value();
}

std::optional<std::span<const std::uint8_t>> IeList::raw(Ie id) const
{
    const auto it = std::find_if(elements_.begin(), elements_.end(), [id](const IeView &e) {
        return e.id == static_cast<std::uint8_t>(id);
    });
    if (it == elements_.end())
        return std::nullopt;
    return it->data;
}

std::optional<std::string> IeList::string(Ie id) const
{
    const auto data = raw(id);
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

std::optional<std::uint8_t> IeList::u8(Ie id) const
{
    const auto data = raw(id);
    if (!data || data->size() != 1)
        return std::nullopt;
    return (*data)[0];
}

std::optional<std::uint16_t> IeList::u16(Ie id) const
{
    const auto data = raw(id);
    if (!data || data->size() != 2)
        return std::nullopt;
    return readU16(*data, 0);
}

std::optional<std::uint32_t> IeList::u32(Ie id) const
{
    const auto data = raw(id);
    if (!data || data->size() != 4)
        return std::nullopt;
    return readU32(*data, 0);
}

std::optional<std::uint64_t> IeList::versioned64(Ie id) const
{
    const auto data = raw(id);
    // One version byte, which must be 0, then eight bytes of value from offset 1.
    if (!data || data->size() != 9 || (*data)[0] != 0)
        return std::nullopt;
    return readU64(*data, 1);
}

IeWriter &IeWriter::bytes(Ie id, std::span<const std::uint8_t> value)
{
    // The length field is one byte: without the cut, 300 bytes would be announced as 44 and the
    // rest read as further elements.
    const std::size_t length = std::min<std::size_t>(value.size(), 255);
    data_.push_back(static_cast<std::uint8_t>(id));
    data_.push_back(static_cast<std::uint8_t>(length));
    data_.insert(data_.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(length));
    return *this;
}

IeWriter &IeWriter::string(Ie id, std::string_view value)
{
    return bytes(id, std::span(reinterpret_cast<const std::uint8_t *>(value.data()), value.size()));
}

IeWriter &IeWriter::empty(Ie id)
{
    return bytes(id, {});
}

IeWriter &IeWriter::u8(Ie id, std::uint8_t value)
{
    return bytes(id, std::span(&value, 1));
}

IeWriter &IeWriter::u16(Ie id, std::uint16_t value)
{
    std::vector<std::uint8_t> b;
    appendU16(b, value);
    return bytes(id, b);
}

IeWriter &IeWriter::u32(Ie id, std::uint32_t value)
{
    std::vector<std::uint8_t> b;
    appendU32(b, value);
    return bytes(id, b);
}

IeWriter &IeWriter::versioned64(Ie id, std::uint64_t value)
{
    std::vector<std::uint8_t> b{0};
    appendU64(b, value);
    return bytes(id, b);
}

} // namespace iax::wire
