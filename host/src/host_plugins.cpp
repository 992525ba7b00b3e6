#include "host_plugins.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <semaphore>
#include <thread>
#include <utility>

#ifdef __linux__
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "acl/grants.hpp"
#include "photo/held_photos.hpp"
#include "photo/photo_import.hpp"
#include "plugins/args.hpp"
#include "plugins/dialog_picks.hpp"
#include "plugins/fs_plugin.hpp"
#include "plugins/plugin_table.hpp"
#include "plugins/png_encoder.hpp"
#include "shell/command_call.hpp"
#include "shell/transfer_request.hpp"

namespace plix::host {
namespace {

using nlohmann::json;

// The shell plug-in's page script: a link with target "_blank" to an http, https, mailto or
// tel address goes to the system's default handler through the shell's open, not into the
// window.
constexpr const char* kShellLinkScript = R"JS(
(() => {
  const host = window.__PLIX_HOST__;
  if (!host) return;
  const external = ['http://', 'https://', 'mailto:', 'tel:'];
  document.addEventListener('click', (event) => {
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link || link.target !== '_blank') return;
    const address = link.href;
    if (!external.some((start) => address.startsWith(start))) return;
    event.preventDefault();
    host.invoke('plugin:shell|open', { path: address }).catch(() => {});
  });
})();
)JS";

// The opener plug-in's page script: a primary-button click without Meta or Alt on a link to an
// http, https, mailto or tel address, whose target is "_blank" or with Ctrl or Shift held,
// goes to the system's default handler. A click an earlier handler cancelled is left alone,
// so "_blank" links are the shell plug-in's, whose script runs first.
constexpr const char* kOpenerLinkScript = R"JS(
(() => {
  const host = window.__PLIX_HOST__;
  if (!host) return;
  const protocols = ['http:', 'https:', 'mailto:', 'tel:'];
  document.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!protocols.includes(url.protocol)) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    event.preventDefault();
    host.invoke('plugin:opener|open_url', { url: url.href }).catch(() => {});
  });
})();
)JS";

// The dialog plug-in's page script: every alert becomes a native message box, and returns at
// once instead of holding the page's script until the box is closed.
constexpr const char* kAlertScript = R"JS(
(() => {
  const host = window.__PLIX_HOST__;
  if (!host) return;
  window.alert = function alert(message) {
    const text = arguments.length === 0 ? '' : String(message);
    host.invoke('plugin:dialog|message', { message: text, kind: 'info', buttons: 'Ok' }).catch(() => {});
  };
})();
)JS";

// The generator's cards: DEFLATE level 1 with the Paeth filter (measured by plix_png_bench on
// written cards, see the README's benchmarks).
constexpr plugins::png::Settings kCardPngSettings{1, plugins::png::Filter::paeth};

acl::CallSite site_of(const shell::CallContext& ctx) {
  return acl::CallSite{ctx.window_label(), "", ctx.origin()};
}

std::string operation_name(std::string_view plugin, std::string_view op) {
  return "plugin:" + std::string(plugin) + "|" + std::string(op);
}

// A plug-in whose operations are the plug-in table's. The bridge's access check has already
// passed; the grants are asked once more here for the scopes they hand to the operation.
class TablePlugin : public shell::Plugin {
 public:
  enum class Thread { web_view, worker };

  TablePlugin(std::string name, std::shared_ptr<const PlatformServices> services,
              Thread thread = Thread::web_view, std::string script = {})
      : name_(std::move(name)),
        services_(std::move(services)),
        thread_(thread),
        script_(std::move(script)) {}

  std::string_view name() const override { return name_; }
  std::string init_script() const override { return script_; }

