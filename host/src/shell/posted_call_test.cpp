/*
 * Checks both directions of the posted-call format: messages read into a PostedCall or refused,
 * and outcomes written as answer text. The reading tests mostly build a JSON value and send it
 * through read(), while texts that are no JSON object go straight to read_posted_call. Answers are
 * compared as whole strings, so the order of their keys matters too.
 */
#include "shell/posted_call.hpp"

#include <gtest/gtest.h>

#include <string>

namespace plix::shell {
namespace {

using nlohmann::json;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
// The two refusal texts are repeated here because the constants in posted_call.cpp are local to
// that file; a change of wording there needs the same change here.
const std::string kNotTheAppsPage =
    "call refused: only the application's own page in the window main may call the host";
const std::string kMalformed = "call refused: malformed bridge message";

// Serialises the message first, so that the test passes through the real parser and the checks on
// the raw text.
std::optional<std::string> read(const json& message, PostedCall& call) {
  return read_posted_call(message.dump(), kToken, call);
}

TEST(PostedCall, ACallWithTheTokenIsReadWithItsLongTexts) {
  PostedCall call;
  auto refusal = read({{"id", 7}, {"call", R"({"cmd":"plugin:fs|write_file","args":{}})"},
                       {"bulk", {{"data", "QUJD"}}}, {"token", kToken}},
                      call);
  ASSERT_FALSE(refusal) << *refusal;
  EXPECT_EQ(call.id, 7);
  EXPECT_EQ(call.text, R"({"cmd":"plugin:fs|write_file","args":{}})");
  ASSERT_EQ(call.bulk.size(), 1u);
  EXPECT_EQ(call.bulk[0].name, "data");
  EXPECT_EQ(call.bulk[0].text, "QUJD");
}

TEST(PostedCall, RefusalsKeepTheCallsNumberSoThatThePageHearsThem) {
  struct Case {
    json message;
    std::string refusal;
  };
  const Case cases[] = {
      // What a frame that reached the channel could send: no token, or another one.
      {{{"id", 1}, {"call", "{}"}}, kNotTheAppsPage},
      {{{"id", 1}, {"call", "{}"}, {"token", "0000"}}, kNotTheAppsPage},
      {{{"id", 1}, {"call", "{}"}, {"token", 5}}, kNotTheAppsPage},
      {{{"id", 1}, {"token", kToken}}, kMalformed},
      {{{"id", 1}, {"call", 3}, {"token", kToken}}, kMalformed},
      {{{"id", 1}, {"call", "{}"}, {"bulk", "text"}, {"token", kToken}}, kMalformed},
      {{{"id", 1}, {"call", "{}"}, {"bulk", {{"data", 5}}}, {"token", kToken}}, kMalformed},
  };
  for (const auto& c : cases) {
    // A fresh call for each case, so that the id checked below cannot be left over from the case
    // before.
    PostedCall call;
    auto refusal = read(c.message, call);
    ASSERT_TRUE(refusal) << c.message;
    EXPECT_EQ(*refusal, c.refusal) << c.message;
    EXPECT_EQ(call.id, 1) << c.message;
  }
  PostedCall call;
  // An array parses but is no object, and the second text does not parse: both are refused before
  // an id is looked for, which leaves it null.
  EXPECT_EQ(read_posted_call("[1,2]", kToken, call), kNotTheAppsPage);
  EXPECT_EQ(read_posted_call("not json", kToken, call), kNotTheAppsPage);
  EXPECT_TRUE(call.id.is_null());
}

TEST(PostedCall, AnOversizeCallIsRefusedByItsSize) {
  PostedCall call;
  std::string big(kMaxMessageBytes, 'A');
  auto refusal = read({{"id", 2}, {"call", "{}"}, {"bulk", {{"data", big}}}, {"token", kToken}}, call);
  ASSERT_TRUE(refusal);
  // The bulk text alone is at the limit and the two bytes of "{}" take it over. The raw message
  // stays below the larger limit for unread messages, so it is still parsed, its id is kept, and
  // the refusal names the summed size rather than the message's length.
  EXPECT_EQ(*refusal, *size_refusal(kMaxMessageBytes + 2));
  EXPECT_EQ(call.id, 2);
}

TEST(PostedAnswer, ValuesErrorsAndAnswersThatAreNotJson) {
  EXPECT_EQ(posted_answer(3, true, R"({"a":[1,2]})"), R"({"id":3,"ok":{"a":[1,2]}})");
  EXPECT_EQ(posted_answer(3, false, "forbidden path: C:\\x"),
            R"({"id":3,"err":"forbidden path: C:\\x"})");
  EXPECT_EQ(posted_answer(4, true, "{unfinished"),
            R"({"id":4,"err":"the host's answer is not JSON"})");
  // A path that is not UTF-8 in an error reaches the page with U+FFFD in its place.
  EXPECT_EQ(posted_answer(5, false, "bad \xff name"), "{\"id\":5,\"err\":\"bad \xEF\xBF\xBD name\"}");
}

}  // namespace
}  // namespace plix::shell
