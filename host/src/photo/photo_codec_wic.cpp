// The photo import's codec on Windows: the Windows Imaging Component decodes and encodes the
// JPEGs, Windows' colour management (ICM) converts colours with the system's sRGB profile.
#include "photo/photo_codec.hpp"

#include <windows.h>
#include <icm.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace plix::photo::codec {
namespace {

using Microsoft::WRL::ComPtr;

// icm.h's LCS_sRGB and SPACE_RGB are four-letter character constants; the same values written
// as numbers.
constexpr DWORD kStandardSrgb = 0x73524742;  // 'sRGB'
constexpr DWORD kRgbSpace = 0x52474220;      // 'RGB '

// The system's message of a failed call, with its code.
std::string failure_text(HRESULT code) {
  std::array<char, 512> text{};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), 0, text.data(), static_cast<DWORD>(text.size()), nullptr);
  std::string message(text.data(), length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "0x%08lX", static_cast<unsigned long>(code));
  return message.empty() ? std::string("error ") + hex.data() : message + " (" + hex.data() + ")";
}

// COM and the imaging factory for one operation on the calling thread, let go in order when
// the operation ends. The photo work runs on threads that end with their task: a factory the
// thread kept (thread_local) was released at the thread's end, after its COM was gone, and the
// program crashed there.
class Imaging {
 public:
  Imaging() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory_));
  }
  ~Imaging() {
    factory_.Reset();
    if (joined_) CoUninitialize();
  }
  Imaging(const Imaging&) = delete;
  Imaging& operator=(const Imaging&) = delete;
  IWICImagingFactory* get() const { return factory_.Get(); }

 private:
  bool joined_;
  ComPtr<IWICImagingFactory> factory_;
};

// Takes a step's HRESULT and keeps it: true when the step succeeded.
struct Step {
  HRESULT code = S_OK;
  bool operator()(HRESULT result) {
    code = result;
    return SUCCEEDED(result);
  }
};

// The first frame of the JPEG. The bytes must outlive it: the decoder reads them in place.
HRESULT open_frame(IWICImagingFactory* factory, std::string_view jpeg, ComPtr<IWICBitmapFrameDecode>& frame) {
  if (!factory) return REGDB_E_CLASSNOTREG;
  if (jpeg.size() > std::numeric_limits<DWORD>::max()) return E_OUTOFMEMORY;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  Step ok;
  if (ok(factory->CreateStream(&stream)) &&
      ok(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(jpeg.data())),
                                      static_cast<DWORD>(jpeg.size()))) &&
      ok(factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, &decoder)) &&
      ok(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) &&
      ok(decoder->GetFrame(0, &frame))) {
    return S_OK;
  }
  return ok.code;
}

// The frame's embedded ICC profile, empty when it has none.
std::string embedded_profile(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame) {
  UINT count = 0;
  if (FAILED(frame->GetColorContexts(0, nullptr, &count)) || count == 0) return {};
  std::vector<ComPtr<IWICColorContext>> contexts(count);
  std::vector<IWICColorContext*> raw(count);
  for (UINT k = 0; k < count; ++k) {
    if (FAILED(factory->CreateColorContext(&contexts[k]))) return {};
    raw[k] = contexts[k].Get();
  }
  if (FAILED(frame->GetColorContexts(count, raw.data(), &count))) return {};
  for (UINT k = 0; k < count; ++k) {
    WICColorContextType type{};
    UINT size = 0;
    if (FAILED(raw[k]->GetType(&type)) || type != WICColorContextProfile) continue;
    if (FAILED(raw[k]->GetProfileBytes(0, nullptr, &size)) || size == 0) continue;
    std::string bytes(size, '\0');
    if (SUCCEEDED(raw[k]->GetProfileBytes(size, reinterpret_cast<BYTE*>(bytes.data()), &size))) {
      bytes.resize(size);
      return bytes;
    }
  }
  return {};
}

// The ICC profile carried in the JPEG's APP2 "ICC_PROFILE" segments, joined in their order;
// empty when they are missing, incomplete or numbered wrongly. For decoders that do not hand
// out a JPEG's profile (Wine's imaging component answers none).
std::string profile_segments(std::string_view jpeg) {
  constexpr std::string_view kMark("ICC_PROFILE\0", 12);
  std::vector<std::string_view> parts;
  std::size_t at = 2;
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(jpeg[k]); };
  while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
    const unsigned marker = byte(at + 1);
    if (marker == 0xFF) {
      ++at;  // a fill byte
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // start of scan, end of image
    const std::size_t length = std::size_t{byte(at + 2)} << 8 | byte(at + 3);
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    const std::string_view body = jpeg.substr(at + 4, length - 2);
    if (marker == 0xE2 && body.size() > kMark.size() + 2 && body.substr(0, kMark.size()) == kMark) {
      const unsigned number = static_cast<std::uint8_t>(body[kMark.size()]);
      const unsigned count = static_cast<std::uint8_t>(body[kMark.size() + 1]);
      if (number == 0 || number > count) return {};
      if (parts.empty()) parts.resize(count);
      if (count != parts.size() || !parts[number - 1].empty()) return {};
      parts[number - 1] = body.substr(kMark.size() + 2);
    }
    at += 2 + length;
  }
  std::string profile;
  for (std::string_view part : parts) {
    if (part.empty()) return {};
    profile += part;
  }
  return profile;
}

