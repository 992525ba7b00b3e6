#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, and only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # UI build and browser tests
  chromium
  # fonts for what the window and the cards show: colour emoji (the interface's icons), and
  # Devanagari, the other Indian scripts and Latin with its accents (the users' names)
  fonts-noto-color-emoji fonts-noto-core
  # a public-domain portrait photograph (grace_hopper.jpg) for the photo-import face test
  python-matplotlib-data
  # real photographs with and without faces (scikit-image's sample data) for the face-finder test
  python3-skimage
  # native host
  build-essential cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev brotli
  nlohmann-json3-dev libgtest-dev googletest curl unzip zip
  # the photo import's decoding, cropping and encoding in the host, and its colour profiles
  libjpeg62-turbo-dev liblcms2-dev
  # the generator's card PNGs encoded by the host (libdeflate), read back by its tests (libpng)
  libdeflate-dev libpng-dev
  # the installer's detached signature check (Ed25519)
  libssl-dev
  # desktop tests
  xvfb xauth webkit2gtk-driver
  # printed sheets checked as PDF: page count and size, pages as pictures
  poppler-utils
  # Windows build of the host and its tests
  g++-mingw-w64-x86-64-posix wine wine64
  # DEFLATE of the card PNGs and of the embedded files in the Windows build (its photos and PNG
  # read-back use Windows' own imaging component), and the Windows program's resources read back
  # by its tests
  libz-mingw-w64-dev zlib1g-dev python3-pefile
  # the Windows program's commands test: installers signed with a throw-away certificate
  # (Authenticode), the photo and the card it writes read back
  osslsigncode python3-pil
  # installer download here (second attempt) and its loopback HTTPS test server
  python3 openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: missing Debian packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! command -v node >/dev/null || ! node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit(a>20||(a===20&&b>=19)?0:1)'; then
  echo "setup: Node.js 20.19 or newer is needed (found: $(node --version 2>/dev/null || echo none))" >&2
  exit 1
fi

# npm ci only when the lock file changed since the last install.
stamp=ui/node_modules/.plix-lock
if [[ ! -f $stamp ]] || ! cmp -s ui/package-lock.json "$stamp"; then
  (cd ui && npm ci --no-audit --no-fund --loglevel=error)
  cp ui/package-lock.json "$stamp"
fi

# Microsoft's WebView2 SDK for the Windows program, one pinned version restored by NuGet's client
# into the build folder (nothing of it is committed). Without dotnet the Windows program is left
# out and everything else builds and tests as before.
if ! command -v dotnet >/dev/null; then
  echo "setup: the Windows program needs dotnet (the .NET SDK) to restore the WebView2 SDK; it is left out"
elif [[ ! -f build/webview2-sdk/restored ]] || ! cmp -s host/webview2/webview2-sdk.csproj build/webview2-sdk/restored; then
  mkdir -p build/webview2-sdk
  # NuGet writes its errors with its progress: they are shown when the restore fails.
  if ! restore_log=$(DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 dotnet restore host/webview2/webview2-sdk.csproj \
    --packages "$PWD/build/webview2-sdk/packages" \
    -p:BaseIntermediateOutputPath="$PWD/build/webview2-sdk/obj/" 2>&1); then
    printf '%s\n' "$restore_log" >&2
    echo "setup: the WebView2 SDK could not be restored (above: NuGet's words)" >&2
    exit 1
  fi
  cp host/webview2/webview2-sdk.csproj build/webview2-sdk/restored
fi