  Result<json> call(std::string_view op, const json& args, shell::CallContext& ctx) override {
    std::string operation = operation_name(name_, op);
    auto scopes = services_->authority().check(operation, site_of(ctx));
    if (!scopes) return Result<json>::failure(scopes.error());
    if (thread_ == Thread::web_view) {
      return plugins::call_plugin(services_->env(), scopes.value(), operation, args);
    }
    // Disk work runs off the thread of the web view, so the window stays responsive while the
    // generator writes thousands of files.
    shell::spawn_task([services = services_, scopes = std::move(scopes).value(),
                       operation = std::move(operation), args, reply = ctx.defer()] {
      reply.settle(plugins::call_plugin(services->env(), scopes, operation, args));
    });
    return json();
  }

 private:
  std::string name_;
  std::shared_ptr<const PlatformServices> services_;
  Thread thread_;
  std::string script_;
};

// The size of a card sent as its plain pixels, {width, height} in `pixels`, checked before a
// token exists; the byte count is checked against it when the bytes come.
struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

Result<PixelSize> pixel_size(const json& pixels) {
  using Out = Result<PixelSize>;
  const std::string range = "expected a whole number from 1 to " +
                            std::to_string(plugins::png::kMaxSide);
  if (!pixels.is_object()) {
    return Out::failure("invalid argument `pixels`: expected {width, height}");
  }
  PixelSize size;
  for (auto [name, out] : {std::pair{"width", &size.width}, std::pair{"height", &size.height}}) {
    auto found = pixels.find(name);
    if (found == pixels.end() || !found->is_number_integer() || found->get<std::int64_t>() < 1 ||
        found->get<std::int64_t>() > plugins::png::kMaxSide) {
      return Out::failure("invalid argument `pixels." + std::string(name) + "`: " + range);
    }
    *out = found->get<std::uint32_t>();
  }
  return size;
}

// The bytes a transfer writes: as they came, or, for a card sent as plain pixels, its PNG,
// encoded here on the transfer's own thread (several cards are encoded at once).
Result<std::string> file_bytes(std::string bytes, const std::optional<PixelSize>& pixels) {
  if (!pixels) return bytes;
  return plugins::png::encode_rgba(bytes, pixels->width, pixels->height, kCardPngSettings);
}

// The file-system plug-in. A write may say that its bytes come by transfer, {path, transfer:
// true}: after the same access check and the same scope check as any write, it answers a
// one-time token instead, and the bytes come as the raw body of one request to
// <origin>/__transfer/<token>, which writes them to that path and nowhere else. A megabyte then
// crosses as it is instead of as 1.4 MB of base64 text through the call bridge.
// With `pixels: {width, height}` beside it the bytes are a card's plain RGBA pixels, which the
// host writes as a PNG file: the generator's cards are encoded on the host's threads.
class FsPlugin final : public TablePlugin {
 public:
  explicit FsPlugin(std::shared_ptr<const PlatformServices> services)
      : TablePlugin("fs", services, Thread::worker), services_(std::move(services)) {}

  Result<json> call(std::string_view op, const json& args, shell::CallContext& ctx) override {
    const bool by_transfer = args.is_object() && args.contains("transfer");
    const bool by_address = args.is_object() && args.contains("address") && op == "read_file";
    if (!by_address && (!by_transfer || (op != "write_file" && op != "read_file"))) {
      return TablePlugin::call(op, args, ctx);
    }
    auto scopes = services_->authority().check(operation_name("fs", op), site_of(ctx));
    if (!scopes) return Result<json>::failure(scopes.error());
    shell::spawn_task([weak = std::weak_ptr<const PlatformServices>(services_), args, by_address,
                       reading = op == "read_file", reply = ctx.defer()] {
      auto services = weak.lock();
      if (!services) return reply.reject("the host is closing");
      auto path = plugins::text_arg(args, "path");
      if (!path) return reply.reject(path.error());
      if (by_address) return reply.settle(promise_address(weak, *services, path.value(), args));
      reply.settle(reading ? promise_read(*services, path.value(), args)
                           : promise_transfer(weak, *services, path.value(), args));
    });
    return json();
  }

