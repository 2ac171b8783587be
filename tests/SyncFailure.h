#pragma once

#include <sys/types.h>

namespace QuorinTest {

/// While it lives, fsync and fdatasync of this process fail with `error` for
/// descriptors of one kind (S_IFREG or S_IFDIR), libraries' calls included:
/// the test executable defines both, and its definitions take precedence.
/// Calls on other descriptors reach the C library.
class SyncFailure {
public:
    SyncFailure(mode_t kind, int error);
    ~SyncFailure();
    SyncFailure(const SyncFailure&) = delete;
    SyncFailure& operator=(const SyncFailure&) = delete;

    /// How many calls it has failed so far.
    int Failed() const;
};

} // namespace QuorinTest
