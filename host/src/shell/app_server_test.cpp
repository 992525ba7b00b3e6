#include "shell/app_server.hpp"

#include <gtest/gtest.h>

#include <string>

#include "shell/bridge.hpp"

namespace plix::shell {
namespace {

constexpr const char* kOrigin = "plix://localhost";
constexpr const char* kPage = "plix://localhost/index.html";

class AppServerTest : public ::testing::Test {
 protected:
  EmbeddedFiles files_{built_in_file_table()};
  std::shared_ptr<TransferTable> transfers_ = std::make_shared<TransferTable>();
  AppServer server_{kOrigin, files_, transfers_};

  std::string promise_write() {
    return transfers_->issue({"plugin:fs|write_file", "/docs/a.bin", [](std::string, Reply) {}});
  }
  std::string promise_read(std::string bytes) {
    return transfers_->issue({"plugin:photo|small", "", {}, std::move(bytes)});
  }
};

TEST_F(AppServerTest, FilesOfTheOwnOriginOnlyWithThePolicyOnPages) {
  auto page = server_.file({"plix://localhost/", "/", "GET"});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, *files_.read("/index.html"));
  EXPECT_EQ(page->content_type, "text/html");
  ASSERT_EQ(page->headers.size(), 1u);
  EXPECT_EQ(page->headers[0].first, "Content-Security-Policy");
  EXPECT_FALSE(server_.file({"https://example.com/", "/", "GET"}));
}

TEST_F(AppServerTest, ATransferIsTakenOnlyByTheOwnPageUnderALiveTokenOfItsKind) {
  // Each request comes under a fresh token and must reach nothing.
  for (const char* why : {"another view", "another page", "another sender", "a GET for a write",
                          "a PUT", "another origin"}) {
    std::string path = "/__transfer/" + promise_write();
    std::string uri = std::string(kOrigin) + path;
    const std::size_t promised = transfers_->pending();
    PageRequest request{uri, path, "POST", std::nullopt, kPage, true};
    std::string_view what = why;
    if (what == "another view") request.from_main_view = false;
    if (what == "another page") request.page = "https://example.com/";
    if (what == "another sender") request.sender = "https://example.com";
    if (what == "a GET for a write") request.method = "GET";
    if (what == "a PUT") request.method = "PUT";
    std::string foreign = "https://example.com" + path;
    if (what == "another origin") request.uri = foreign;
    auto answer = server_.transfer(request);
    ASSERT_TRUE(std::holds_alternative<PageResponse>(answer)) << why;
    EXPECT_EQ(std::get<PageResponse>(answer).status, 404) << why;
    if (what == "a GET for a write") {
      EXPECT_EQ(transfers_->pending(), promised - 1) << "a token of the wrong kind is spent";
    }
  }
  std::string path = "/__transfer/" + promise_write();
  std::string uri = std::string(kOrigin) + path;
  auto answer = server_.transfer({uri, path, "POST", kOrigin, kPage, true});
  ASSERT_TRUE(std::holds_alternative<BodyIntake>(answer));
  EXPECT_EQ(std::get<BodyIntake>(answer).transfer.path, "/docs/a.bin");
  // Once only.
  EXPECT_EQ(std::get<PageResponse>(server_.transfer({uri, path, "POST", kOrigin, kPage, true})).status,
            404);
}

TEST_F(AppServerTest, ATransferThatGivesBytesAnswersThemToAGet) {
  std::string path = "/__transfer/" + promise_read("\x89PNG");
  std::string uri = std::string(kOrigin) + path;
  auto answer = server_.transfer({uri, path, "GET", std::nullopt, kPage, true});
  ASSERT_TRUE(std::holds_alternative<PageResponse>(answer));
  const auto& response = std::get<PageResponse>(answer);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "\x89PNG");
  EXPECT_EQ(response.content_type, "application/octet-stream");
}

TEST_F(AppServerTest, AnswersOfATransfer) {
  EXPECT_EQ(AppServer::transfer_answer(true, "null").status, 200);
  EXPECT_EQ(AppServer::transfer_answer(true, "null").content_type, "application/json");
  auto failed = AppServer::transfer_answer(false, "forbidden path: /x");
  EXPECT_EQ(failed.status, 422);
  EXPECT_EQ(failed.body, "forbidden path: /x");
  Transfer write{"plugin:fs|write_file", "/x", {}};
  auto large = AppServer::body_too_large(write);
  EXPECT_EQ(large.status, 413);
  EXPECT_EQ(large.body, "plugin:fs|write_file: the bytes are more than the bridge's limit of " +
                            std::to_string(kMaxMessageBytes) + " bytes");
}

}  // namespace
}  // namespace plix::shell
