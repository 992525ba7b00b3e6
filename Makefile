# The two commands of the README: `make run` and `make test`.
SHELL := /bin/bash
BUILD := build

.PHONY: run test setup ui lint test-ui test-browser serve-ui host print-driver test-host test-win windows windows-program

# Builds the UI and the host, then starts the program (in a virtual display when there is none).
run: setup host
	@if [[ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]]; then $(BUILD)/host/plix-cardwright; \
	else echo "No display: starting in a virtual one (xvfb-run)"; \
	  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" $(BUILD)/host/plix-cardwright; fi

# The suites run in a second make, started once setup has run: the Windows targets look for the
# WebView2 SDK that setup restores, and this make read its folder before setup ran.
test: setup
	@$(MAKE) --no-print-directory ui lint test-ui test-browser test-host test-win

setup:
	@scripts/setup.sh

ui:
	cd ui && npx vite build --logLevel warn

lint:
	cd ui && npx eslint .
	ui/node_modules/.bin/eslint -c ui/eslint.config.js bench

# The model and import tests once more far from UTC (UTC+13 all year) and in a locale with its
# own digits and decimal mark (Arabic-Indic digits, "٫"), so that a date read in local time or a
# number written in the machine's locale fails on every machine, not only on some.
FAR_TZ := Pacific/Tongatapu
FAR_LOCALE := ar_EG.UTF-8

test-ui:
	cd ui && npx vitest run
	@echo "Unit tests of ui/model and ui/bulk again, TZ=$(FAR_TZ) LC_ALL=$(FAR_LOCALE):"
	cd ui && TZ=$(FAR_TZ) LC_ALL=$(FAR_LOCALE) LANG=$(FAR_LOCALE) npx vitest run model bulk

test-browser:
	cd ui && npx vitest run --config vitest.browser.config.js

serve-ui:
	@echo "Serving the built UI at http://127.0.0.1:4173/"
	cd ui && npx vite preview --host 127.0.0.1 --port 4173 --strictPort

host: ui
	cmake -S host -B $(BUILD)/host -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)/host -j$$(nproc)

# The print sheets' fixture as one script, run over the program's page by the desktop print tests.
print-driver:
	cd ui && node browsertest/printFixtureBuild.js driver >/dev/null

test-host: host print-driver
	cd $(BUILD)/host && ctest --output-on-failure -j$$(nproc)

# The restored WebView2 SDK (scripts/setup.sh), or nothing where dotnet is missing: then the
# Windows build covers the host commands and the platform layer only.
WEBVIEW2_SDK := $(wildcard $(CURDIR)/$(BUILD)/webview2-sdk/packages/microsoft.web.webview2/*)
WIN_CONFIGURE = cmake -S host/cmake/windows -B $(BUILD)/win -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/host/cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
	-DPLIX_WEBVIEW2_SDK=$(WEBVIEW2_SDK) -DPLIX_EMBED_TOOL=$(CURDIR)/$(BUILD)/tools/embed_files -DPLIX_PROGRAM_DIR=$(CURDIR)/$(BUILD)/windows >/dev/null

# The host's embed_files tool, built for this machine: it writes the Windows program's table.
$(BUILD)/tools/embed_files: host/tools/embed_files.cpp
	mkdir -p $(BUILD)/tools
	g++ -std=c++20 -O2 -o $@ $< $$(pkg-config --cflags --libs libbrotlienc) -lz

# The Windows program: build/windows/plix-cardwright.exe with WebView2Loader.dll beside it.
windows: setup
	@$(MAKE) --no-print-directory windows-program

windows-program: ui $(BUILD)/tools/embed_files
	@if [[ -z "$(WEBVIEW2_SDK)" ]]; then echo "windows: the WebView2 SDK was not restored (dotnet missing); see scripts/setup.sh" >&2; exit 1; fi
	$(WIN_CONFIGURE)
	cmake --build $(BUILD)/win -j$$(nproc) --target plix-cardwright

# The Windows build of the host commands and platform layer, and of the program where the SDK
# was restored, cross-compiled and run under Wine.
test-win: $(if $(WEBVIEW2_SDK),ui $(BUILD)/tools/embed_files)
	$(WIN_CONFIGURE)
	cmake --build $(BUILD)/win -j$$(nproc)
	cd $(BUILD)/win && ctest --output-on-failure -j$$(nproc)
