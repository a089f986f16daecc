# Validation and hardening beyond the per-target suites (each of which already runs the validator
# against dist/<target>/vesperine.so): sanitizer builds, libFuzzer, cross-target agreement and
# valgrind.
# Included by the top-level Makefile, which provides deps, check-<target>, check-libraries,
# suites-<target>, TARGETS, JOBS, BUILD_JOBS and BUILD_TYPE.
#
#   make validate        the validator alone against dist/<target>/vesperine.so on all three targets
#   make test-sanitize   the whole native suite built with AddressSanitizer and
#                        UndefinedBehaviorSanitizer (build/asan, LeakSanitizer included), and the
#                        validator's thread check built with ThreadSanitizer (build/tsan)
#   make fuzz            each libFuzzer target for FUZZ_SECONDS (default 600) from its seed corpus;
#                        the corpus grows in build/fuzz/corpus, findings land in build/fuzz/findings
#   make test-fuzz       the same for 30 s per target
#   make test-agreement  every factory program rendered natively and under qemu on armhf and
#                        arm64, compared sample by sample
#   make test-valgrind   the validator (quick sizes) under valgrind's memcheck against the shipped
#                        dist/native/vesperine.so: memory errors and lost blocks fail

FUZZ_TARGETS := chunk dispatcher
FUZZ_SECONDS ?= 600
FUZZ_CXX ?= clang++-14
sanitize_asan := address
sanitize_tsan := thread

# Findings stop the program that made them; stack traces name the source lines.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
                 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# valgrind does not emulate x86's flush-to-zero and denormals-are-zero modes, so the reset group,
# which feeds subnormal samples and expects them flushed, runs natively only.
VALGRIND_GROUPS := entry,lifecycle,info,programs,processing,state,automation,fuzz,habits,threads

.PHONY: validate test-sanitize test-asan test-tsan fuzz test-fuzz $(FUZZ_TARGETS:%=fuzz-%) test-agreement \
        test-valgrind

validate: check-libraries
	+@failed=""; \
	for t in $(TARGETS); do \
	    cmake --build build/$$t --target vesperine-validate $(BUILD_JOBS) >/dev/null && \
	    ctest --test-dir build/$$t -R '^validate$$' --output-on-failure --no-tests=error || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "validation failed for:$$failed" >&2; exit 1; fi

build/asan/CMakeCache.txt build/tsan/CMakeCache.txt: build/%/CMakeCache.txt: | deps
	cmake -S . -B build/$* -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVESPERINE_SANITIZE=$(sanitize_$*)

test-sanitize: test-asan test-tsan

test-asan: build/asan/CMakeCache.txt
	+cmake --build build/asan $(BUILD_JOBS)
	@echo; echo "=== native tests under AddressSanitizer and UndefinedBehaviorSanitizer ==="
	$(SANITIZER_ENV) ctest --test-dir build/asan --output-on-failure --no-tests=error -j $(JOBS)

test-tsan: build/tsan/CMakeCache.txt
	+cmake --build build/tsan --target vesperine vesperine-validate $(BUILD_JOBS)
	@echo; echo "=== thread check under ThreadSanitizer ==="
	$(SANITIZER_ENV) ctest --test-dir build/tsan -R '^validate/threads$$' --output-on-failure --no-tests=error

build/fuzz/CMakeCache.txt: | deps
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	    -DVESPERINE_SANITIZE=fuzzer

# One target per run: a writable corpus seeded from the committed one, a 10 s limit per input.
$(FUZZ_TARGETS:%=fuzz-%): fuzz-%: build/fuzz/CMakeCache.txt
	+cmake --build build/fuzz --target fuzz-$* $(BUILD_JOBS)
	@mkdir -p build/fuzz/corpus/$* build/fuzz/findings
	@echo; echo "=== fuzz-$* for $(FUZZ_SECONDS) s ==="
	@log=build/fuzz/fuzz-$*.log; \
	if build/fuzz/tests/fuzz/fuzz-$* -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	        $(if $(wildcard tests/fuzz/$*.dict),-dict=tests/fuzz/$*.dict) \
	        -artifact_prefix=build/fuzz/findings/$*- build/fuzz/corpus/$* tests/fuzz/corpus/$* >$$log 2>&1; then \
	    echo "fuzz-$*: $$(sed -n 's/^stat::number_of_executed_units: *//p' $$log) executions, no finding"; \
	else \
	    tail -n 60 $$log; echo "fuzz-$*: a finding, see $$log and build/fuzz/findings/" >&2; exit 1; \
	fi

fuzz: $(FUZZ_TARGETS:%=fuzz-%)

test-fuzz:
	@$(MAKE) fuzz FUZZ_SECONDS=30

test-agreement: check-libraries $(TARGETS:%=suites-%)
	@echo; echo "=== cross-target agreement of the factory programs ==="
	bash tests/agreement/agreement.sh

test-valgrind: check-native suites-native
	@echo; echo "=== the validator under valgrind against dist/native/vesperine.so ==="
	valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
	    build/native/tools/validate/vesperine-validate --quick --only $(VALGRIND_GROUPS) dist/native/vesperine.so
