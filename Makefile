# The two commands of the README: `make run` and `make test`.
SHELL := /bin/bash
BUILD := build

.PHONY: run test setup ui lint test-ui test-browser serve-ui host test-host

run: setup ui
	$(MAKE) serve-ui

test: setup ui lint test-ui test-browser test-host

setup:
	@scripts/setup.sh

ui:
	cd ui && npx vite build --logLevel warn

lint:
	cd ui && npx eslint .

test-ui:
	cd ui && npx vitest run

test-browser:
	cd ui && npx vitest run --config vitest.browser.config.js

serve-ui:
	@echo "Serving the built UI at http://127.0.0.1:4173/"
	cd ui && npx vite preview --host 127.0.0.1 --port 4173 --strictPort

host: ui
	cmake -S host -B $(BUILD)/host -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)/host -j$$(nproc)

test-host: host
	cd $(BUILD)/host && ctest --output-on-failure -j$$(nproc)