// The decoder's 24-bit BGR rows turned into the host's RGB order.
void bgr_to_rgb(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) std::swap(pixels[i], pixels[i + 2]);
}

// The pixels of `rect` of `source`, converted to 24-bit BGR by the component's converter.
HRESULT copy_bgr(IWICImagingFactory* factory, IWICBitmapSource* source, const WICRect& rect, Picture& out) {
  ComPtr<IWICFormatConverter> converter;
  Step ok;
  if (!ok(factory->CreateFormatConverter(&converter)) ||
      !ok(converter->Initialize(source, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom))) {
    return ok.code;
  }
  out.width = rect.Width;
  out.height = rect.Height;
  out.rgb.assign(static_cast<std::size_t>(rect.Width) * rect.Height * 3, 0);
  const UINT stride = static_cast<UINT>(rect.Width) * 3;
  if (!ok(converter->CopyPixels(&rect, stride, static_cast<UINT>(out.rgb.size()), out.rgb.data()))) return ok.code;
  bgr_to_rgb(out.rgb);
  return S_OK;
}

// The text of a profile's description tag: ASCII of a version 2 `desc`, or the first record
// of a version 4 `mluc` (UTF-16, its ASCII letters kept).
std::string description_of(HPROFILE profile) {
  constexpr TAGTYPE kDescription = 0x64657363;  // 'desc'
  DWORD size = 0;
  BOOL reference = FALSE;
  GetColorProfileElement(profile, kDescription, 0, &size, nullptr, &reference);
  if (size < 12 || size > 1u << 20) return {};
  std::vector<std::uint8_t> tag(size);
  if (!GetColorProfileElement(profile, kDescription, 0, &size, tag.data(), &reference)) return {};
  auto u32 = [&](std::size_t at) -> std::uint32_t {
    return at + 4 <= tag.size() ? std::uint32_t{tag[at]} << 24 | tag[at + 1] << 16 | tag[at + 2] << 8 | tag[at + 3] : 0;
  };
  std::string text;
  if (std::equal(tag.begin(), tag.begin() + 4, "desc")) {
    const std::size_t length = std::min<std::size_t>(u32(8), tag.size() - 12);
    text.assign(reinterpret_cast<const char*>(tag.data()) + 12, length);
    text = text.c_str();  // up to its NUL
  } else if (std::equal(tag.begin(), tag.begin() + 4, "mluc") && u32(8) > 0 && tag.size() >= 28) {
    const std::size_t length = u32(20), offset = u32(24);
    for (std::size_t at = offset; at + 1 < tag.size() && at < offset + length; at += 2) {
      if (tag[at] == 0 && tag[at + 1] != 0 && tag[at + 1] < 0x80) text += static_cast<char>(tag[at + 1]);
    }
  }
  return text;
}

struct ProfileClose {
  void operator()(HPROFILE profile) const { CloseColorProfile(profile); }
};
using Profile = std::unique_ptr<std::remove_pointer_t<HPROFILE>, ProfileClose>;

Profile system_srgb() {
  std::array<wchar_t, MAX_PATH> path{};
  DWORD size = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  if (!GetStandardColorSpaceProfileW(nullptr, kStandardSrgb, path.data(), &size)) return nullptr;
  PROFILE file{PROFILE_FILENAME, path.data(), static_cast<DWORD>((wcslen(path.data()) + 1) * sizeof(wchar_t))};
  return Profile(OpenColorProfileW(&file, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING));
}

}  // namespace

Result<StoredSize> stored_size(std::string_view jpeg) {
  using Out = Result<StoredSize>;
  const Imaging imaging;
  ComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0, height = 0;
  HRESULT code = open_frame(imaging.get(), jpeg, frame);
  if (SUCCEEDED(code)) code = frame->GetSize(&width, &height);
  if (FAILED(code)) return Out::failure("the photo could not be read: " + failure_text(code));
  const auto most = static_cast<UINT>(std::numeric_limits<int>::max());
  return StoredSize{static_cast<int>(std::min(width, most)), static_cast<int>(std::min(height, most))};
}

