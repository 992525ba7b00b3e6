/*
 * Checks the server against the built-in file table: a page of its own origin carries the policy
 * header, while a plain-text transfer answer carries none.
 */
#include "shell/app_server.hpp"

#include <gtest/gtest.h>

#include <string>

#include "shell/bridge.hpp"

namespace plix::shell {
namespace {

constexpr const char* kOrigin = "plix://localhost";

class AppServerTest : public ::testing::Test {
 protected:
  // Declared before server_, which keeps a reference to it and so must be built after it and
  // destroyed before it.
  EmbeddedFiles files_{built_in_file_table()};
  AppServer server_{kOrigin, files_};
};

TEST_F(AppServerTest, FilesOfTheOwnOriginOnlyWithThePolicyOnPages) {
  auto page = server_.file({"plix://localhost/", "/", "GET"});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, *files_.read("/index.html"));
  EXPECT_EQ(page->content_type, "text/html");
  ASSERT_EQ(page->headers.size(), 1u);
  EXPECT_EQ(page->headers[0].first, "Content-Security-Policy");
  // The path is the same as above, so only the origin can cause the refusal.
  EXPECT_FALSE(server_.file({"https://example.com/", "/", "GET"}));
}

TEST_F(AppServerTest, TheTransfersAnswersInTheSameTerms) {
  auto answer = AppServer::from({422, "Unprocessable Content", "forbidden path: /x",
                                 "text/plain; charset=utf-8"});
  EXPECT_EQ(answer.status, 422);
  EXPECT_EQ(answer.body, "forbidden path: /x");
  EXPECT_TRUE(answer.headers.empty());
  EXPECT_EQ(AppServer::not_found().status, 404);
  EXPECT_TRUE(AppServer::is_transfer("/__transfer/abc"));
  // The transfer prefix counts only at the start of the path.
  EXPECT_FALSE(AppServer::is_transfer("/assets/__transfer/abc"));
}

}  // namespace
}  // namespace plix::shell
