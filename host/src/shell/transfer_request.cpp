#include "shell/transfer_request.hpp"

#include <algorithm>
#include <utility>

#include "shell/bridge.hpp"

namespace plix::shell {
namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";

// Compares without stopping at the first difference: the time taken tells nothing of how much
// of a guess was right.
bool same_secret(std::string_view given, std::string_view secret) {
  if (given.size() != secret.size() || secret.empty()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < secret.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
  }
  return difference == 0;
}

TransferResponse text_response(int status, std::string reason, std::string text) {
  return {status, std::move(reason), std::move(text), kPlainText};
}

}  // namespace

std::string_view picture_type(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (bytes.starts_with("\xff\xd8\xff")) return "image/jpeg";
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  return {};
}

BodyRead read_body(BodyStream& stream, std::size_t limit) {
  // The bytes go straight from the reads into the buffer the transfer keeps, which is never
  // filled with zeros first: a card's 2.8 MB of pixels are copied once on the window's thread.
  // Space is reserved ahead (reserving touches no memory) and grows only when the body fills it.
  constexpr std::size_t kFirstReserve = 4u << 20;
  constexpr std::size_t kPiece = 256u << 10;
  thread_local std::unique_ptr<char[]> piece(new char[kPiece]);
  BodyRead out;
  out.bytes.reserve(std::min(kFirstReserve, limit + 1));
  for (;;) {
    std::ptrdiff_t got = stream.read(piece.get(), kPiece);
    if (got < 0 || static_cast<std::size_t>(got) > kPiece) {
      out.bytes.clear();
      out.fault = BodyRead::Fault::unreadable;
      return out;
    }
    if (got == 0) return out;
    if (out.bytes.size() + static_cast<std::size_t>(got) > limit) {
      out.bytes.clear();
      out.fault = BodyRead::Fault::too_large;
      return out;
    }
    if (out.bytes.size() + static_cast<std::size_t>(got) > out.bytes.capacity()) {
      out.bytes.reserve(std::min(2 * out.bytes.capacity(), limit));
    }
    out.bytes.append(piece.get(), static_cast<std::size_t>(got));
  }
}

void answer_transfer(TransferTable& table, std::string_view app_origin,
                     std::string_view bridge_token, const TransferRequest& request,
                     const std::function<std::unique_ptr<BodyStream>()>& open_body,
                     std::function<void(TransferResponse)> respond) {
  const bool reads = request.method == "GET";
  std::optional<Transfer> transfer;
  // A request that names its sender must name the application's own origin.
  if (request.from_app_page && (!request.sender || *request.sender == app_origin) &&
      (reads || request.method == "POST")) {
    transfer = table.take(request.token);
  }
  // Spent either way (unless lasting): a token is good for one request, of the one kind it was
  // promised for.
  if (!transfer || (transfer->bytes.has_value() || transfer->lasting()) != reads) {
    return respond(text_response(404, "Not Found", "not found"));
  }
  if (reads && transfer->lasting()) {
    return transfer->read_anew([respond = std::move(respond)](Result<std::string> bytes) {
      if (!bytes) return respond(text_response(404, "Not Found", bytes.error()));
      std::string type(picture_type(bytes.value()));
      respond({200, "OK", std::move(bytes).value(), type.empty() ? "application/octet-stream" : std::move(type)});
    });
  }
  if (reads) return respond({200, "OK", std::move(*transfer->bytes), "application/octet-stream"});
  if (!request.bridge_token || !same_secret(*request.bridge_token, bridge_token)) {
    return respond(text_response(
        403, "Forbidden",
        transfer->operation + ": refused: the bytes must come through the page's bridge, as a typed array"));
  }
  BodyRead body;
  if (auto stream = open_body()) body = read_body(*stream, kMaxMessageBytes);
  if (body.fault == BodyRead::Fault::too_large) {
    return respond(text_response(413, "Content Too Large",
                                 transfer->operation + ": the bytes are more than the bridge's limit of " +
                                     std::to_string(kMaxMessageBytes) + " bytes"));
  }
  if (body.fault == BodyRead::Fault::unreadable) {
    return respond(text_response(400, "Bad Request",
                                 transfer->operation + ": the request's bytes could not be read"));
  }
  transfer->receive(std::move(body.bytes), Reply([respond = std::move(respond)](bool ok, std::string text) {
                      if (ok) {
                        respond({200, "OK", std::move(text), "application/json"});
                      } else {
                        respond(text_response(422, "Unprocessable Content", std::move(text)));
                      }
                    }));
}

}  // namespace plix::shell
