#pragma once
// An environment variable set for the life of a test, and put back afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace praxo::testing {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Local time in the zone `zone` ("UTC", "America/New_York") for the life of a test: TZ set
// and the C library told, then both put back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) : tz_(std::in_place, "TZ", zone) { ::tzset(); }
    ~ScopedTimeZone() {
        tz_.reset();
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnv> tz_;
};

}  // namespace praxo::testing
