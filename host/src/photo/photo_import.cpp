/*
 * Turns a JPEG into a small preview and later into a finished crop, with a `HeldPhotos` store
 * carrying the bytes between the calls. `open_photo` decodes and shrinks the whole picture and
 * stores both JPEGs under a handle, only once every earlier step has succeeded. `small_picture`
 * redeems the handle for the preview and leaves the photo in the store; `crop_photo` takes the
 * photo out, so it has to come last. Failures travel back as `Result` errors, except a failed
 * write, which `crop_photo` reports inside a successful answer.
 */
#include "photo/photo_import.hpp"

#include <cmath>
#include <optional>

#include "photo/photo_pixels.hpp"
#include "plugins/base64.hpp"

namespace plix::photo {
namespace {

using nlohmann::json;

// The small picture is searched, not shown: good enough that the search sees what the photo
// shows, small enough to cross to the page at once.
constexpr int kSmallQuality = 92;

// The name is put between backticks, so a caller can name two arguments by closing and reopening
// them: "width` and `height" comes out as `width` and `height`.
std::string invalid(std::string_view name, std::string_view expected) {
  return "invalid argument `" + std::string(name) + "`: expected " + std::string(expected);
}

// Both bounds are inclusive. A missing field, a value stored as a fraction (1.5) and one out of
// range all give nullopt, so the caller reports them with one message. The range is checked on the
// long long, before the cast to int could cut anything off.
std::optional<int> whole_in(const json& object, std::string_view name, int low, int high) {
  auto found = object.find(name);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  auto value = found->get<long long>();
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

// Takes whole and fractional numbers alike, but not numbers in strings such as "0". No range is
// checked here.
std::optional<double> number_in(const json& object, std::string_view name) {
  auto found = object.find(name);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

}  // namespace

Result<json> open_photo(HeldPhotos& held, std::string jpeg, int side) {
  using Out = Result<json>;
  if (side < 1 || side > kMaxOutputSide) return Out::failure(invalid("side", "a whole number from 1 to 8192"));
  auto header = read_header(jpeg);
  if (!header) return Out::failure(header.error());
  const int width = header.value().width;
  const int height = header.value().height;
  // Scales by the longer side and never enlarges: 1000 by 750 with side 400 gives k = 0.4 and 400
  // by 300, while a 300 by 200 photo keeps k = 1.
  const double k = std::max(width, height) > side ? static_cast<double>(side) / std::max(width, height) : 1.0;
  // A very narrow photo could round to no pixels at all: 4000 by 2 with side 400 gives a height of
  // 0.2, rounded to 0 and raised to 1.
  const int small_width = std::max(1, static_cast<int>(std::lround(width * k)));
  const int small_height = std::max(1, static_cast<int>(std::lround(height * k)));
  auto small = decode_box(jpeg, header.value(), {0, 0, double(width), double(height)}, small_width, small_height);
  if (!small) return Out::failure(small.error());
  auto encoded = encode_jpeg(small.value(), kSmallQuality);
  if (!encoded) return Out::failure(encoded.error());
  // Moves the photo's bytes away, so this has to follow every use of `jpeg`. A photo that fails to
  // decode or encode never takes a place in the store.
  auto handle = held.hold(std::move(jpeg), std::move(encoded.value()));
  if (!handle) return Out::failure("the host holds as many photos as it may; try again when some are done");
  return json{{"handle", *handle},
              {"width", width},
              {"height", height},
              {"smallWidth", small_width},
              {"smallHeight", small_height}};
}

Result<std::string> small_picture(HeldPhotos& held, const json& args) {
  using Out = Result<std::string>;
  // For anything but an object the iterator is only a placeholder; the `is_object` test on the
  // next line answers before it is dereferenced.
  auto handle = args.is_object() ? args.find("handle") : args.end();
  if (!args.is_object() || handle == args.end() || !handle->is_string()) return Out::failure(invalid("handle", "a string"));
  // Takes only the preview, so a second read fails with the same message as an unknown handle.
  auto small = held.take_small(handle->get<std::string>());
  if (!small) return Out::failure("the photo's small picture is no longer held (unknown or expired handle, or already read)");
  return std::move(*small);
}

Result<json> crop_photo(HeldPhotos& held, const json& args, const WriteFile& write) {
  using Out = Result<json>;
  if (!args.is_object()) return Out::failure(invalid("args", "an object"));
  auto handle = args.find("handle");
  // Without a handle in string form no photo can be identified, so up to here nothing is given up.
  if (handle == args.end() || !handle->is_string()) return Out::failure(invalid("handle", "a string"));
  // Given up first: whatever is wrong below, the photo is not held any longer.
  auto jpeg = held.take(handle->get<std::string>());
  if (!jpeg) return Out::failure("the photo is no longer held (unknown or expired handle)");

  auto box_arg = args.find("box");
  if (box_arg == args.end() || !box_arg->is_object()) return Out::failure(invalid("box", "{x, y, width, height}"));
  auto x = number_in(*box_arg, "x");
  auto y = number_in(*box_arg, "y");
  auto box_width = number_in(*box_arg, "width");
  auto box_height = number_in(*box_arg, "height");
  // Only the types are checked here; whether the box lies inside the photo is left to
  // `decode_box`, whose error is passed on below.
  if (!x || !y || !box_width || !box_height) return Out::failure(invalid("box", "{x, y, width, height} in numbers"));
  auto width = whole_in(args, "width", 1, kMaxOutputSide);
  auto height = whole_in(args, "height", 1, kMaxOutputSide);
  if (!width || !height) return Out::failure(invalid("width` and `height", "whole numbers from 1 to 8192"));
  auto quality = whole_in(args, "quality", 1, 100);
  if (!quality) return Out::failure(invalid("quality", "a whole number from 1 to 100"));
  auto thumbnail_arg = args.find("thumbnail");
  if (thumbnail_arg == args.end() || !thumbnail_arg->is_object()) {
    return Out::failure(invalid("thumbnail", "{width, height, quality}"));
  }
  // The limits are the card photo's own sides, checked above, so the thumbnail is never larger
  // than the picture it is made from and `cover` below stays at most 1.
  auto thumbnail_width = whole_in(*thumbnail_arg, "width", 1, *width);
  auto thumbnail_height = whole_in(*thumbnail_arg, "height", 1, *height);
  auto thumbnail_quality = whole_in(*thumbnail_arg, "quality", 1, 100);
  if (!thumbnail_width || !thumbnail_height || !thumbnail_quality) {
    return Out::failure(invalid("thumbnail", "{width, height, quality}, no larger than the photo"));
  }
  auto path = args.find("path");
  if (path == args.end() || !path->is_string()) return Out::failure(invalid("path", "a string"));

  auto picture = decode_box(*jpeg, {*x, *y, *box_width, *box_height}, *width, *height);
  // The decoded picture no longer needs the compressed photo, so its memory is let go before the
  // encoding, whether or not the decoding succeeded.
  jpeg->clear();
  jpeg->shrink_to_fit();
  if (!picture) return Out::failure(picture.error());
  auto encoded = encode_jpeg(picture.value(), *quality);
  if (!encoded) return Out::failure(encoded.error());
  // A failed write does not return here: the thumbnail is still made, and the failure is looked at
  // when the answer is built.
  auto written = write(path->get<std::string>(), encoded.value());
  // The thumbnail covers the thumbnail's size, centred, as the gallery shows it.
  const double cover = std::max(double(*thumbnail_width) / *width, double(*thumbnail_height) / *height);
  // The part of the photo the thumbnail shows, in the photo's pixels. For 1200 by 1600 and a 240
  // by 240 thumbnail, `cover` is max(0.2, 0.15) = 0.2, so 1200 by 1200 is seen, starting 200 rows
  // down.
  const double seen_width = *thumbnail_width / cover;
  const double seen_height = *thumbnail_height / cover;
  // Made from the decoded pixels and not from the encoded JPEG, so the photo's compression does
  // not add to the thumbnail's own.
  Picture thumbnail = resample(picture.value(), {(*width - seen_width) / 2, (*height - seen_height) / 2, seen_width, seen_height},
                               *thumbnail_width, *thumbnail_height);
  auto thumbnail_jpeg = encode_jpeg(thumbnail, *thumbnail_quality);
  if (!thumbnail_jpeg) return Out::failure(thumbnail_jpeg.error());
  json answer{{"path", path->get<std::string>()}, {"thumbnail", plugins::base64_encode(thumbnail_jpeg.value())}};
  if (!written) {
    // Not lost: the page keeps the photo in memory, and says why it is not on disk.
    answer["path"] = nullptr;
    // Base64 because JSON strings carry text, not raw bytes. It makes the photo a third larger, a
    // cost paid only when the write failed.
    answer["jpeg"] = plugins::base64_encode(encoded.value());
    answer["writeError"] = written.error();
  }
  return answer;
}

}  // namespace plix::photo
