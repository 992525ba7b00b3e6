/*
 * Checks both directions against fixed pairs, random bytes and malformed texts.
 */
#include "plugins/base64.hpp"

#include <gtest/gtest.h>

#include <random>

namespace plix::plugins {
namespace {

// The last pair reaches the end of the alphabet: 00 FF FE splits into 0, 15, 63 and 62. Its
// explicit length keeps the leading zero byte.
TEST(Base64Test, KnownVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(plain), encoded);
    EXPECT_EQ(base64_decode(encoded), plain) << encoded;
  }
}

TEST(Base64Test, RoundTripsEveryByteAtEveryLength) {
  std::mt19937 random(7);
  for (size_t length = 0; length < 70; ++length) {
    std::string bytes(length, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << length;
  }
}

// "Zg==Zg==" is refused since its first group holds "=", though the total length fits.
TEST(Base64Test, RefusesWhatIsNotBase64) {
  for (const char* text :
       {"Zg", "Zg=", "Z===", "====", "Zm9v!A==", "Zm=v", "Zg==Zg==", "Zm9v\n", "Zm 9"}) {
    EXPECT_FALSE(base64_decode(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace plix::plugins
