# Korvane: the two commands are `make run` and `make test`; see README.md.
BUILD_DIR ?= build
JOBS ?= 2
LISTEN ?= 127.0.0.1:8000
DATA ?= var
# A demo invite code so that a fresh installation can register its first members.
DEMO_INVITE_CODE ?= KORVANE-DEMO

.PHONY: all setup build client native run serve test test-unit test-client test-browser test-shell bench clean

all: build

setup:
	@scripts/setup

client: setup
	npx vite build --logLevel warn

native: client
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: native

run: build
	@scripts/run-desktop "$(BUILD_DIR)" "$(LISTEN)" "$(DATA)" "$(DEMO_INVITE_CODE)"

serve: build
	@scripts/run-service "$(BUILD_DIR)" "$(LISTEN)" "$(DATA)" "$(DEMO_INVITE_CODE)"

test: build
	$(MAKE) --no-print-directory test-unit test-client test-browser test-shell

test-unit:
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-client:
	npx tsc --noEmit -p .
	npx vitest run

test-browser:
	node --test --test-concurrency=1 e2e/browser/*.test.mjs

test-shell:
	e2e/shell/run

bench: build
	bench/run

clean:
	rm -rf $(BUILD_DIR) dist