 private:
  // A read whose bytes go to the page as the answer to the transfer's GET, as they are: a
  // photo of a few megabytes as base64 text cost a third more bytes and two conversions on
  // each side of the bridge, for every card the generator builds.
  static Result<json> promise_read(const PlatformServices& services, const std::string& path,
                                   const json& args) {
    using Out = Result<json>;
    if (args["transfer"] != true) {
      return Out::failure("invalid argument `transfer`: expected true (the file comes as the transfer's bytes)");
    }
    auto bytes = plugins::fs_ops::read_bytes(services.env(), path);
    if (!bytes) return Out::failure(bytes.error());
    return json(services.transfers()->issue(
        {"plugin:fs|read_file", path, {}, std::move(bytes).value()}));
  }

  // A lasting address of a file the page shows as a picture, as often as the web view loads it
  // (the print center's card images): the page keeps the address, not the bytes, and the web
  // view holds only the pictures it shows. The file is read once here, to answer its failure
  // and its picture type ("image/png", "image/jpeg", "image/webp", else null) with the token;
  // each load reads it again, the scope asked again.
  static Result<json> promise_address(const std::weak_ptr<const PlatformServices>& weak,
                                      const PlatformServices& services, const std::string& path,
                                      const json& args) {
    using Out = Result<json>;
    if (args["address"] != true || args.contains("transfer")) {
      return Out::failure("invalid argument `address`: expected true, and no `transfer` beside it");
    }
    auto bytes = plugins::fs_ops::read_bytes(services.env(), path);
    if (!bytes) return Out::failure(bytes.error());
    const std::string_view type = shell::picture_type(bytes.value());
    shell::Transfer address;
    address.operation = "plugin:fs|read_file";
    address.path = path;
    address.read_anew = [weak, path](std::function<void(Result<std::string>)> done) {
      shell::spawn_task([weak, path, done = std::move(done)] {
        auto services = weak.lock();
        if (!services) return done(Result<std::string>::failure("the host is closing"));
        done(plugins::fs_ops::read_bytes(services->env(), path));
      });
    };
    return json{{"token", services.transfers()->issue(std::move(address))},
                {"type", type.empty() ? json(nullptr) : json(type)}};
  }

  static Result<json> promise_transfer(const std::weak_ptr<const PlatformServices>& weak,
                                       const PlatformServices& services, const std::string& path,
                                       const json& args) {
    using Out = Result<json>;
    if (args["transfer"] != true || args.contains("data")) {
      return Out::failure("invalid argument `transfer`: expected true, and no `data` beside it");
    }
    std::optional<PixelSize> pixels;
    if (args.contains("pixels")) {
      auto size = pixel_size(args["pixels"]);
      if (!size) return Out::failure(size.error());
      pixels = size.value();
    }
    // Refused here, before any token exists, with the text a write of `data` gets.
    if (auto resolved = plugins::fs_ops::file_target(services.env(), path); !resolved) {
      return Out::failure(resolved.error());
    }
    shell::Transfer transfer{"plugin:fs|write_file", path,
                             [weak, path, pixels](std::string bytes,
                                                                  shell::Reply done) {
                               shell::spawn_task([weak, path, pixels, bytes = std::move(bytes),
                                                  done]() mutable {
                                 auto file = file_bytes(std::move(bytes), pixels);
                                 if (!file) return done.reject(file.error());
                                 auto services = weak.lock();
                                 if (!services) return done.reject("the host is closing");
                                 // The scope is asked again: the folders on the way may have
                                 // changed since.
                                 auto written = plugins::fs_ops::write_bytes(services->env(), path,
                                                                             file.value());
                                 if (written) {
                                   done.resolve(written.value());
                                 } else {
                                   done.reject(written.error());
                                 }
                               });
                             }};
    return json(services.transfers()->issue(std::move(transfer)));
  }

  std::shared_ptr<const PlatformServices> services_;
};

