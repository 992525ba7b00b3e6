# The two commands of the README: `make run` and `make test`.
SHELL := /bin/bash
BUILD := build

.PHONY: run test setup ui lint test-ui test-browser serve-ui host print-driver test-host test-win

# Builds the UI and the host, then starts the program (in a virtual display when there is none).
run: setup host
	@if [[ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]]; then $(BUILD)/host/plix-cardwright; \
	else echo "No display: starting in a virtual one (xvfb-run)"; \
	  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" $(BUILD)/host/plix-cardwright; fi

test: setup ui lint test-ui test-browser test-host test-win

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

# The Windows build of the host commands and platform layer, cross-compiled and run under Wine.
test-win:
	cmake -S host/cmake/windows -B $(BUILD)/win -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/host/cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)/win -j$$(nproc)
	cd $(BUILD)/win && ctest --output-on-failure -j$$(nproc)
