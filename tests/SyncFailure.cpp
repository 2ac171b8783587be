#include "SyncFailure.h"

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t g_kind = 0;
int g_error = 0;
int g_failed = 0;

// True, with errno set, when the armed failure applies to `descriptor`.
bool FailsOn(int descriptor) {
    struct stat info {};
    if (g_kind == 0 || fstat(descriptor, &info) != 0 || (info.st_mode & S_IFMT) != g_kind)
        return false;
    ++g_failed;
    errno = g_error;
    return true;
}

using SyncFunction = int (*)(int);

SyncFunction Next(const char* name) { return reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, name)); }

} // namespace

// Default visibility: the build hides symbols, and a hidden one cannot stand
// in for the C library's.
extern "C" __attribute__((visibility("default"))) int fsync(int descriptor) {
    static const SyncFunction next = Next("fsync");
    return FailsOn(descriptor) ? -1 : next(descriptor);
}

extern "C" __attribute__((visibility("default"))) int fdatasync(int descriptor) {
    static const SyncFunction next = Next("fdatasync");
    return FailsOn(descriptor) ? -1 : next(descriptor);
}

namespace QuorinTest {

SyncFailure::SyncFailure(mode_t kind, int error) {
    g_kind = kind;
    g_error = error;
    g_failed = 0;
}

SyncFailure::~SyncFailure() { g_kind = 0; }

int SyncFailure::Failed() const { return g_failed; }

} // namespace QuorinTest
