// The photo import's codec on Linux: libjpeg-turbo decodes (at its DCT scales, only the rows
// and columns asked for) and encodes, Little CMS converts colours.
#include "photo/photo_codec.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <lcms2.h>

namespace plix::photo::codec {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the call that started the work, with the library's own text of the fault.
struct JpegFault {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  std::array<char, JMSG_LENGTH_MAX> text{};
};

void jump_back(j_common_ptr codec) {
  auto* fault = reinterpret_cast<JpegFault*>(codec->err);
  codec->err->format_message(codec, fault->text.data());
  std::longjmp(fault->back, 1);
}

// Warnings (a damaged stretch of data, a file cut short) are not failures: the picture is
// shown as far as it goes, as the web view does.
void ignore_warning(j_common_ptr, int) {}

void install_fault_handler(JpegFault& fault) {
  jpeg_std_error(&fault.manager);
  fault.manager.error_exit = jump_back;
  fault.manager.emit_message = ignore_warning;
}

// One decode; only libjpeg's calls stand between its setjmp and the jump back.
bool decode_region(std::string_view jpeg, int eighths, const Box& box, int stored_width,
                   int stored_height, Region& read, std::string& error) {
  jpeg_decompress_struct codec{};
  JpegFault fault;
  install_fault_handler(fault);
  codec.err = &fault.manager;
  if (setjmp(fault.back)) {
    jpeg_destroy_decompress(&codec);
    error = std::string("the photo could not be decoded: ") + fault.text.data();
    return false;
  }
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(jpeg.data()),
               static_cast<unsigned long>(jpeg.size()));
  jpeg_save_markers(&codec, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&codec, TRUE);
  JOCTET* profile = nullptr;
  unsigned profile_length = 0;
  if (jpeg_read_icc_profile(&codec, &profile, &profile_length)) {
    read.profile.assign(reinterpret_cast<const char*>(profile), profile_length);
    std::free(profile);
  }
  codec.scale_num = static_cast<unsigned>(eighths);
  codec.scale_denom = 8;
  codec.out_color_space = JCS_RGB;
  jpeg_start_decompress(&codec);
  const int scaled_width = static_cast<int>(codec.output_width);
  const int scaled_height = static_cast<int>(codec.output_height);
  read.kx = static_cast<double>(scaled_width) / stored_width;
  read.ky = static_cast<double>(scaled_height) / stored_height;
  // The rows and columns the resampling reads, with a pixel or two around for its taps.
  read.top = std::clamp(static_cast<int>(std::floor(box.y * read.ky)) - 2, 0, scaled_height - 1);
  const int bottom = std::clamp(static_cast<int>(std::ceil((box.y + box.height) * read.ky)) + 2,
                                read.top + 1, scaled_height);
  const int left = std::clamp(static_cast<int>(std::floor(box.x * read.kx)) - 2, 0, scaled_width - 1);
  const int right = std::clamp(static_cast<int>(std::ceil((box.x + box.width) * read.kx)) + 2,
                               left + 1, scaled_width);
  JDIMENSION column = static_cast<JDIMENSION>(left);
  JDIMENSION columns = static_cast<JDIMENSION>(right - left);
  // Narrowed to whole blocks by libjpeg: `column` may move left, `columns` grow.
  if (columns < codec.output_width) jpeg_crop_scanline(&codec, &column, &columns);
  read.column = static_cast<int>(column);
  if (read.top > 0) jpeg_skip_scanlines(&codec, static_cast<JDIMENSION>(read.top));
  Picture& region = read.pixels;
  region.width = static_cast<int>(codec.output_width);
  region.height = bottom - read.top;
  region.rgb.resize(static_cast<std::size_t>(region.width) * region.height * 3);
  while (static_cast<int>(codec.output_scanline) < bottom) {
    JSAMPROW row = region.rgb.data() + static_cast<std::size_t>(static_cast<int>(codec.output_scanline) - read.top) *
                                           region.width * 3;
    jpeg_read_scanlines(&codec, &row, 1);
  }
  // The rows below the box are not needed.
  jpeg_abort_decompress(&codec);
  jpeg_destroy_decompress(&codec);
  return true;
}

}  // namespace

Result<StoredSize> stored_size(std::string_view jpeg) {
  using Out = Result<StoredSize>;
  jpeg_decompress_struct codec{};
  JpegFault fault;
  install_fault_handler(fault);
  codec.err = &fault.manager;
  if (setjmp(fault.back)) {
    jpeg_destroy_decompress(&codec);
    return Out::failure(std::string("the photo could not be read: ") + fault.text.data());
  }
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(jpeg.data()),
               static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&codec, TRUE);
  StoredSize size{static_cast<int>(codec.image_width), static_cast<int>(codec.image_height)};
  jpeg_destroy_decompress(&codec);
  return size;
}

Result<Region> read_region(std::string_view jpeg, int eighths, const Box& box, int stored_width,
                           int stored_height) {
  Region read;
  if (std::string error; !decode_region(jpeg, eighths, box, stored_width, stored_height, read, error)) {
    return Result<Region>::failure(error);
  }
  return read;
}

void to_srgb(Picture& picture, const std::string& icc) {
  if (icc.empty()) return;
  cmsHPROFILE source = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
  if (!source) return;
  std::array<char, 256> description{};
  cmsGetProfileInfoASCII(source, cmsInfoDescription, "en", "US", description.data(), description.size());
  if (cmsGetColorSpace(source) == cmsSigRgbData && !names_srgb(description.data())) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    if (transform) {
      cmsDoTransform(transform, picture.rgb.data(), picture.rgb.data(),
                     static_cast<cmsUInt32Number>(picture.width * picture.height));
      cmsDeleteTransform(transform);
    }
    cmsCloseProfile(srgb);
  }
  cmsCloseProfile(source);
}

Result<std::string> encode_jpeg(const Picture& picture, int quality) {
  using Out = Result<std::string>;
  jpeg_compress_struct codec{};
  JpegFault fault;
  install_fault_handler(fault);
  codec.err = &fault.manager;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(fault.back)) {
    jpeg_destroy_compress(&codec);
    std::free(buffer);
    return Out::failure(std::string("the photo could not be encoded: ") + fault.text.data());
  }
  jpeg_create_compress(&codec);
  jpeg_mem_dest(&codec, &buffer, &size);
  codec.image_width = static_cast<JDIMENSION>(picture.width);
  codec.image_height = static_cast<JDIMENSION>(picture.height);
  codec.input_components = 3;
  codec.in_color_space = JCS_RGB;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < codec.image_height) {
    auto* row = const_cast<JSAMPROW>(picture.rgb.data() +
                                     static_cast<std::size_t>(codec.next_scanline) * picture.width * 3);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&codec);
  std::free(buffer);
  return out;
}

}  // namespace plix::photo::codec
