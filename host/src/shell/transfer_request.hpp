#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/transfer_table.hpp"

namespace plix::shell {

// Where the page sends the bytes of a promised transfer: <origin>/__transfer/<token>.
inline constexpr std::string_view kTransferPath = "/__transfer/";
// The header that carries the run's bridge token on a transfer's POST. Only the bridge script
// knows the token, and it sends only a typed array's bytes: a body the page's own script made
// (a Blob, a File, a form), which the web view may hand over in a form the host cannot read,
// never reaches the body reader.
inline constexpr std::string_view kBridgeTokenHeader = "Plix-Bridge-Token";

// What the window backend knows of one request to the transfer address.
struct TransferRequest {
  std::string_view method;
  std::string_view token;  // the path after kTransferPath
  // Sent by the application's own page in the application's own web view.
  bool from_app_page = false;
  std::optional<std::string_view> sender;        // the Origin header
  std::optional<std::string_view> bridge_token;  // the kBridgeTokenHeader header
};

// A request's body, read in pieces.
class BodyStream {
 public:
  virtual ~BodyStream() = default;
  // Reads up to `room` bytes into `into`: the count read, 0 at the end of the body, or a
  // negative count when the body cannot be read.
  virtual std::ptrdiff_t read(char* into, std::size_t room) = 0;
};

struct TransferResponse {
  int status = 200;
  std::string reason;
  std::string body;
  std::string content_type;
};

// The whole body, read once, or why not.
struct BodyRead {
  enum class Fault { none, too_large, unreadable };
  std::string bytes;
  Fault fault = Fault::none;
};
BodyRead read_body(BodyStream& stream, std::size_t limit);

// The picture type of bytes by their own signature: PNG, JPEG or WebP; empty for anything else.
std::string_view picture_type(std::string_view bytes);

// Answers one request to the transfer address, exactly once, through `respond` (from any
// thread): 404 for anything but the application's own page using a live token of the kind it
// was promised for (a token is spent by its first request either way); 403 for a POST without
// the bridge's token; 400 for a body that cannot be read and 413 for one over the bridge's
// limit; otherwise the transfer's own answer, 200 with its JSON or 422 with its error text, or
// for a GET 200 with the bytes. A lasting address is not spent: each GET reads its bytes anew,
// answered 200 with them (typed as the picture they are, when they are one) or 404 with the
// read's error text. `open_body` (no stream: no body) is called only for a POST that
// passed every check.
void answer_transfer(TransferTable& table, std::string_view app_origin,
                     std::string_view bridge_token, const TransferRequest& request,
                     const std::function<std::unique_ptr<BodyStream>()>& open_body,
                     std::function<void(TransferResponse)> respond);

}  // namespace plix::shell
