/*
 * Runs the import end to end on a synthetic two-tone photo: open, read the preview, crop, then
 * look at sizes and pixels of what comes out. The writer is a lambda in each test, which records
 * the bytes, refuses them or notes that it was called, so no file is touched. The store's size is
 * checked along the way, because a photo must stay held until its crop and be gone afterwards,
 * even when the crop fails. The last test drives `HeldPhotos` alone, with times passed in by hand.
 */
#include "photo/photo_import.hpp"

#include <gtest/gtest.h>

#include "photo/photo_pixels.hpp"
#include "plugins/base64.hpp"

namespace plix::photo {
namespace {

using nlohmann::json;

// A 1000 by 750 photo: the left half dark, the right half light.
std::string camera_photo() {
  Picture p{1000, 750, std::vector<std::uint8_t>(1000 * 750 * 3)};
  // `i / 3` is the pixel and its remainder by 1000 the column, so columns 0 to 499 get 40 and the
  // rest 220. The three channels are equal, which makes the photo grey.
  for (std::size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = (i / 3) % 1000 < 500 ? 40 : 220;
  return encode_jpeg(p, 90).value();
}

PhotoHeader header_of_base64(const json& text) {
  auto bytes = plugins::base64_decode(text.get<std::string>());
  EXPECT_TRUE(bytes);
  auto header = read_header(*bytes);
  EXPECT_TRUE(header) << header.error();
  return header.value();
}

// Valid arguments that the tests use whole or spoil one at a time. The box, the output and the
// thumbnail are all 3 to 4, so nothing is stretched or cut off; the box is scaled by 0.4, from 300
// by 400 to 120 by 160.
json crop_args(const std::string& handle) {
  return {{"handle", handle},
          {"box", {{"x", 400}, {"y", 50}, {"width", 300}, {"height", 400}}},
          {"width", 120},
          {"height", 160},
          {"quality", 100},
          {"thumbnail", {{"width", 24}, {"height", 32}, {"quality", 85}}},
          {"path", "/photos/7B-01.jpg"}};
}

TEST(PhotoImport, OpenAnswersTheSmallPictureAndCropWritesTheBox) {
  HeldPhotos held;
  auto opened = open_photo(held, camera_photo(), 400);
  ASSERT_TRUE(opened) << opened.error();
  const json& o = opened.value();
  EXPECT_EQ(o["width"], 1000);
  EXPECT_EQ(o["height"], 750);
  EXPECT_EQ(o["smallWidth"], 400);
  EXPECT_EQ(o["smallHeight"], 300);
  // The answer is only sizes and the handle: the small picture is read apart, once, and the
  // photo stays held for its crop.
  EXPECT_FALSE(o.contains("small"));
  auto small_answer = small_picture(held, {{"handle", o["handle"]}});
  ASSERT_TRUE(small_answer) << small_answer.error();
  PhotoHeader small = read_header(small_answer.value()).value();
  EXPECT_EQ(small.width, 400);
  EXPECT_EQ(small.height, 300);
  // The first read used the preview up, though the handle itself is still good for the crop.
  EXPECT_EQ(small_picture(held, {{"handle", o["handle"]}}).error(),
            "the photo's small picture is no longer held (unknown or expired handle, or already read)");
  EXPECT_EQ(small_picture(held, {{"handle", 7}}).error(), "invalid argument `handle`: expected a string");
  EXPECT_EQ(held.size(), 1u);

  std::string written_path, written;
  // `bytes` only views a buffer local to `crop_photo`, so it is copied into a string that outlives
  // the call.
  auto cropped = crop_photo(held, crop_args(o["handle"]), [&](const std::string& path, std::string_view bytes) {
    written_path = path;
    written = bytes;
    // A null JSON value still counts as success; only `failure` makes `crop_photo` answer with the
    // photo itself.
    return Result<json>(json());
  });
  ASSERT_TRUE(cropped) << cropped.error();
  EXPECT_EQ(cropped.value()["path"], "/photos/7B-01.jpg");
  EXPECT_EQ(written_path, "/photos/7B-01.jpg");
  auto header = read_header(written);
  ASSERT_TRUE(header);
  EXPECT_EQ(header.value().width, 120);
  EXPECT_EQ(header.value().height, 160);
  // The box runs from x 400 to 700: its left third dark, the rest light.
  auto shown = decode_box(written, {0, 0, 120, 160}, 120, 160).value();
  // The tone changes at photo column 500, which is output column (500 - 400) * 0.4 = 40. Row 80 is
  // read at column 20, well inside the dark part, and at column 100, well inside the light one;
  // the limits leave 20 levels for JPEG loss.
  EXPECT_LT(shown.rgb[(80 * 120 + 20) * 3], 60);
  EXPECT_GT(shown.rgb[(80 * 120 + 100) * 3], 200);
  PhotoHeader thumbnail = header_of_base64(cropped.value()["thumbnail"]);
  EXPECT_EQ(thumbnail.width, 24);
  EXPECT_EQ(thumbnail.height, 32);
  // Given up once cropped.
  EXPECT_EQ(held.size(), 0u);
}

TEST(PhotoImport, APhotoThatCannotBeWrittenComesBackInTheAnswer) {
  HeldPhotos held;
  auto opened = open_photo(held, camera_photo(), 400);
  ASSERT_TRUE(opened);
  // The writer refuses every path, yet the crop as a whole must succeed.
  auto cropped = crop_photo(held, crop_args(opened.value()["handle"]), [](const std::string& path, std::string_view) {
    return Result<json>::failure("forbidden path: " + path);
  });
  ASSERT_TRUE(cropped) << cropped.error();
  EXPECT_TRUE(cropped.value()["path"].is_null());
  EXPECT_EQ(cropped.value()["writeError"], "forbidden path: /photos/7B-01.jpg");
  // A width of 120 shows that the finished crop comes back and not the 1000 pixel original.
  EXPECT_EQ(header_of_base64(cropped.value()["jpeg"]).width, 120);
}

// Each case spoils one argument of an otherwise valid crop, so the error can only come from that
// argument's check.
TEST(PhotoImport, ABadCropNamesItsArgumentAndGivesThePhotoUp) {
  // The empty handle is a placeholder: the loop below puts in that of a freshly opened photo.
  auto without = [](const char* key) {
    json args = crop_args("");
    args.erase(key);
    return args;
  };
  auto with = [](const char* key, json value) {
    json args = crop_args("");
    args[key] = std::move(value);
    return args;
  };
  // `error` is only the start of the expected message, so a case need not repeat the whole text.
  struct Case {
    json args;
    std::string error;
  };
  // The first box has the right types but ends at 900 + 300 = 1200, beyond the 1000 columns, so it
  // fails only at the decoding. The thumbnail's 240 is refused because the photo is 120 wide.
  const Case cases[] = {
      {with("box", {{"x", 900}, {"y", 0}, {"width", 300}, {"height", 400}}), "the box is not inside the 1000x750 photo"},
      {with("box", {{"x", "0"}, {"y", 0}, {"width", 300}, {"height", 400}}), "invalid argument `box`"},
      {without("box"), "invalid argument `box`"},
      {with("width", 0), "invalid argument `width` and `height`"},
      {with("height", 1.5), "invalid argument `width` and `height`"},
      {with("quality", 101), "invalid argument `quality`"},
      {with("thumbnail", {{"width", 240}, {"height", 32}, {"quality", 85}}), "invalid argument `thumbnail`"},
      {without("path"), "invalid argument `path`"},
  };
  // A new store for each case, so a size of 0 at the end speaks for that case's photo alone.
  for (const Case& c : cases) {
    HeldPhotos held;
    json args = c.args;
    args["handle"] = open_photo(held, camera_photo(), 400).value()["handle"];
    bool wrote = false;
    auto cropped = crop_photo(held, args, [&](const std::string&, std::string_view) {
      wrote = true;
      return Result<json>(json());
    });
    ASSERT_FALSE(cropped) << c.error;
    // `rfind` with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(cropped.error().rfind(c.error, 0), 0u) << cropped.error();
    // The arguments and the decoding come before the write, so none of these cases may reach the
    // writer.
    EXPECT_FALSE(wrote);
    EXPECT_EQ(held.size(), 0u) << c.error;
  }
  HeldPhotos held;
  auto unknown = crop_photo(held, crop_args("0123"), [](const std::string&, std::string_view) { return Result<json>(json()); });
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "the photo is no longer held (unknown or expired handle)");
}

TEST(PhotoImport, OpenRefusesWhatIsNoPhotoAndHoldsNothing) {
  HeldPhotos held;
  // The eight bytes that open a PNG file: reading the header fails, before anything is put in the
  // store.
  auto opened = open_photo(held, "\x89PNG\r\n\x1a\n", 400);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "the photo is not a JPEG");
  EXPECT_EQ(held.size(), 0u);
}

TEST(HeldPhotos, HoldsAtMostItsCapacityForItsLifetime) {
  using namespace std::chrono_literals;
  // Room for two photos, each for ten seconds. The times are passed in, so expiry is tested
  // without waiting.
  HeldPhotos held(10s, 2);
  auto now = HeldPhotos::Clock::now();
  auto a = held.hold("a", {}, now);
  auto b = held.hold("b", {}, now);
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_FALSE(held.hold("c", {}, now));
  EXPECT_EQ(held.take(*a, now), "a");
  EXPECT_FALSE(held.take(*a, now));
  // Taking `a` freed a place, so the photo refused above now fits.
  EXPECT_TRUE(held.hold("c", {}, now));
  // Expired: neither taken nor counted.
  EXPECT_FALSE(held.take(*b, now + 11s));
  // `b` and the second `c` were both stored at `now`, so eleven seconds later both are past their
  // ten.
  EXPECT_EQ(held.size(now + 11s), 0u);
}

}  // namespace
}  // namespace plix::photo
