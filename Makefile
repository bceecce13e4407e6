# Sealed Orders: the developer's commands.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: setup run test asan bench fuzz format screens clean

setup:
	@./scripts/setup.sh

run: setup
	@cmake --preset release >/dev/null
	@cmake --build build/release -j$(JOBS) --target sealed-orders
	@./build/release/client/sealed-orders

test: setup
	@cmake --preset dev >/dev/null
	@cmake --build build/dev -j$(JOBS)
	@ctest --test-dir build/dev -j$(JOBS) --output-on-failure

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j$(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
		ctest --test-dir build/asan -j$(JOBS) --output-on-failure
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SECONDS)

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build build/release -j$(JOBS) --target rules_bench net_bench client_bench ai_bench
	@./build/release/bench/rules_bench
	@./build/release/bench/net_bench
	@QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" ./build/release/bench/client_bench
	@./build/release/bench/ai_bench

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j$(JOBS) --target fuzz_targets
	@./scripts/run_fuzz.sh build/fuzz $(FUZZ_SECONDS)

# Rewrites the stored pictures of the client tests from this machine's rendering.
screens: setup
	@cmake --preset dev >/dev/null
	@cmake --build build/dev -j$(JOBS) --target client_tests
	@SO_UPDATE_SCREENS=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
		./build/dev/tests/client_tests --gtest_filter='*Screens*'

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf build