Result<Region> read_region(std::string_view jpeg, [[maybe_unused]] int eighths, const Box& box, int stored_width,
                           int stored_height) {
  using Out = Result<Region>;
  const Imaging imaging;
  ComPtr<IWICBitmapFrameDecode> frame;
  HRESULT code = open_frame(imaging.get(), jpeg, frame);
  if (FAILED(code)) return Out::failure("the photo could not be decoded: " + failure_text(code));
  Region read;
  read.profile = embedded_profile(imaging.get(), frame.Get());
  if (read.profile.empty()) read.profile = profile_segments(jpeg);
  // At full scale (Windows' JPEG decoder scales in its DCT only through an interface that
  // mingw-w64's headers do not declare): the rows and columns the resampling reads, with a pixel or two around for
  // its taps.
  const int top = std::clamp(static_cast<int>(std::floor(box.y)) - 2, 0, stored_height - 1);
  const int bottom = std::clamp(static_cast<int>(std::ceil(box.y + box.height)) + 2, top + 1, stored_height);
  const int left = std::clamp(static_cast<int>(std::floor(box.x)) - 2, 0, stored_width - 1);
  const int right = std::clamp(static_cast<int>(std::ceil(box.x + box.width)) + 2, left + 1, stored_width);
  const WICRect rect{left, top, right - left, bottom - top};
  code = copy_bgr(imaging.get(), frame.Get(), rect, read.pixels);
  if (FAILED(code)) return Out::failure("the photo could not be decoded: " + failure_text(code));
  read.column = left;
  read.top = top;
  return read;
}

void to_srgb(Picture& picture, const std::string& icc) {
  if (icc.empty() || icc.size() > std::numeric_limits<DWORD>::max()) return;
  PROFILE memory{PROFILE_MEMBUFFER, const_cast<char*>(icc.data()), static_cast<DWORD>(icc.size())};
  Profile source(OpenColorProfileW(&memory, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING));
  if (!source) return;
  PROFILEHEADER header{};
  if (!GetColorProfileHeader(source.get(), &header) || header.phDataColorSpace != kRgbSpace) return;
  if (names_srgb(description_of(source.get()))) return;
  Profile srgb = system_srgb();
  if (!srgb) return;
  HPROFILE both[2] = {source.get(), srgb.get()};
  DWORD intent = INTENT_PERCEPTUAL;
  HTRANSFORM transform = CreateMultiProfileTransform(both, 2, &intent, 1, BEST_MODE, INDEX_DONT_CARE);
  if (!transform) return;
  const DWORD stride = static_cast<DWORD>(picture.width) * 3;
  TranslateBitmapBits(transform, picture.rgb.data(), BM_RGBTRIPLETS, static_cast<DWORD>(picture.width),
                      static_cast<DWORD>(picture.height), stride, picture.rgb.data(), BM_RGBTRIPLETS, stride,
                      nullptr, 0);
  DeleteColorTransform(transform);
}

Result<std::string> encode_jpeg(const Picture& picture, int quality) {
  using Out = Result<std::string>;
  const Imaging imaging;
  IWICImagingFactory* factory = imaging.get();
  if (!factory) return Out::failure("the photo could not be encoded: " + failure_text(REGDB_E_CLASSNOTREG));
  // The encoder takes BGR rows.
  std::vector<std::uint8_t> bgr(picture.rgb);
  bgr_to_rgb(bgr);
  ComPtr<IStream> memory;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  Step ok;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  PROPBAG2 name{};
  name.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_R4;
  value.fltVal = static_cast<float>(std::clamp(quality, 1, 100)) / 100.0f;
  const UINT stride = static_cast<UINT>(picture.width) * 3;
  const bool done =
      ok(CreateStreamOnHGlobal(nullptr, TRUE, &memory)) &&
      ok(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder)) &&
      ok(encoder->Initialize(memory.Get(), WICBitmapEncoderNoCache)) &&
      ok(encoder->CreateNewFrame(&frame, &options)) && ok(options->Write(1, &name, &value)) &&
      ok(frame->Initialize(options.Get())) &&
      ok(frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height))) &&
      ok(frame->SetPixelFormat(&format)) &&
      (format == GUID_WICPixelFormat24bppBGR || ok(WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT)) &&
      ok(frame->WritePixels(static_cast<UINT>(picture.height), stride, static_cast<UINT>(bgr.size()), bgr.data())) &&
      ok(frame->Commit()) && ok(encoder->Commit());
  if (!done) return Out::failure("the photo could not be encoded: " + failure_text(ok.code));
  STATSTG stat{};
  HGLOBAL global = nullptr;
  if (!ok(memory->Stat(&stat, STATFLAG_NONAME)) || !ok(GetHGlobalFromStream(memory.Get(), &global))) {
    return Out::failure("the photo could not be encoded: " + failure_text(ok.code));
  }
  const void* bytes = GlobalLock(global);
  std::string out(static_cast<const char*>(bytes), static_cast<std::size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(global);
  return out;
}

}  // namespace plix::photo::codec
