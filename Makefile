# The two commands a newcomer needs:  make run  and  make test.
.PHONY: run test build setup setup-run bench clean web web-serve web-figures

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_OUT := build/demo

# make run installs only what building and playing the demo needs; make test the rest.
setup:
	@scripts/setup.sh test

setup-run:
	@scripts/setup.sh run

build: setup-run
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

# With a display the window opens; without one the demo script plays headless.
run: build
	@scripts/run-demo.sh build/default/zenthrak $(DEMO_OUT)

test: setup
	@scripts/test-all.sh

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@scripts/run-bench.sh build/release

# The page: build/web/ holds everything a static server needs (index.html, the script, the
# .wasm); web-serve serves it on localhost (WEB_PORT, default 8080).
WEB_PORT ?= 8080
web: setup
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)

web-serve: web
	@node tolvan/frontends/web/serve.mjs build/web $(WEB_PORT)

# The page's figures for bench/README.md (needs the native build for its comparison).
web-figures: web build
	@node tests/web/figures.mjs

clean:
	rm -rf build
