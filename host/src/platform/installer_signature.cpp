// The installer's detached signature on POSIX, where no system-wide code signing exists: an
// Ed25519 signature over the downloaded file in the update signer's format (the public key of the
// self-update settings names the key; the signature file holds the key's id, the signature over
// the file or over its BLAKE2b-512 hash, and a trusted comment signed with it).
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/platform.hpp"

namespace plix::platform {
namespace {

// A decoded key is two algorithm letters, this id and 32 key bytes, 42 in all; a decoded signature
// is 2 + 8 + 64 = 74 bytes. check_detached_signature refuses other lengths before it cuts the
// parts out, so its offsets stay in range.
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

// Drops line breaks and spaces first; what is left must be non-empty and a multiple of four
// characters, or the answer is nothing.
std::optional<std::string> base64_decode(std::string_view text) {
  std::string clean;
  for (char c : text)
    if (c != '\n' && c != '\r' && c != ' ') clean.push_back(c);
  if (clean.empty() || clean.size() % 4 != 0) return std::nullopt;
  std::string out(clean.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes, so n is a multiple of three. A 64-byte
  // signature is 88 characters: n is 66, and its "==" brings the size back to 64.
  std::size_t padding = clean.ends_with("==") ? 2 : clean.ends_with("=") ? 1 : 0;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

// Empty lines are kept, because callers pick lines by their position. A carriage return at a
// line's end is dropped, so files with either line ending read the same.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The text of a key or signature file, given as it is or as base64 of it.
std::vector<std::string> signer_lines(const std::string& given) {
  // Text without this opening is taken as base64 of the whole file. If that fails, the empty list
  // is caught by the callers' line counts.
  if (given.starts_with("untrusted comment:")) return lines_of(given);
  auto decoded = base64_decode(given);
  return decoded ? lines_of(*decoded) : std::vector<std::string>{};
}

bool ed25519_verifies(std::string_view key, std::string_view signature, std::string_view message) {
  EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  if (!pkey) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The digest stays null because Ed25519 does its own hashing and takes the message in one call.
  // EVP_DigestVerify can also answer 0 or a negative number, so only 1 counts as a match.
  bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()),
                             signature.size(),
                             reinterpret_cast<const unsigned char*>(message.data()),
                             message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(pkey);
  return ok;
}

std::optional<std::string> blake2b512(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_blake2b512(), nullptr) != 1)
    return std::nullopt;
  return std::string(reinterpret_cast<char*>(digest), size);
}

}  // namespace

// Checks the key, the signature file's form, the key id, the file's signature and the comment's
// signature, in that order; the first failure gives the reason.
Result<void> check_detached_signature(const std::string& file, const std::string& public_key) {
  auto untrusted = [](const std::string& why) { return Result<void>::failure(why); };
  auto key_lines = signer_lines(public_key);
  auto key = key_lines.size() >= 2 ? base64_decode(key_lines[1]) : std::nullopt;
  if (!key || key->size() != 2 + kKeyIdBytes + kKeyBytes || !key->starts_with("Ed"))
    return untrusted("no valid public key is configured");

  std::ifstream signature_in(file + ".sig", std::ios::binary);
  if (!signature_in) return untrusted("the signature file is missing");
  std::string signature_text((std::istreambuf_iterator<char>(signature_in)), std::istreambuf_iterator<char>());
  auto lines = signer_lines(signature_text);
  auto signature = lines.size() >= 4 ? base64_decode(lines[1]) : std::nullopt;
  auto global = lines.size() >= 4 ? base64_decode(lines[3]) : std::nullopt;
  constexpr std::string_view kTrusted = "trusted comment: ";
  // With fewer than four lines, `signature` is empty and the condition ends there, so lines[2] is
  // not read out of range.
  if (!signature || signature->size() != 2 + kKeyIdBytes + kSignatureBytes || !global ||
      global->size() != kSignatureBytes || !lines[2].starts_with(kTrusted))
    return untrusted("the signature file is malformed");
  const std::string algorithm = signature->substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return untrusted("the signature's algorithm is unknown");
  if (signature->substr(2, kKeyIdBytes) != key->substr(2, kKeyIdBytes))
    return untrusted("the file was signed with another key");

  std::ifstream in(file, std::ios::binary);
  if (!in) return untrusted("the installer cannot be read");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "Ed" signs the file's bytes themselves, "ED" their BLAKE2b-512 hash.
  std::optional<std::string> message = algorithm == "ED" ? blake2b512(bytes) : std::optional(bytes);
  // Both views point into `key` and `signature`, which must stay unchanged until the last check.
  const std::string_view public_bytes = std::string_view(*key).substr(2 + kKeyIdBytes);
  const std::string_view signature_bytes = std::string_view(*signature).substr(2 + kKeyIdBytes);
  if (!message || !ed25519_verifies(public_bytes, signature_bytes, *message))
    return untrusted("the signature does not match the file");
  // The trusted comment is signed together with the signature.
  std::string comment = std::string(signature_bytes) + lines[2].substr(kTrusted.size());
  // The signed bytes are the 64 raw signature bytes followed by the comment without its prefix, so
  // a comment moved over from another signature fails here.
  if (!ed25519_verifies(public_bytes, *global, comment))
    return untrusted("the signature's trusted comment does not match");
  return {};
}

}  // namespace plix::platform
