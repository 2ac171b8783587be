#pragma once

// Helpers shared by the tests: checking a raise together with one of its
// records, comparing doubles bit for bit, and capturing what the library logs.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <glog/logging.h>
#include <gtest/gtest.h>

namespace QuorinTest {

/// Passes when `action` raises `E` carrying record `Info` equal to `expected`.
template <class E, class Info, class F>
::testing::AssertionResult RaisesWithRecord(F&& action, const std::string& expected) {
    try {
        action();
    } catch (const E& e) {
        const auto* value = boost::get_error_info<Info>(e);
        if (value == nullptr)
            return ::testing::AssertionFailure() << "raised without the expected record";
        if (*value != expected)
            return ::testing::AssertionFailure() << "record is \"" << *value << "\", expected \"" << expected << "\"";
        return ::testing::AssertionSuccess();
    } catch (...) {
        return ::testing::AssertionFailure() << "raised another exception type";
    }
    return ::testing::AssertionFailure() << "raised nothing";
}

/// The bits of `value`, so that a test tells -0.0 from 0.0 and one NaN from another.
inline std::uint64_t BitsOf(double value) {
    static_assert(sizeof(std::uint64_t) == sizeof(double), "a double is 64 bits");
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// Collects every log message sent while it exists.
class LogCapture : public google::LogSink {
public:
    struct Entry {
        google::LogSeverity severity;
        std::string text;
    };

    LogCapture() { google::AddLogSink(this); }
    ~LogCapture() override { google::RemoveLogSink(this); }

    using google::LogSink::send;
    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
              const char* message, size_t length) override {
        entries.push_back({severity, std::string(message, length)});
    }

    std::vector<Entry> entries;
};

} // namespace QuorinTest

/// Expects `statement` to raise `E` whose record `Info` equals `expected`.
#define EXPECT_RAISES_RECORD(statement, E, Info, expected)                                                             \
    EXPECT_TRUE((::QuorinTest::RaisesWithRecord<E, Info>([&] { statement; }, expected)))
