/*
 * Turns a whole PNG file held in memory into tightly packed rows of four bytes a pixel. The
 * Windows branch first walks the chunks and then runs a chain of COM calls; the other branch uses
 * libpng's simplified API, header first and pixels second. Each failure returns early with a text
 * in `error`, and `ok` is set only at the very end.
 */
#pragma once

// A PNG file read back to 8-bit RGBA by the system's own decoder, for the encoder's tests and
// bench: libpng on Linux, the Windows Imaging Component on Windows. Both check the zlib
// stream's checksum; libpng checks every chunk's CRC, and on Windows (whose component under
// Wine does not) they are checked here with zlib.

#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>
#include <zlib.h>
#else
#include <png.h>
#endif

namespace plix::plugins::png {

// Read the pixels only when `ok` is true: after a failed decode `rgba` may already have its full
// size without holding a picture.
struct ReadBack {
  bool ok = false;
  std::uint32_t width = 0, height = 0;
  std::string rgba;
  std::string error;
};

inline ReadBack read_back(const std::string& file) {
  ReadBack out;
#ifdef _WIN32
  // PNG integers are big-endian, so 00 00 00 0D gives 13. The caller must have checked that four
  // bytes remain at `at`.
  auto u32 = [&](std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(file.data()) + at;
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
  };
  for (std::size_t at = 8; at < file.size(); ) {
    // Twelve bytes of length, type and CRC surround the data. The first test must stay first: it
    // makes the length readable and keeps the subtraction from wrapping.
    if (at + 12 > file.size() || u32(at) > file.size() - at - 12) {
      out.error = "a chunk runs past the end of the file";
      return out;
    }
    const std::uint32_t length = u32(at);
    // The CRC covers the type and the data but not the length field, hence the start at +4 and the
    // count of length + 4.
    const auto* typed = reinterpret_cast<const Bytef*>(file.data()) + at + 4;
    if (crc32_z(0, typed, length + 4) != u32(at + 8 + length)) {
      out.error = "CRC mismatch in chunk " + file.substr(at + 4, 4);
      return out;
    }
    at += 12 + length;
  }
  using Microsoft::WRL::ComPtr;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> rgba;
  UINT width = 0, height = 0;
  // `step` keeps the first failure, since every later call runs only while it is a success.
  HRESULT step = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
  if (SUCCEEDED(step)) step = factory->CreateStream(&stream);
  if (SUCCEEDED(step)) {
    // The stream uses the caller's bytes without copying them, so `file` must outlive it.
    step = stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(file.data())),
                                        static_cast<DWORD>(file.size()));
  }
  if (SUCCEEDED(step)) step = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder);
  if (SUCCEEDED(step)) step = decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand);
  if (SUCCEEDED(step)) step = decoder->GetFrame(0, &frame);
  if (SUCCEEDED(step)) step = frame->GetSize(&width, &height);
  if (SUCCEEDED(step)) step = factory->CreateFormatConverter(&rgba);
  if (SUCCEEDED(step)) {
    // This format has straight alpha, so the colour of transparent pixels is not multiplied away.
    step = rgba->Initialize(frame.Get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                            WICBitmapPaletteTypeCustom);
  }
  if (SUCCEEDED(step)) {
    out.rgba.resize(std::size_t{width} * height * 4);
    step = rgba->CopyPixels(nullptr, width * 4, static_cast<UINT>(out.rgba.size()),
                            reinterpret_cast<BYTE*>(out.rgba.data()));
  }
  if (FAILED(step)) {
    out.error = "the Windows Imaging Component cannot read it: HRESULT " + std::to_string(static_cast<long>(step));
    return out;
  }
  out.width = width;
  out.height = height;
#else
  png_image image{};
  // libpng refuses the image unless the version is set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    out.error = image.message;
    return out;
  }
  // Must be set between the two calls: PNG_IMAGE_SIZE and the conversion both depend on it.
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows, matching the size above.
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    out.error = image.message;
    return out;
  }
  out.width = image.width;
  out.height = image.height;
#endif
  out.ok = true;
  return out;
}

}  // namespace plix::plugins::png
