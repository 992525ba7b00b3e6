#include "shell/transfer_table.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <vector>

namespace plix::shell {
namespace {

using namespace std::chrono_literals;
using Clock = TransferTable::Clock;

// A transfer that records the bytes it was handed.
Transfer writing(std::string operation, std::string path, std::string* got) {
  return Transfer{std::move(operation), std::move(path), [got](std::string bytes, Reply done) {
                    *got = std::move(bytes);
                    done.resolve(nullptr);
                  }};
}

TEST(TransferTable, ATokenIsSpentByItsFirstUse) {
  TransferTable table;
  const auto now = Clock::now();
  std::string got;
  std::string token = table.issue(writing("plugin:fs|write_file", "/docs/a.png", &got), now);
  auto first = table.take(token, now);
  ASSERT_TRUE(first);
  bool answered = false;
  first->receive("bytes", Reply([&](bool ok, std::string) { answered = ok; }));
  EXPECT_EQ(got, "bytes");
  EXPECT_TRUE(answered);
  EXPECT_FALSE(table.take(token, now)) << "a used token was accepted again";
  EXPECT_EQ(table.pending(now), 0u);
}

TEST(TransferTable, ATokenExpiresWhenNoTokenWasUsedForItsLifetime) {
  // Issued at 0 with a lifetime of 5 s; `used` is when another token of the table was used.
  struct Case {
    const char* name;
    std::optional<Clock::duration> used;
    Clock::duration taken;
    bool found;
  } cases[] = {
      {"unused, within its lifetime", std::nullopt, 4s, true},
      {"unused, at its end", std::nullopt, 5s, false},
      // A queue of transfers the page works through: each use keeps the rest alive.
      {"another used at 4 s, taken at 8 s", 4s, 8s, true},
      {"another used at 4 s, taken at 9 s", 4s, 9s, false},
  };
  for (const Case& c : cases) {
    TransferTable table(5s);
    const auto now = Clock::now();
    std::string got;
    std::string token = table.issue(writing("plugin:fs|write_file", "/docs/a.png", &got), now);
    if (c.used) {
      std::string other = table.issue(writing("plugin:fs|write_file", "/docs/b.png", &got), now);
      EXPECT_TRUE(table.take(other, now + *c.used)) << c.name;
    }
    EXPECT_EQ(table.take(token, now + c.taken).has_value(), c.found) << c.name;
    EXPECT_EQ(table.pending(now + c.taken), 0u) << c.name;
    EXPECT_TRUE(got.empty()) << c.name;
  }
}

TEST(TransferTable, UnknownAndMalformedTokensFindNothing) {
  TransferTable table;
  std::string got;
  std::string token = table.issue(writing("plugin:fs|write_file", "/docs/a.png", &got));
  const std::vector<std::string> others{"", "00000000000000000000000000000000", token.substr(0, 31),
                                        token + "0", "../" + token};
  for (const std::string& other : others) {
    EXPECT_FALSE(table.take(other)) << other;
  }
  std::string upper = token;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper != token) {
    EXPECT_FALSE(table.take(upper));
  }
  EXPECT_EQ(table.pending(), 1u) << "a wrong token spent the right one";
  EXPECT_TRUE(table.take(token));
}

TEST(TransferTable, EachTokenIsBoundToItsOwnOperationAndPathAndIsUnguessable) {
  TransferTable table;
  std::string got_a, got_b;
  std::string a = table.issue(writing("plugin:fs|write_file", "/docs/a.png", &got_a));
  std::string b = table.issue(writing("plugin:fs|write_file", "/docs/b.png", &got_b));
  auto second = table.take(b);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->operation, "plugin:fs|write_file");
  EXPECT_EQ(second->path, "/docs/b.png");
  second->receive("B", Reply([](bool, std::string) {}));
  EXPECT_EQ(got_b, "B");
  EXPECT_TRUE(got_a.empty()) << "one token reached another's transfer";
  auto first = table.take(a);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, "/docs/a.png");

  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string token = table.issue(writing("plugin:fs|write_file", "/docs/x.png", &got_a));
    ASSERT_EQ(token.size(), 32u);
    ASSERT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 1000u) << "a token was issued twice";
}

}  // namespace
}  // namespace plix::shell
