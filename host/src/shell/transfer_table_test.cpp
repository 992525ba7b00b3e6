#include "shell/transfer_table.hpp"

#include <gtest/gtest.h>

#include <cctype>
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

TEST(TransferTable, ATokenExpiresUnused) {
  TransferTable table(5s);
  const auto now = Clock::now();
  std::string got;
  std::string late = table.issue(writing("plugin:fs|write_file", "/docs/a.png", &got), now);
  std::string soon = table.issue(writing("plugin:fs|write_file", "/docs/b.png", &got), now);
  EXPECT_TRUE(table.take(soon, now + 4s));
  EXPECT_FALSE(table.take(late, now + 5s)) << "an expired token was accepted";
  EXPECT_EQ(table.pending(now + 5s), 0u) << "an expired transfer was kept";
  EXPECT_TRUE(got.empty());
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
