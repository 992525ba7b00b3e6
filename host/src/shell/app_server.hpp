#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/embedded_files.hpp"
#include "shell/transfer_table.hpp"

namespace plix::shell {

// Where the page sends or reads the bytes of a promised transfer: <origin>/__transfer/<token>.
inline constexpr std::string_view kTransferPath = "/__transfer/";

// A request to the application's own origin, as any web view delivers it.
struct PageRequest {
  std::string_view uri;
  std::string_view path;    // percent-encoded, as in the address
  std::string_view method;  // "GET", "POST", ...
  // The request's "Origin" header, when it names one.
  std::optional<std::string_view> sender = std::nullopt;
  // The address of the page in the window `main` and whether the request comes from that
  // window's own web view.
  std::string_view page = {};
  bool from_main_view = false;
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

// A transfer whose bytes arrive as the request's body: the backend reads the body (up to the
// bridge's limit) and hands it to `receive`, whose answer becomes the response.
struct BodyIntake {
  Transfer transfer;
};

// The application's own origin: the embedded files and the transfers' address. Each request
// is answered exactly once; the window backends only carry requests and responses.
class AppServer {
 public:
  AppServer(std::string app_origin, const EmbeddedFiles& files,
            std::shared_ptr<TransferTable> transfers)
      : origin_(std::move(app_origin)), files_(files), transfers_(std::move(transfers)) {}

  const std::string& origin() const { return origin_; }
  // Whether the request goes to the transfers' address (never the files' fallback page).
  static bool is_transfer(std::string_view path) { return path.starts_with(kTransferPath); }

  // The file a request of the application's own origin names (every path that names no file
  // gets the start page); no value for another origin or a missing start page.
  std::optional<PageResponse> file(const PageRequest& request) const;

  // The answer to a request for a transfer: a response at once (the bytes read, or 404 for
  // anything that is not the application's own page under a live token of the right kind),
  // or the transfer whose body the backend reads next. The token is spent either way.
  std::variant<PageResponse, BodyIntake> transfer(const PageRequest& request) const;

  // The response to a transfer's body that exceeds the bridge's limit.
  static PageResponse body_too_large(const Transfer& transfer);
  // The response once a transfer has taken its body: 200 with the JSON of the result, or 422
  // with the error text.
  static PageResponse transfer_answer(bool ok, std::string text);
  static PageResponse not_found();

 private:
  std::string origin_;
  const EmbeddedFiles& files_;
  std::shared_ptr<TransferTable> transfers_;
};

}  // namespace plix::shell
