// Constructors of the concrete codecs; makeCodec chooses among them.
#pragma once

#include <memory>

#include "codec.h"

namespace iax::media {

std::unique_ptr<Codec> makeUlawCodec();
std::unique_ptr<Codec> makeAlawCodec();
std::unique_ptr<Codec> makeGsmCodec();
std::unique_ptr<Codec> makeSpeexCodec();
std::unique_ptr<Codec> makeSpeexWidebandCodec();
std::unique_ptr<Codec> makeG722Codec();
std::unique_ptr<Codec> makeOpusCodec();

} // namespace iax::media
