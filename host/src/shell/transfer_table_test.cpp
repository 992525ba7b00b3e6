/*
 * Tests the token table on its own and then through answer_transfer, which serves a lasting
 * address over GET. Expiry is tested by passing made-up times to issue, take and pending, so no
 * test has to sleep. The helpers writing and lasting build transfers whose callbacks work on the
 * test's own variables through plain pointers; those variables must outlive any use of the
 * callbacks.
 */
#include "shell/transfer_table.hpp"

#include "shell/transfer_request.hpp"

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
  // The members left out keep their defaults: no bytes and no read_anew, which makes this a
  // one-time transfer that receives.
  return Transfer{std::move(operation), std::move(path), [got](std::string bytes, Reply done) {
                    *got = std::move(bytes);
                    // Answers with JSON null. Without it the Reply would reject the call when its
                    // last holder goes.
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
  // The sink runs inside resolve on this same thread, so the flag is already set when receive
  // returns.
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
  // Each case needs its own table, since a last use recorded in one would shift the expiry in the
  // next.
  for (const Case& c : cases) {
    TransferTable table(5s);
    const auto now = Clock::now();
    std::string got;
    std::string token = table.issue(writing("plugin:fs|write_file", "/docs/a.png", &got), now);
    if (c.used) {
      std::string other = table.issue(writing("plugin:fs|write_file", "/docs/b.png", &got), now);
      // The use at 4 s moves the end of the remaining token from 5 s to 4 + 5 = 9 s: it is found
      // at 8 s and gone at 9 s exactly, because the end itself counts as expired.
      EXPECT_TRUE(table.take(other, now + *c.used)) << c.name;
    }
    EXPECT_EQ(table.take(token, now + c.taken).has_value(), c.found) << c.name;
    // Nothing is left either way: the token was taken just above or dropped as expired.
    EXPECT_EQ(table.pending(now + c.taken), 0u) << c.name;
    EXPECT_TRUE(got.empty()) << c.name;
  }
}

TEST(TransferTable, UnknownAndMalformedTokensFindNothing) {
  TransferTable table;
  std::string got;
  std::string token = table.issue(writing("plugin:fs|write_file", "/docs/a.png", &got));
  // Near misses of a live token: one digit short, one too many, or with a path in front. The
  // lookup matches whole strings only.
  const std::vector<std::string> others{"", "00000000000000000000000000000000", token.substr(0, 31),
                                        token + "0", "../" + token};
  for (const std::string& other : others) {
    EXPECT_FALSE(table.take(other)) << other;
  }
  std::string upper = token;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A token that happens to hold digits alone has no upper-case form, and taking it here would
  // spend the real one.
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
  // The later token is taken first, which shows that the token and not the order of issue selects
  // the transfer.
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
  // The set merges equal tokens, so a single repeat would leave fewer than 1000.
  EXPECT_EQ(seen.size(), 1000u) << "a token was issued twice";
}

// A lasting address that answers what `*file` holds at each read, or `failure` when set.
Transfer lasting(std::string path, const std::string* file, const std::string* failure, int* reads) {
  Transfer address{.operation = "plugin:fs|read_file", .path = std::move(path)};
  // Reading through the pointers at call time lets a test change the file or set a failure between
  // two GETs.
  address.read_anew = [file, failure, reads](std::function<void(Result<std::string>)> done) {
    // Counted before the failure is looked at, so a failed read counts too.
    ++*reads;
    if (!failure->empty()) return done(Result<std::string>::failure(*failure));
    done(*file);
  };
  return address;
}

TEST(TransferTable, ALastingAddressIsNeitherSpentNorExpiredAndOnlyTheOldestIsGivenUp) {
  TransferTable table(5s);
  const auto now = Clock::now();
  std::string file = "x", failure;
  int reads = 0;
  std::string token = table.issue(lasting("/docs/a.png", &file, &failure, &reads), now);
  // The last of these times is 720 lifetimes after the issue.
  for (auto at : {0s, 1s, 60s, 3600s}) {
    EXPECT_TRUE(table.take(token, now + at)) << "gone after " << at.count() << " s";
  }
  std::string got;
  std::string once = table.issue(writing("plugin:fs|write_file", "/docs/b.png", &got), now);
  // The lasting address was last taken at 3600 s. Had that counted as a use, this token would
  // still be alive at 10 s; it ends at 5 s instead.
  EXPECT_FALSE(table.take(once, now + 10s)) << "a one-time token lasted as a lasting one";

  // Past the most it holds, the oldest lasting address goes first, and only it.
  for (std::size_t i = 1; i < TransferTable::kMostLasting; ++i) table.issue(lasting("/docs/n.png", &file, &failure, &reads), now);
  // The first address and the 99,999 from the loop fill the table exactly, so this issue pushes
  // the first one out. The token kept here belongs to the newest address.
  std::string second_oldest = table.issue(lasting("/docs/c.png", &file, &failure, &reads), now);
  EXPECT_FALSE(table.take(token, now)) << "more than the most lasting addresses were held";
  EXPECT_TRUE(table.take(second_oldest, now));
  // take only copies the transfer with its callback; answer_transfer is what runs the read.
  EXPECT_EQ(reads, 0) << "taking an address read its file";
}

// The answers of the transfer address to a lasting address: each GET reads the file anew.
TEST(TransferTable, ALastingAddressIsReadAnewAtEachGetAndAnswersItsFailure) {
  auto table = std::make_shared<TransferTable>();
  std::string file = "\x89PNG\r\n\x1a\nfirst", failure;
  int reads = 0;
  const std::string token = table->issue(lasting("/docs/a.png", &file, &failure, &reads));
  // Sends one request and returns its answer. The read calls back at once, so the answer is filled
  // in before the return; a status of 0 would mean that none came. No bridge token is given, as a
  // GET is not asked for one.
  auto ask = [&](std::string_view method, bool from_app_page = true) {
    TransferResponse answer{0, "", "", ""};
    TransferRequest request{method, token, from_app_page, std::nullopt, std::nullopt};
    answer_transfer(*table, "plix://localhost", "bridge", request, [] { return nullptr; },
                    [&](TransferResponse response) { answer = std::move(response); });
    return answer;
  };
  auto first = ask("GET");
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.content_type, "image/png");
  EXPECT_EQ(first.body, file);
  // The new content starts with the JPEG signature, so the type must follow the bytes and not the
  // .png in the path.
  file = "\xff\xd8\xff then a JPEG";
  auto second = ask("GET");
  EXPECT_EQ(second.body, file) << "the second load answered the first read's bytes";
  EXPECT_EQ(second.content_type, "image/jpeg");
  file = "plain text";
  EXPECT_EQ(ask("GET").content_type, "application/octet-stream");
  failure = "failed to open file at path: /docs/a.png with error: No such file or directory";
  auto gone = ask("GET");
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(gone.body, failure);
  // Three reads that succeeded and the one that failed.
  EXPECT_EQ(reads, 4);
  // A lasting address answers only GET, so the POST ends in 404 before the bridge token or a body
  // is looked at.
  EXPECT_EQ(ask("POST").status, 404) << "bytes were taken under a reading address";
  // A request from outside the application's page is turned away before the table is asked.
  EXPECT_EQ(ask("GET", false).status, 404) << "another page read the address";
  EXPECT_EQ(reads, 4);
  failure.clear();
  EXPECT_EQ(ask("GET").status, 200) << "a refused request spent the lasting address";
}

}  // namespace
}  // namespace plix::shell
