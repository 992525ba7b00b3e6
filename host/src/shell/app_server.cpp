/*
 * Answers page requests from the embedded files and puts transfer answers into the same response
 * type. All responses pass through respond, so the page policy is decided in one place.
 */
#include "shell/app_server.hpp"

#include "shell/bridge.hpp"
#include "shell/page_policy.hpp"

namespace plix::shell {
namespace {

PageResponse respond(int status, std::string reason, std::string body, std::string type) {
  PageResponse response{status, std::move(reason), std::move(body), std::move(type)};
  // Looked up from the response because `type` has been moved from; a null policy means no header.
  if (const char* policy = page_security_policy(response.content_type)) {
    response.headers.emplace_back("Content-Security-Policy", policy);
  }
  return response;
}

}  // namespace

std::optional<PageResponse> AppServer::file(const PageRequest& request) const {
  // Compared before any lookup, so a foreign origin gets no value even for a path that exists.
  if (origin_of(request.uri) != origin_) return std::nullopt;
  auto served = files_.serve(request.path);
  if (!served) return std::nullopt;
  return respond(200, "OK", std::move(served->bytes), std::move(served->content_type));
}

PageResponse AppServer::not_found() {
  return respond(404, "Not Found", "not found", "text/plain; charset=utf-8");
}

PageResponse AppServer::from(TransferResponse response) {
  return respond(response.status, std::move(response.reason), std::move(response.body),
                 std::move(response.content_type));
}

}  // namespace plix::shell
