#pragma once

// A small test runner for the Win32 programs (Qt Test is not available for Windows here).
// Each WIN_TEST is run in order; a failed CHECK prints its place and the test goes on to its
// end, so one run shows every failure. The process exits 1 when anything failed.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace wintest {

struct Registry
{
    std::vector<std::pair<const char *, std::function<void()>>> tests;
    int failures = 0;
    static Registry &get()
    {
        static Registry registry;
        return registry;
    }
};

inline bool check(bool ok, const char *expression, const std::string &label, const char *file, int line)
{
    if (!ok) {
        ++Registry::get().failures;
        std::printf("  FAIL %s:%d: %s%s%s\n", file, line, expression, label.empty() ? "" : " | case: ", label.c_str());
        std::fflush(stdout);
    }
    return ok;
}

struct Add
{
    Add(const char *name, std::function<void()> test) { Registry::get().tests.emplace_back(name, std::move(test)); }
};

inline int runAll()
{
    Registry &registry = Registry::get();
    for (auto &[name, test] : registry.tests) {
        const int before = registry.failures;
        test();
        std::printf("%s %s\n", registry.failures == before ? "PASS" : "FAIL", name);
        std::fflush(stdout);
    }
    std::printf("%d failure(s)\n", registry.failures);
    return registry.failures == 0 ? 0 : 1;
}

} // namespace wintest

#define WIN_TEST(name)                                                                                                 \
    static void name();                                                                                                \
    static const wintest::Add name##_added(#name, name);                                                               \
    static void name()

#define CHECK(expression) wintest::check(static_cast<bool>(expression), #expression, {}, __FILE__, __LINE__)
/// A check inside a table of cases: the case's label is printed with a failure.
#define CHECK_CASE(expression, label)                                                                                  \
    wintest::check(static_cast<bool>(expression), #expression, label, __FILE__, __LINE__)

#define WIN_TEST_MAIN()                                                                                                \
    int main()                                                                                                         \
    {                                                                                                                  \
        return wintest::runAll();                                                                                      \
    }
