#include "shell/app_server.hpp"

#include "shell/bridge.hpp"
#include "shell/page_policy.hpp"

namespace plix::shell {
namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";

PageResponse respond(int status, std::string reason, std::string body, std::string type) {
  PageResponse response{status, std::move(reason), std::move(body), std::move(type)};
  if (const char* policy = page_security_policy(response.content_type)) {
    response.headers.emplace_back("Content-Security-Policy", policy);
  }
  return response;
}

}  // namespace

std::optional<PageResponse> AppServer::file(const PageRequest& request) const {
  if (origin_of(request.uri) != origin_) return std::nullopt;
  auto served = files_.serve(request.path);
  if (!served) return std::nullopt;
  return respond(200, "OK", std::move(served->bytes), std::move(served->content_type));
}

std::variant<PageResponse, BodyIntake> AppServer::transfer(const PageRequest& request) const {
  const bool reads = request.method == "GET";
  std::optional<Transfer> taken;
  // A request that names its sender must name the application's own origin.
  if (transfers_ && request.from_main_view && origin_of(request.uri) == origin_ &&
      origin_of(request.page) == origin_ && (!request.sender || *request.sender == origin_) &&
      (reads || request.method == "POST")) {
    taken = transfers_->take(request.path.substr(kTransferPath.size()));
    // Spent either way: a token is good for one request, of the one kind it was promised for.
    if (taken && taken->bytes.has_value() != reads) taken.reset();
  }
  if (!taken) return not_found();
  if (reads) return respond(200, "OK", std::move(*taken->bytes), "application/octet-stream");
  return BodyIntake{std::move(*taken)};
}

PageResponse AppServer::body_too_large(const Transfer& transfer) {
  return respond(413, "Content Too Large",
                 transfer.operation + ": the bytes are more than the bridge's limit of " +
                     std::to_string(kMaxMessageBytes) + " bytes",
                 kPlainText);
}

PageResponse AppServer::transfer_answer(bool ok, std::string text) {
  if (ok) return respond(200, "OK", std::move(text), "application/json");
  return respond(422, "Unprocessable Content", std::move(text), kPlainText);
}

PageResponse AppServer::not_found() { return respond(404, "Not Found", "not found", kPlainText); }

}  // namespace plix::shell
