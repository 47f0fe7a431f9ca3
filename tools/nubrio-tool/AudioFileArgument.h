#pragma once

// An Ogg Vorbis file named on the command line, opened as the reader opens
// an audio file.

#include <string>

#include "core/containers/RefCounted.h"
#include "reader/audio/OggSource.h"

namespace nubrio::tool {

// Null when the file cannot be opened; the source may still hold no stream
// (OggSource::IsOpen).
[[nodiscard]] RefPtr<OggSource> OpenOggFile(const std::string& argument);

}  // namespace nubrio::tool
