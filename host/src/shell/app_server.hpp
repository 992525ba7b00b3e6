#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/embedded_files.hpp"
#include "shell/transfer_request.hpp"

namespace plix::shell {

// A request for the application's own content, as any web view delivers it.
struct PageRequest {
  std::string_view uri;
  std::string_view path;    // percent-encoded, as in the address
  std::string_view method;  // "GET", "POST", ...
};

// The answer to a request, as any web view sends it back.
struct PageResponse {
  int status = 200;
  std::string reason = "OK";
  std::string body;
  std::string content_type;
  // Further headers (the page policy), beside "Content-Type".
  std::vector<std::pair<std::string, std::string>> headers = {};
};

// The application's own origin as the window backends serve it: the embedded files under the
// page policy. The transfers' address beside them is answered by `answer_transfer`
// (transfer_request.hpp); the backends only carry requests and responses.
class AppServer {
 public:
  AppServer(std::string app_origin, const EmbeddedFiles& files)
      : origin_(std::move(app_origin)), files_(files) {}

  const std::string& origin() const { return origin_; }
  // Whether the request goes to the transfers' address (never the files' fallback page).
  static bool is_transfer(std::string_view path) { return path.starts_with(kTransferPath); }

  // The file a request of the application's own origin names (every path that names no file
  // gets the start page); no value for another origin or a missing start page.
  std::optional<PageResponse> file(const PageRequest& request) const;

  static PageResponse not_found();
  // A response of the transfers' address in the same terms.
  static PageResponse from(TransferResponse response);

 private:
  std::string origin_;
  const EmbeddedFiles& files_;
};

}  // namespace plix::shell
