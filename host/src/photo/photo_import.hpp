#pragma once

// The host's two steps of a dropped photo's import. `open`: the photo's small picture, which
// the page's face finder searches, while the host holds the photo. `crop`: the box the page
// chose, resampled to the card photo's size, encoded, written, with its gallery thumbnail.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "photo/held_photos.hpp"
#include "result.hpp"

namespace plix::photo {

// Writes a finished photo's bytes to a path (inside the granted folders), or says why not.
using WriteFile = std::function<Result<nlohmann::json>(const std::string& path, std::string_view bytes)>;

// Holds the photo with its small picture, at most `side` pixels on its longer side, and
// answers {handle, width, height, smallWidth, smallHeight}; the sizes are the picture's as
// shown (its EXIF orientation applied). The small picture itself is read apart, by
// `small_picture`: this answer is the body of the transfer's request, which the web view
// holds until the page's garbage collection, and a hundred kilobytes of picture in each of
// thousands piled up in the page.
Result<nlohmann::json> open_photo(HeldPhotos& held, std::string jpeg, int side);

// {handle} -> the held photo's small picture, its JPEG bytes; once per photo. The photo stays
// held for `crop_photo`.
Result<std::string> small_picture(HeldPhotos& held, const nlohmann::json& args);

// {handle, box: {x, y, width, height}, width, height, quality, thumbnail: {width, height,
// quality}, path} -> {path, thumbnail: base64 JPEG}; when the photo cannot be written there,
// {path: null, jpeg: base64, writeError, thumbnail}. The held photo is given up whatever the
// outcome.
Result<nlohmann::json> crop_photo(HeldPhotos& held, const nlohmann::json& args, const WriteFile& write);

}  // namespace plix::photo
