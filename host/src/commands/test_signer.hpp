/*
 * Creates an Ed25519 key pair for each signer object and turns it into text that is base64 encoded
 * twice: the binary fields first, then the whole text around them. Both the public key and the
 * signatures carry the same fixed key id, so they match each other. A signature covers a
 * BLAKE2b-512 digest of the input, and a second one binds the comment to the first.
 */
#pragma once

// Test support (POSIX): a throw-away update key, its public key as the self-update settings
// hold it, and detached signatures made with it.
#ifndef _WIN32
#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace plix::test {

class UpdateSigner {
 public:
  UpdateSigner() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
  ~UpdateSigner() { EVP_PKEY_free(key_); }
  // The object owns the key and frees it in the destructor, so a copy would free it twice.
  UpdateSigner(const UpdateSigner&) = delete;
  UpdateSigner& operator=(const UpdateSigner&) = delete;

  std::string public_key() const {
    unsigned char raw[32];
    size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &size);
    // The decoded field is 42 bytes: a two-letter tag, the 8-byte id and the 32-byte raw key.
    std::string text = "untrusted comment: test public key\n" +
                       base64("Ed" + key_id() + std::string(reinterpret_cast<char*>(raw), size)) + "\n";
    return base64(text);
  }
  // The signature file of `bytes`, as the update tooling writes it (base64 of its text).
  std::string sign(std::string_view bytes, std::string_view comment = "timestamp:1") const {
    unsigned char digest[64];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_blake2b512(), nullptr);
    std::string signature = raw_sign(std::string(reinterpret_cast<char*>(digest), size));
    // Signing the first signature together with the comment means that changing either one
    // invalidates this second signature.
    std::string global = raw_sign(signature + std::string(comment));
    std::string text = "untrusted comment: signature from test key\n" + base64("ED" + key_id() + signature) +
                       "\ntrusted comment: " + std::string(comment) + "\n" + base64(global) + "\n";
    return base64(text);
  }

 private:
  static std::string key_id() { return "\x01\x02\x03\x04\x05\x06\x07\x08"; }
  static std::string base64(const std::string& bytes) {
    // EVP_EncodeBlock also writes a terminating NUL, hence the extra byte, which the resize drops:
    // 42 input bytes need a 57-byte buffer and leave 56 characters.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
  }
  std::string raw_sign(const std::string& message) const {
    unsigned char signature[64];
    size_t size = sizeof signature;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest, so the type stays null, and it works only through the
    // one-shot EVP_DigestSign.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(ctx, signature, &size, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(ctx);
    return std::string(reinterpret_cast<char*>(signature), size);
  }
  EVP_PKEY* key_;
};

}  // namespace plix::test
#endif