// The photo import's pixel work, on the host's threads rather than the web view's: `open`
// takes a dropped photo's bytes by transfer (as a file write does) and holds the photo with
// its small picture for the page's face finder, which `small` then gives by transfer (the page
// reads it); `crop` resamples the box the page chose, writes the card photo where a file write
// may go, and answers the gallery's thumbnail. A photo the page never crops is given up after a
// while (see HeldPhotos). At most one photo per two cores is decoded at a time; the others wait
// their turn.
class PhotoPlugin final : public shell::Plugin {
 public:
  explicit PhotoPlugin(std::shared_ptr<const PlatformServices> services)
      : services_(std::move(services)) {
#ifdef __GLIBC__
    // Each photo takes buffers of several megabytes on one of many threads. With a fixed
    // threshold they are mapped on their own and given back to the system when freed; the
    // allocator's moving threshold would otherwise keep them in each thread's arena, hundreds
    // of megabytes that a batch of thousands never gets back.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  }

  std::string_view name() const override { return "photo"; }

  Result<json> call(std::string_view op, const json& args, shell::CallContext& ctx) override {
    using Out = Result<json>;
    auto granted = services_->authority().check(operation_name("photo", op), site_of(ctx));
    if (!granted) return Out::failure(granted.error());
    if (op == "open") return promise_open(args);
    if (op == "small") return promise_small(args);
    if (op != "crop") return Out::failure("Command plugin:photo|" + std::string(op) + " not found");
    // The card photo is a file write: it goes only where the page may write files.
    auto writable = services_->authority().check("plugin:fs|write_file", site_of(ctx));
    if (!writable) return Out::failure(writable.error());
    shell::spawn_task([work = work_, services = std::weak_ptr<const PlatformServices>(services_), args,
                       reply = ctx.defer()] {
      Turn turn(work->turns);
      reply.settle(photo::crop_photo(work->held, args, [&services](const std::string& path, std::string_view bytes) {
        auto alive = services.lock();
        if (!alive) return Result<json>::failure("the host is closing");
        // The scope is asked at the write: the folders on the way may have changed meanwhile.
        return plugins::fs_ops::write_bytes(alive->env(), path, bytes);
      }));
    });
    return json();
  }

 private:
  static constexpr int kBatchNice = 10;
  struct Work {
    photo::HeldPhotos held;
    // Half the cores: the photo workers' face search takes twice the host's share of a photo.
    std::counting_semaphore<1024> turns{
        std::clamp<std::ptrdiff_t>(std::thread::hardware_concurrency() / 2, 1, 1024)};
  };
  // Photos decoded at once: half as many as there are cores.
  class Turn {
   public:
    explicit Turn(std::counting_semaphore<1024>& turns) : turns_(turns) {
#ifdef __linux__
      // Named so that the import benchmark can tell the photo work's CPU time apart, and behind
      // the window's own threads, so that the page stays responsive while a batch takes every
      // core.
      pthread_setname_np(pthread_self(), "plix-photo");
      setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBatchNice);
#endif
      turns_.acquire();
    }
    ~Turn() { turns_.release(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    std::counting_semaphore<1024>& turns_;
  };

  // The small picture goes to the page as the answer to the transfer's GET, raw bytes: as
  // base64 text through the bridge, a hundred and more kilobytes of string for every photo of a
  // batch piled up in the page until its garbage collection came round.
  // Both of the photo's transfers are asked for as {..., transfer: true}.
  static bool by_transfer(const json& args) {
    return args.is_object() && args.value("transfer", json()) == true;
  }

  Result<json> promise_small(const json& args) {
    using Out = Result<json>;
    if (!by_transfer(args)) {
      return Out::failure("invalid argument `transfer`: expected true (the small picture comes as the transfer's bytes)");
    }
    auto small = photo::small_picture(work_->held, args);
    if (!small) return Out::failure(small.error());
    return json(services_->transfers()->issue({"plugin:photo|small", "", {}, std::move(small.value())}));
  }

  Result<json> promise_open(const json& args) {
    using Out = Result<json>;
    if (!by_transfer(args)) {
      return Out::failure("invalid argument `transfer`: expected true (the photo comes as the transfer's bytes)");
    }
    auto side = args.find("side");
    if (side == args.end() || !side->is_number_integer()) {
      return Out::failure("invalid argument `side`: expected a whole number from 1 to 8192");
    }
    shell::Transfer transfer{"plugin:photo|open", "",
                             [work = work_, side = side->get<long long>()](std::string bytes, shell::Reply done) {
                               shell::spawn_task([work, side, bytes = std::move(bytes), done]() mutable {
                                 Turn turn(work->turns);
                                 auto opened = photo::open_photo(
                                     work->held, std::move(bytes),
                                     static_cast<int>(std::clamp<long long>(side, 0, 1 << 20)));
                                 done.settle(opened);
                               });
                             }};
    return json(services_->transfers()->issue(std::move(transfer)));
  }

  std::shared_ptr<const PlatformServices> services_;
  std::shared_ptr<Work> work_ = std::make_shared<Work>();
};

std::string optional_text(const json& args, std::string_view name, std::string fallback = {}) {
  auto found = args.find(name);
  return found != args.end() && found->is_string() ? found->get<std::string>() : fallback;
}

bool optional_flag(const json& args, std::string_view name) {
  auto found = args.find(name);
  return found != args.end() && found->is_boolean() && found->get<bool>();
}

Result<shell::MessageBoxRequest> message_request(const json& args) {
  using Out = Result<shell::MessageBoxRequest>;
  auto message = plugins::text_arg(args, "message");
  if (!message) return Out::failure(message.error());
  shell::MessageBoxRequest request;
  request.message = message.value();
  request.title = optional_text(args, "title");
  request.kind = optional_text(args, "kind", "info");
  request.buttons = optional_text(args, "buttons", "Ok");
  constexpr std::array<std::string_view, 3> kinds{"info", "warning", "error"};
  constexpr std::array<std::string_view, 4> choices{"Ok", "OkCancel", "YesNo", "YesNoCancel"};
  if (std::find(kinds.begin(), kinds.end(), request.kind) == kinds.end()) {
    return Out::failure("invalid argument `kind`: expected info, warning or error");
  }
  if (std::find(choices.begin(), choices.end(), request.buttons) == choices.end()) {
    return Out::failure("invalid argument `buttons`: expected Ok, OkCancel, YesNo or YesNoCancel");
  }
  return request;
}

Result<shell::FileDialogRequest> file_request(const json& args, bool save) {
  using Out = Result<shell::FileDialogRequest>;
  shell::FileDialogRequest request;
  request.save = save;
  request.title = optional_text(args, "title");
  request.default_path = optional_text(args, "defaultPath");
  request.multiple = !save && optional_flag(args, "multiple");
  request.directory = !save && optional_flag(args, "directory");
  auto filters = args.find("filters");
  if (filters != args.end() && !filters->is_null()) {
    if (!filters->is_array()) return Out::failure("invalid argument `filters`: expected a list");
    for (const json& filter : *filters) {
      shell::FileFilter out;
      if (!filter.is_object() || !filter.contains("extensions") ||
          !filter["extensions"].is_array()) {
        return Out::failure("invalid argument `filters`: each needs a list of extensions");
      }
      out.name = optional_text(filter, "name");
      for (const json& extension : filter["extensions"]) {
        if (extension.is_string()) out.extensions.push_back(extension.get<std::string>());
      }
      request.filters.push_back(std::move(out));
    }
  }
  return request;
}

// Message boxes and the open and save dialogs of the window system. Each answers when its
// dialog closes; the page's script goes on meanwhile.
class DialogPlugin final : public shell::Plugin {
 public:
  explicit DialogPlugin(std::shared_ptr<const PlatformServices> services)
      : services_(std::move(services)) {}

  std::string_view name() const override { return "dialog"; }
  std::string init_script() const override { return kAlertScript; }

  Result<json> call(std::string_view op, const json& args, shell::CallContext& ctx) override {
    auto granted = services_->authority().check(operation_name("dialog", op), site_of(ctx));
    if (!granted) return Result<json>::failure(granted.error());
    const json& named = args.is_object() ? args : json::object();
    if (op == "message") {
      auto request = message_request(named);
      if (!request) return Result<json>::failure(request.error());
      services_->dialogs().message(
          request.value(), [reply = ctx.defer()](std::string pressed) { reply.resolve(pressed); });
      return json();
    }
    if (op == "open" || op == "save") {
      auto request = file_request(named, op == "save");
      if (!request) return Result<json>::failure(request.error());
      auto kind = request.value().directory ? plugins::PickKind::folders : plugins::PickKind::files;
      services_->dialogs().file(request.value(),
                                [services = services_, kind, reply = ctx.defer()](json answer) {
                                  // What the user picked may be read and written for the rest of
                                  // the run.
                                  plugins::record_dialog_pick(*services->fs_scope(), answer, kind);
                                  reply.resolve(answer);
                                });
      return json();
    }
    return Result<json>::failure("unknown command " + std::string(op));
  }

 private:
  std::shared_ptr<const PlatformServices> services_;
};

}  // namespace

PlatformServices::PlatformServices(shell::NativeDialogs dialogs, plugins::Launcher launcher)
    : dialogs_(std::move(dialogs)),
      launcher_(std::move(launcher)),
      authority_(acl::build_resolved_grants(), std::string(kAppOrigin)) {}

Result<void> PlatformServices::install(const config::AppConfiguration& config) {
  const json& plugins = config.plugins;
  json updater = plugins.is_object() && plugins.contains("updater") ? plugins["updater"] : json();
  return install(acl::KnownFolders::from_environment(config.identity.identifier), updater);
}

Result<void> PlatformServices::install(acl::KnownFolders folders, const json& updater_settings) {
  auto updater = plugins::UpdaterSettings::from_json(updater_settings);
  if (!updater) return Result<void>::failure("updater: " + updater.error());
  updater_ = std::move(updater).value();
  folders_ = std::move(folders);
  fs_scope_ = std::make_shared<acl::FsScope>(authority_.grants().global_scopes.at("fs"), folders_);
  env_.emplace(plugins::PluginEnv{*fs_scope_, folders_, launcher_});
  return {};
}

shell::AccessCheck access_check(const acl::AccessAuthority& authority) {
  return [&authority](const shell::PluginCall& call) -> std::optional<std::string> {
    auto granted = authority.check(operation_name(call.plugin, call.op),
                                   acl::CallSite{call.window_label, "", call.origin});
    if (granted) return std::nullopt;
    return granted.error();
  };
}

std::vector<std::unique_ptr<shell::Plugin>> platform_plugins(
    std::shared_ptr<const PlatformServices> services) {
  using Thread = TablePlugin::Thread;
  std::vector<std::unique_ptr<shell::Plugin>> out;
  // Registered with the configuration's endpoint and key; nothing calls it, and its granted
  // operations answer that they are not offered here.
  out.push_back(std::make_unique<TablePlugin>("updater", services));
  out.push_back(
      std::make_unique<TablePlugin>("shell", services, Thread::web_view, kShellLinkScript));
  out.push_back(std::make_unique<DialogPlugin>(services));
  out.push_back(std::make_unique<TablePlugin>("os", services));
  out.push_back(std::make_unique<FsPlugin>(services));
  out.push_back(
      std::make_unique<TablePlugin>("opener", services, Thread::web_view, kOpenerLinkScript));
  out.push_back(std::make_unique<PhotoPlugin>(services));
  return out;
}

std::vector<std::unique_ptr<shell::Plugin>> core_plugins(
    std::shared_ptr<const PlatformServices> services) {
  std::vector<std::unique_ptr<shell::Plugin>> out;
  for (const char* name :
       {"app", "event", "image", "menu", "path", "resources", "tray", "webview", "window"}) {
    out.push_back(std::make_unique<TablePlugin>(name, services));
  }
  return out;
}

}  // namespace plix::host
